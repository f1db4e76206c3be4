/*
 * Tests the barcode look-up started by scanAndOpen by driving its dialog with typed text and
 * Enter, Escape or a button. Each test then checks which page ends up on top, the message bar and
 * the requests the fake server recorded. Blank or cancelled input does nothing, and a code
 * matching a product's first batch opens that product locally. An unknown code asks the server's
 * search and opens a new-product form holding the code, also when offline. One end-to-end test
 * runs against the trial server's catalogue with its own services.
 */
#include "InventoryFixture.h"

#include "core/Spawn.h"
#include "presentation/screens/inventory/BarcodeLookup.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "support/Waiting.h"
#include "support/trial/TrialSeed.h"
#include "support/trial/TrialServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class BarcodeLookupTest : public InventoryFixture {
protected:
    // p1 and p2 carry the same code once trimmed and compared without case: p1's is on its first
    // batch, with spaces and capitals. p1's later batch holds SECOND, a code on no first batch.
    void SetUp() override {
        InventoryFixture::SetUp();
        Medicine calpol = batch("c1", "p1", "Calpol", 20, kToday.addDays(40));
        calpol.barcode = QStringLiteral(" AB-123 ");
        Medicine calpolLater = batch("c2", "p1", "Calpol", 20, kToday.addYears(1));
        calpolLater.barcode = QStringLiteral("SECOND");
        Medicine dolo = batch("d1", "p2", "Dolo", 20, kToday.addYears(1));
        dolo.barcode = QStringLiteral("ab-123");
        store({calpol, calpolLater, dolo});
    }
    // Starts the look-up from the root page and answers the dialog with `typed`, then `how`.
    void scan(const QString& typed, const char* how = "enter") {
        // The look-up runs as a coroutine tied to the root page, and settling lets its dialog
        // appear. Any how other than "enter" or "escape" names a dialog button.
        spawn(m_win->root, scanAndOpen(m_win->root, *m_stock, *m_catalog, *m_screens));
        settle();
        auto* field = find<QLineEdit>(QStringLiteral("barcodeInput"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, typed);
        if (QLatin1String(how) == QLatin1String("enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (QLatin1String(how) == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            formtest::clickThroughWindow(find<QPushButton>(QString::fromLatin1(how)));
        settle();
    }
    // On timeout the wait fails without stopping the test, and the cast returns null, which
    // callers assert on.
    AddEditMedicineScreen* waitForForm() {
        EXPECT_TRUE(
            waitFor([this] { return qobject_cast<AddEditMedicineScreen*>(m_nav()->topPage()) != nullptr; }));
        settle();
        return qobject_cast<AddEditMedicineScreen*>(m_nav()->topPage());
    }
    QString fieldText(const char* name) const {
        return find<LabeledField>(QString::fromLatin1(name))->text();
    }
};

TEST_F(BarcodeLookupTest, CancelledOrBlankEntriesDoNothing) {
    const struct {
        const char* typed;
        const char* how;
    } cases[] = {{"8901", "barcodeCancel"}, {"8901", "escape"}, {"", "barcodeFind"}, {"   ", "enter"}};
    // Covers the Cancel button, Escape, Find with nothing typed, and Enter on spaces only. Each
    // leaves just the root page, no bar and no request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        scan(QString::fromLatin1(c.typed), c.how);
        EXPECT_EQ(m_nav()->depth(), 1);
        EXPECT_EQ(barText(), QString());
    }
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(BarcodeLookupTest, LocalProductByFirstBatchOpensItsPage) {
    // Trimmed and case ignored; of two products with the code, the first by name (Calpol) opens.
    scan(QStringLiteral("  ab-123 "));
    auto* page = qobject_cast<ProductDetailScreen*>(m_nav()->topPage());
    ASSERT_NE(page, nullptr);
    // The tile of batch c1 shows the page belongs to p1, found without any request.
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("batch_c1")), nullptr);
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(BarcodeLookupTest, UnknownOrOfflineGivesTheBarAndAFormWithTheCode) {
    // An empty search result answers the look-up as a code the server does not know.
    m_server.on("GET", "/medicines/search", FakeReply::json(200, {{"results", Json::array()}}));
    // A code of a later batch only is not found locally.
    scan(QStringLiteral("SECOND"));
    AddEditMedicineScreen* form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mode(), AddEditMedicineScreen::Mode::NewProduct);
    EXPECT_EQ(fieldText("field_barcode"), QStringLiteral("SECOND"));
    EXPECT_EQ(fieldText("field_name"), QString());
    EXPECT_EQ(barText(), QStringLiteral("New barcode - enter the medicine details"));
    const std::vector<RecordedRequest> sent = m_server.requestsTo("GET", "/medicines/search");
    ASSERT_EQ(sent.size(), 1u);
    // The code goes out as the barcode query parameter with the fixture's bearer token.
    EXPECT_EQ(sent[0].rawQuery, "barcode=SECOND");
    EXPECT_EQ(sent[0].header("Authorization").value_or(""), "Bearer tok-1");

    m_nav()->popUntilFirst();
    m_nav()->messages()->clear();
    // With the server stopped, the search gets no answer. A code with spaces, '&' and '+' still
    // reaches the form unchanged, with the same bar.
    m_server.stop();
    scan(QStringLiteral("890 & more+1"));
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(fieldText("field_barcode"), QStringLiteral("890 & more+1"));
    EXPECT_EQ(barText(), QStringLiteral("New barcode - enter the medicine details"));
}

