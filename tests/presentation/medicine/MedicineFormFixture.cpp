/*
 * Test fixture for the medicine form: SetUp builds a temporary stock database, a fixed clock, a
 * stock view, a catalogue client pointed at a fake server and a screen registry, then a shown
 * window whose navigator opens the form as the app does. Tests call open(), then drive the form
 * with type(), choose(), click() and save(), answer any dialog with answer(), and read the result
 * back from the stock view (loaded), the message bar, or raw table rows. m_form is a QPointer, so
 * once the form is deleted every helper sees null and formOpen() turns false.
 */
#include "MedicineFormFixture.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteStatement.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "support/DialogAnswers.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

void MedicineFormFixture::SetUp() {
    AppTheme::apply(AppTheme::light());
    // The stock view is loaded before anything uses it, so a form opened later sees the rows
    // already stored.
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    testsupport::awaitTask(m_stock->load());
    m_services.stock = m_stock.get();
    m_services.clock = &m_clock;
    // The catalogue token is read through the lambda on each call, so a test can change or clear
    // m_token after SetUp.
    m_client = std::make_unique<ApiClient>(ApiClientOptions{m_server.baseUrl(), 0.1});
    m_catalog = std::make_unique<MedicineCatalog>(*m_client, [this] { return m_token; });
    m_services.catalog = m_catalog.get();
    // The registry is built from m_services after stock, clock and catalog are set; its own
    // pointer is added to the same struct afterwards.
    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    m_win = std::make_unique<formtest::FormWindow>(1000, 1000);
}

void MedicineFormFixture::TearDown() {
    // The window and the form in it go first, while the stock view, catalogue and client they were
    // built on still exist; the event pass runs the deletes and completions this starts.
    m_win.reset();
    QCoreApplication::processEvents();
    // The server stops before the client that talks to it is destroyed.
    m_server.stop();
    m_catalog.reset();
    m_client.reset();
    m_stock.reset();
}

void MedicineFormFixture::store(const QList<Medicine>& rows) {
    // Rows are inserted on the database connection directly; the stock view only sees them after
    // the reload below.
    m_db.run([&](SqliteConnection& conn) {
        for (const Medicine& m : rows)
            MedicineRepository::insert(conn, m, m_clock);
    });
    testsupport::awaitTask(m_stock->load());
}

Medicine MedicineFormFixture::batch(const QString& id, const QString& batchNo, int quantity) const {
    return Medicine{.id = id,
                    .name = QStringLiteral("Dolo 650"),
                    .brand = QStringLiteral("Micro Labs"),
                    .category = QStringLiteral("Antipyretic (Fever)"),
                    .batchNo = batchNo,
                    .barcode = QStringLiteral("8901"),
                    .quantity = quantity,
                    .unit = QStringLiteral("Tablets"),
                    .packSize = 10,
                    .lowStockThreshold = 15,
                    .purchasePrice = 45,
                    .sellingPrice = 50,
                    .mfgDate = QDateTime(QDate(2025, 6, 1), QTime(0, 0)),
                    .expiryDate = QDateTime(QDate(2027, 8, 31), QTime(0, 0)),
                    .notes = QStringLiteral("Keep dry"),
                    .createdAt = m_clock.now(),
                    .updatedAt = m_clock.now(),
                    .hsn = QStringLiteral("3004"),
                    .gstRateBp = 1200};
}

Medicine MedicineFormFixture::loaded(const QString& id) const {
    const std::optional<Medicine> m = m_stock->findById(id);
    // EXPECT rather than ASSERT, so a missing batch is reported and the test goes on with a
    // default Medicine.
    EXPECT_TRUE(m.has_value()) << id.toStdString();
    return m.value_or(Medicine{});
}

AddEditMedicineScreen* MedicineFormFixture::open(MedicineFormInputs inputs) {
    // The form is kept in a QPointer, so closing it later nulls m_form instead of leaving it
    // dangling.
    m_form = new AddEditMedicineScreen(*m_stock, m_clock, *m_screens, *m_catalog, std::move(inputs));
    (void)AdaptiveLayout::open(m_win->root, m_form, AdaptiveLayout::kFormWidth);
    QApplication::processEvents();
    return m_form;
}

LabeledField* MedicineFormFixture::field(const char* name) const {
    // Without an open form this reports a failure and returns null rather than crashing.
    auto* f = m_form ? m_form->findChild<LabeledField*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(f, nullptr) << name;
    return f;
}

