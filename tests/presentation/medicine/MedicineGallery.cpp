// Pictures of the medicine form for review: a new product counted in strips, an edit, the expiry dialog
// showing its error and the unit conversion question, at a 1100 px window (the form in a 760 px box)
// and at a phone width:
//   xvfb-run -a medicine_gallery <folder>
#include "core/Clock.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "services/ApiClient.h"
#include "services/MedicineCatalog.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/ShotTheme.h"
#include "support/TempDatabase.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Ten rounds of event processing with a 10 ms wait each, so timers, layouts and deferred paints
// finish before a picture is taken.
void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

void grab(QWidget& window, const QDir& dir, const QString& name) {
    settle();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // A failed write is reported on stderr and the remaining pictures are still taken.
    if (!window.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// Clears the named field with select-all and Backspace, then sends real key presses so the form
// reacts as to typing.
void typeInto(QWidget* form, const char* name, const QString& text) {
    auto* f = form->findChild<LabeledField*>(QString::fromLatin1(name));
    f->lineEdit()->setFocus();
    f->lineEdit()->selectAll();
    QTest::keyClick(f->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(f->lineEdit(), text);
}

void choose(QWidget* form, const char* name, const QString& item) {
    auto* box = form->findChild<QWidget*>(QString::fromLatin1(name))->findChild<QComboBox*>();
    const int index = box->findText(item);
    box->setCurrentIndex(index);
    // activated is emitted by hand because setCurrentIndex does not send it, and the form acts on
    // the user's pick.
    Q_EMIT box->activated(index);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: medicine_gallery <folder>\n");
        // With no output folder given, the program prints its usage and exits with code 2.
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder, with any missing parents, if it does not exist yet.
    out.mkpath(QStringLiteral("."));
    testsupport::applyShotTheme();

    testsupport::TempDatabase db;
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    MedicineProvider stock(db.helper(), clock);
    const Medicine dolo{.id = QStringLiteral("b1"),
                        .name = QStringLiteral("Dolo 650"),
                        .brand = QStringLiteral("Micro Labs"),
                        .category = QStringLiteral("Antipyretic (Fever)"),
                        .batchNo = QStringLiteral("DL2409"),
                        .barcode = QStringLiteral("8901234567890"),
                        .quantity = 120,
                        .unit = QStringLiteral("Tablets"),
                        .packSize = 15,
                        .lowStockThreshold = 30,
                        .purchasePrice = 24.5,
                        .sellingPrice = 33.6,
                        .mfgDate = QDateTime(QDate(2025, 9, 1), QTime(0, 0)),
                        .expiryDate = QDateTime(QDate(2028, 8, 31), QTime(0, 0)),
                        .notes = QStringLiteral("Store below 25 °C"),
                        .createdAt = clock.now(),
                        .updatedAt = clock.now(),
                        .hsn = QStringLiteral("30049099"),
                        .gstRateBp = 1200};
    // One stored batch gives the edit pictures real data; it is read back through the stock view
    // so the form gets the row as the app would load it.
    db.run([&](SqliteConnection& conn) { MedicineRepository::insert(conn, dolo, clock); });
    testsupport::awaitTask(stock.load());
    const Medicine stored = *stock.findById(QStringLiteral("b1"));

    AppServices services;
    services.stock = &stock;
    services.clock = &clock;
    ScreenRegistry screens(services);
    // No catalogue behind it: the pictures show the form as typed, without suggestions.
    const ApiClient offline(ApiClientOptions{QStringLiteral("http://127.0.0.1:9/api/v1")});
    const MedicineCatalog catalog(offline, [] { return std::optional<QString>(); });

    // Each width gets a fresh window, which is destroyed at the end of the pass, so the desktop
    // and phone pictures do not share state.
    for (const auto& [width, tag] : {std::pair{1100, "desk"}, std::pair{400, "phone"}}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* nav = new Navigator(&window);
        layout->addWidget(nav);
        auto* root = new QWidget;
        root->setAutoFillBackground(true);
        nav->setRoot(root);
        window.resize(width, 860);
        window.show();
        settle();
        // Appended to every picture name, giving for example new-packs-desk and new-packs-phone.
        const QString suffix = QLatin1Char('-') + QLatin1String(tag);

        auto* add = new AddEditMedicineScreen(stock, clock, screens, catalog);
        (void)AdaptiveLayout::open(root, add, AdaptiveLayout::kFormWidth);
        settle();
        typeInto(add, "field_name", QStringLiteral("Azithral 500"));
        typeInto(add, "field_brand", QStringLiteral("Alembic"));
        typeInto(add, "field_batch", QStringLiteral("AZ5521"));
        typeInto(add, "field_quantity", QStringLiteral("33"));
        typeInto(add, "field_purchase", QStringLiteral("18.4"));
        typeInto(add, "field_selling", QStringLiteral("23.9"));
        typeInto(add, "field_packSize", QStringLiteral("3"));
        // Return commits the pack size of 3, so the form switches to counting in packs before the
        // picture is taken.
        QTest::keyClick(add->findChild<LabeledField*>(QStringLiteral("field_packSize"))->lineEdit(),
                        Qt::Key_Return);
        grab(window, out, QStringLiteral("new-packs") + suffix);
        // Closes the new-product form, leaving only the root page for the next form.
        nav->popUntilFirst();
        settle();

        auto* edit = new AddEditMedicineScreen(stock, clock, screens, catalog, {.medicine = stored});
        (void)AdaptiveLayout::open(root, edit, AdaptiveLayout::kFormWidth);
        grab(window, out, QStringLiteral("edit") + suffix);
        auto* scroll = edit->findChild<QScrollArea*>();
        // Scrolls to the bottom for the second edit picture, then back to the top so the dialogs
        // open over the form's start.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        grab(window, out, QStringLiteral("edit-bottom") + suffix);
        scroll->verticalScrollBar()->setValue(0);

        (void)edit->pickExpiryDate();
        // The expiry dialog is now on the navigator's stack; the call's result is not awaited.
        settle();
        auto* month = window.findChild<QLineEdit*>(QStringLiteral("expiryMonthField"));
        month->selectAll();
        // A month of 13 cannot be valid, so pressing OK leaves the dialog open with its error for
        // the picture.
        QTest::keyClicks(month, QStringLiteral("13/28"));
        window.findChild<QPushButton*>(QStringLiteral("expiryOk"))->click();
        grab(window, out, QStringLiteral("expiry-error") + suffix);
        // Closes the expiry dialog and returns to the edit form.
        nav->pop();
        settle();

        // The stored batch counts Tablets, so switching to Strips makes save ask the unit
        // conversion question captured next.
        choose(edit, "choice_unit", QStringLiteral("Strips"));
        (void)edit->save();
        grab(window, out, QStringLiteral("conversion") + suffix);
        // Closes the question and the edit form together before the next width.
        nav->popUntilFirst();
        settle();
    }
    return 0;
}
