/*
 * Tests the desktop file picker and share sheet. The picker tests drive the real QFileDialog that
 * saveFile or openFile leaves visible among the top-level widgets. They accept or reject it and
 * then await the returned task for the chosen path. The share sheet tests use a fake picker that
 * hands out queued answers and records the title, suggested name and file types it was given. They
 * check the copy on disk, the message shown, and how a copy that cannot be made is reported.
 */
#include "support/PlatformFakes.h"

#include "../medicine/FormWindow.h"
#include "presentation/platform/DesktopFilePicker.h"
#include "presentation/platform/DesktopShareSheet.h"
#include "presentation/platform/FileTypeGroup.h"
#include "presentation/platform/SavedToText.h"
#include "presentation/widgets/MessageBars.h"
#include "support/AwaitTask.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array rather than failing the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The file dialog the picker has open.
QFileDialog* openDialog() {
    // The test calls this right after saveFile or openFile, so the dialog must already be visible
    // when that call returns.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST(DesktopFilePickerTest, StartsInTheDocumentsFolderThenWhereTheUserLastChose) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString bills = home.filePath(QStringLiteral("Bills"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(bills));
    DesktopFilePicker picker(documents);
    // Before any choice, the start folder is the documents folder given to the constructor.
    EXPECT_EQ(picker.startFolder(), documents);

    // The dialog opens in the documents folder with the name filled in and PDF files listed.
    QCoro::Task<std::optional<QString>> saving = picker.saveFile(
        nullptr, QStringLiteral("Save PDF"), QStringLiteral("Invoice-1.pdf"), {FileTypeGroup::pdf()});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), documents);
    // The PDF group becomes one name filter, the suggested name is preselected inside the start
    // folder, and the default suffix is pdf.
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PDF files (*.pdf)")});
    EXPECT_EQ(dialog->selectedFiles(), QStringList{documents + QStringLiteral("/Invoice-1.pdf")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("pdf"));
    dialog->selectFile(bills + QStringLiteral("/March.pdf"));
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog makes accept() protected
    EXPECT_EQ(testsupport::awaitTask(std::move(saving)), bills + QStringLiteral("/March.pdf"));

    // The next dialog, saving or opening, starts where the user chose last; a cancel changes nothing.
    EXPECT_EQ(picker.startFolder(), bills);
    QCoro::Task<std::optional<QString>> opening =
        picker.openFile(nullptr, QStringLiteral("Restore JSON backup"), {});
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), bills);
    dialog->reject();
    EXPECT_EQ(testsupport::awaitTask(std::move(opening)), std::nullopt);
    EXPECT_EQ(picker.startFolder(), bills);

    // A folder that has gone, or no documents folder at all: the home folder, never the working one.
    ASSERT_TRUE(QDir(bills).removeRecursively());
    // startFolder is worked out each time it is asked. Removing the remembered folder therefore
    // takes effect at once, with no dialog in between.
    EXPECT_EQ(picker.startFolder(), documents);
    EXPECT_EQ(DesktopFilePicker(home.filePath(QStringLiteral("None"))).startFolder(), QDir::homePath());
}

// A title that names something from outside (here a party, through the share sheet's "Save a copy of")
// shows the name as it is: Qt reads "[*]" in a window's title as the unsaved-changes mark.
TEST(DesktopFilePickerTest, TheTitleShowsANameAsItIs) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    DesktopFilePicker picker(home.path());
    const QString title = QStringLiteral("Save a copy of Statement of account - Shree [*] Pharma");
    QCoro::Task<std::optional<QString>> saving =
        picker.saveFile(nullptr, title, QStringLiteral("Ledger.pdf"), {FileTypeGroup::pdf()});
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    // The platform window's title must equal the raw string, bracketed mark included.
    EXPECT_EQ(dialog->windowHandle()->title(), title);
    dialog->reject();
    EXPECT_EQ(testsupport::awaitTask(std::move(saving)), std::nullopt);
}

TEST(FileTypeGroupTest, NameFilter) {
    // A name filter is the group's label followed by its extensions as star patterns, in the given
    // order. The second and third lists play no part, and a group with no extensions matches every
    // file.
    EXPECT_EQ(
        FileTypeGroup({"Quillora backup", {"application/json"}, {"public.json"}, {"json"}}).nameFilter(),
        QStringLiteral("Quillora backup (*.json)"));
    EXPECT_EQ(FileTypeGroup({"Excel or CSV", {}, {}, {"xlsx", "csv", "xls"}}).nameFilter(),
              QStringLiteral("Excel or CSV (*.xlsx *.csv *.xls)"));
    EXPECT_EQ(FileTypeGroup({"Anything", {}, {}, {}}).nameFilter(), QStringLiteral("Anything (*)"));
}