QString MedicineFormFixture::text(const char* name) const {
    LabeledField* f = field(name);
    return f ? f->text() : QString();
}

void MedicineFormFixture::type(const char* name, const QString& text) {
    LabeledField* f = field(name);
    ASSERT_NE(f, nullptr);
    QLineEdit* edit = f->lineEdit();
    edit->setFocus();
    // Select-all then Backspace empties the field, and keyClicks sends real key presses, so the
    // handlers that react to user edits run as they would for a person typing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QComboBox* MedicineFormFixture::choice(const char* name) const {
    // The name belongs to a wrapper widget; the combo box is found inside it.
    QWidget* w = m_form ? m_form->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    return w ? w->findChild<QComboBox*>() : nullptr;
}

void MedicineFormFixture::choose(const char* name, const QString& item) {
    QComboBox* box = choice(name);
    ASSERT_NE(box, nullptr) << name;
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so it is
    // emitted here to run the form's handler.
    Q_EMIT box->activated(index);
    QApplication::processEvents();
}

void MedicineFormFixture::click(const char* name) {
    // Searched from the whole window, not just the form, so buttons of dialogs pushed over the
    // form are found too.
    auto* w = m_win->window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    click(w);
}

void MedicineFormFixture::click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    // Bring a field at the bottom of the scrolling form into view first, as a user would scroll.
    if (m_form && m_form->isAncestorOf(w)) {
        if (auto* area = m_form->findChild<QScrollArea*>())
            area->ensureWidgetVisible(w);
        QApplication::processEvents();
    }
    formtest::clickThroughWindow(w);
}

void MedicineFormFixture::save() {
    // The click starts the save at once (the button is disabled while it runs). It waits on the database
    // worker and ends with the form closed, the form back for more (the save button enabled again) or a
    // question in a dialog over it.
    click("saveButton");
    (void)QTest::qWaitFor(
        [this] {
            // The form is null once it has closed; a timeout is not reported here, the test checks
            // the outcome afterwards.
            return !m_form || m_form->findChild<QPushButton*>("saveButton")->isEnabled() ||
                   !dialogTitle().isEmpty();
        },
        testsupport::kEventWaitMs);
    QApplication::processEvents();
}

QString MedicineFormFixture::barText() const {
    return m_win->nav->messages()->currentText();
}

QString MedicineFormFixture::dialogTitle() const {
    QWidget* top = m_win->nav->topPage();
    auto* card = qobject_cast<DialogCard*>(top);
    // Empty when the top page is the form or the root rather than a dialog card.
    return card ? card->accessibleName() : QString();
}

void MedicineFormFixture::answer(const QString& button) {
    // Held as a QPointer so the wait below can tell when the dialog has been deleted.
    QPointer<QWidget> top = m_win->nav->topPage();
    ASSERT_NE(top, nullptr);
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
        if (b->text() == button) {
            formtest::clickThroughWindow(b);
            // Done once the dialog is gone or another page has taken its place on top.
            ASSERT_TRUE(testsupport::waitForAnswer([&] { return !top || m_win->nav->topPage() != top; }));
            return;
        }
    }
    // Reached only when no button on the top page has this exact text.
    FAIL() << "no button " << button.toStdString();
}

std::vector<std::string> MedicineFormFixture::movements() const {
    return m_db.run([](SqliteConnection& conn) {
        SqliteStatement st =
            conn.prepare("SELECT batch_id, delta_units, reason FROM inv_movements ORDER BY rowid");
        std::vector<std::string> rows;
        while (st.step())
            rows.push_back(st.utf8(0) + " " + std::to_string(st.int64(1)) + " " + st.utf8(2));
        return rows;
    });
}

std::vector<std::string> MedicineFormFixture::outbox() const {
    return m_db.run([](SqliteConnection& conn) {
        SqliteStatement st = conn.prepare("SELECT table_name, op FROM outbox ORDER BY seq");
        std::vector<std::string> rows;
        while (st.step())
            rows.push_back(st.utf8(0) + " " + st.utf8(1));
        return rows;
    });
}

int MedicineFormFixture::count(const char* table) const {
    // The table name is pasted into the SQL as given.
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    return m_db.run([sql](SqliteConnection& conn) {
        SqliteStatement st = conn.prepare(sql.c_str());
        // A result of -1 means the statement returned no row.
        return st.step() ? static_cast<int>(st.int64(0)) : -1;
    });
}
