#include "support/PlatformFakes.h"

#include "presentation/platform/DesktopShareSheet.h"
#include "presentation/platform/FileTypeGroup.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(FileTypeGroupTest, NameFilter) {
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
    write(target, "old contents that are longer");

    auto picker = std::make_shared<FakeFilePicker>();
    picker->answers = {target, std::nullopt};
    DesktopShareSheet sheet(nullptr, picker);
    testsupport::awaitTask(sheet.share({{source}, "Medicine stock (CSV)", "text/csv", {}}));
    EXPECT_EQ(readAll(target), QByteArray("Name\r\nDolo"));
    EXPECT_FALSE(QFile::exists(target + ".part"));
    ASSERT_EQ(picker->lastTypes.size(), 1);
    EXPECT_EQ(picker->lastTypes.first().extensions, QStringList{"csv"});

    // Cancelled: nothing written, no failure.
    testsupport::awaitTask(sheet.share({{source}, "Medicine stock (CSV)", "text/csv", {}}));
    EXPECT_EQ(picker->saveCalls, 2);
}

TEST(DesktopShareSheetTest, ACopyThatCannotBeWrittenFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("a.csv");
    write(source, "x");
    EXPECT_THROW(DesktopShareSheet::saveCopy(source, dir.filePath("missing/folder/a.csv")),
                 std::runtime_error);
    EXPECT_THROW(DesktopShareSheet::saveCopy(dir.filePath("gone.csv"), dir.filePath("b.csv")),
                 std::runtime_error);
    // Saving onto the file itself leaves it alone.
    DesktopShareSheet::saveCopy(source, source);
    EXPECT_EQ(readAll(source), QByteArray("x"));
}