TEST(BarcodeLookupEndToEnd, TrialCatalogueFillsTheNewProductForm) {
    // The local trial server answers from its catalogue; the form opens prefilled, without a bar.
    trial::TrialServer server;
    // Entry 7 supplies the code typed and the name, manufacturer and barcode the form must show.
    const Json& entry = trial::catalogue().at(7);
    FixedClock clock{QDateTime(kToday, QTime(12, 0))};
    testsupport::TempDatabase db;
    {
        MedicineProvider stock(db.helper(), clock);
        testsupport::awaitTask(stock.load());
        const ApiClient client(ApiClientOptions{server.baseUrl(), 0.1});
        const MedicineCatalog catalog(client, [] { return std::optional<QString>(); });
        AppServices services;
        services.stock = &stock;
        services.clock = &clock;
        services.catalog = &catalog;
        ScreenRegistry screens(services);
        services.screens = &screens;
        // Only the form's factory is registered, as it is the only page this look-up opens here.
        screens.set(ScreenId::AddEditMedicine, [](AppServices& s, const QVariant& inputs) {
            return new AddEditMedicineScreen(*s.stock, *s.clock, *s.screens, *s.catalog,
                                             inputs.value<MedicineFormInputs>());
        });
        formtest::FormWindow win(1200, 900);
        spawn(win.root, scanAndOpen(win.root, stock, catalog, screens));
        // One pass of events lets the spawned look-up show its dialog before the field is
        // searched.
        QCoreApplication::processEvents();
        auto* field = win.find<QLineEdit>(QStringLiteral("barcodeInput"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QString::fromStdString(entry["barcode"].get<std::string>()));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<AddEditMedicineScreen*>(win.nav->topPage()); },
                                    testsupport::kEventWaitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(win.find<LabeledField>(QStringLiteral("field_name"))->text(),
                  QString::fromStdString(entry["name"].get<std::string>()));
        EXPECT_EQ(win.find<LabeledField>(QStringLiteral("field_brand"))->text(),
                  QString::fromStdString(entry["manufacturer"].get<std::string>()));
        EXPECT_EQ(win.find<LabeledField>(QStringLiteral("field_barcode"))->text(),
                  QString::fromStdString(entry["barcode"].get<std::string>()));
        EXPECT_EQ(win.nav->messages()->currentText(), QString());
    }
}

} // namespace