TEST(DesktopShareSheetTest, SavesACopyWhereTheUserChoosesAndSkipsACancelledDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("quillora_20250314_0930.csv");
    write(source, "Name\r\nDolo");
    const QString target = dir.filePath("mine.csv");
    // The target already holds longer contents, so an exact match afterwards shows the file was
    // replaced, not overwritten at its start.
    write(target, "old contents that are longer");

    auto picker = std::make_shared<FakeFilePicker>();
    // The fake answers the first save with the target and the second with no path, the cancel.
    picker->answers = {target, std::nullopt};
    DesktopShareSheet sheet(nullptr, picker);
    testsupport::awaitTask(sheet.share({{source}, "Medicine stock (CSV)", "text/csv", {}}));
    EXPECT_EQ(readAll(target), QByteArray("Name\r\nDolo"));
    // No .part file is left beside the target after the copy.
    EXPECT_FALSE(QFile::exists(target + ".part"));
    ASSERT_EQ(picker->lastTypes.size(), 1);
    // A text/csv share offers one file type group, with the csv extension.
    EXPECT_EQ(picker->lastTypes.first().extensions, QStringList{"csv"});

    // Cancelled: nothing written, no failure.
    testsupport::awaitTask(sheet.share({{source}, "Medicine stock (CSV)", "text/csv", {}}));
    // Both shares reached the picker, and the cancelled one raised nothing.
    EXPECT_EQ(picker->saveCalls, 2);
}

// Sharing a bill's PDF on the desktop saves a copy: the dialog offers PDF files and the window says
// where the copy went.
TEST(DesktopShareSheetTest, APdfIsOfferedAsPdfFilesAndTheSavedCopyIsTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("Invoice-24-25-0042.pdf");
    write(source, "%PDF-1.4");
    const QString target = dir.filePath("copy.pdf");
    // The success message is expected in this window's navigator, although the sheet is built with
    // no parent.
    formtest::FormWindow window(800, 600);
    auto picker = std::make_shared<FakeFilePicker>();
    picker->answers = {target};
    DesktopShareSheet sheet(nullptr, picker);
    testsupport::awaitTask(sheet.share({{source},
                                        QStringLiteral("*Sai Medicals*\nInvoice 24-25/0042"),
                                        QStringLiteral("application/pdf"),
                                        QStringLiteral("Invoice 24-25/0042")}));
    EXPECT_EQ(readAll(target), QByteArray("%PDF-1.4"));
    // The dialog title uses the share's fourth field, and the suggested name is the source file's
    // name.
    EXPECT_EQ(picker->lastTitle, QStringLiteral("Save a copy of Invoice 24-25/0042"));
    EXPECT_EQ(picker->lastSuggestedName, QStringLiteral("Invoice-24-25-0042.pdf"));
    ASSERT_EQ(picker->lastTypes.size(), 1);
    EXPECT_EQ(picker->lastTypes.first().nameFilter(), QStringLiteral("PDF files (*.pdf)"));
    EXPECT_EQ(window.nav->messages()->currentText(), savedToText(target));
    // savedToText names the file and then its folder in native separators.
    EXPECT_EQ(savedToText(target),
              QStringLiteral("Saved to copy.pdf in ") + QDir::toNativeSeparators(dir.path()));
}

TEST(DesktopShareSheetTest, ACopyThatCannotBeWrittenFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("a.csv");
    write(source, "x");
    // A target in a missing folder, or a source that does not exist, raises runtime_error.
    EXPECT_THROW(DesktopShareSheet::saveCopy(source, dir.filePath("missing/folder/a.csv")),
                 std::runtime_error);
    EXPECT_THROW(DesktopShareSheet::saveCopy(dir.filePath("gone.csv"), dir.filePath("b.csv")),
                 std::runtime_error);
    // Saving onto the file itself leaves it alone.
    DesktopShareSheet::saveCopy(source, source);
    EXPECT_EQ(readAll(source), QByteArray("x"));
}
