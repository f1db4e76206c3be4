/*
 * Implements the new-bill test fixture. SetUp builds settings, stock, the typed APIs bound to the
 * fake server, a screen registry with test factories, a signed-in auth service and a window that
 * holds a navigator over an empty first page. addStock only collects medicines; open() writes them
 * in one database job, reloads the stock view, pushes a NewBillScreen and waits until its gate
 * leaves the checking state. The remaining helpers type into the search, add by Enter, find cart
 * items and cards, and wait on the event loop with a fixed limit. TearDown closes the window first
 * and then requires that no fake-server request is still open.
 */
#include "NewBillFixture.h"

#include "BillDetailPlaceholder.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "domain/Gstin.h"
#include "presentation/screens/accounts/AccountScreens.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/billing/ShopSettingsScreen.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "state/BillCart.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

// Order matters here: the settings and stock fill m_services before the registry is built from it,
// useServer fills m_api before signIn hands it to the auth service, and the registry is stored
// back into m_services.screens.
void NewBillFixture::SetUp() {
    AppTheme::apply(AppTheme::light());
    m_prefs = std::make_unique<QSettings>(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    m_settings = std::make_unique<SettingsService>();
    m_settings->init(*m_prefs);
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    // awaitTask blocks until the first stock load ends, so the provider is loaded, still empty,
    // before anything reads it.
    testsupport::awaitTask(m_stock->load());

    m_services.settings = m_settings.get();
    m_services.stock = m_stock.get();
    m_services.clock = &m_clock;
    m_services.deviceId = QStringLiteral("dev-1");
    // The APIs are made before signIn: their session looks up m_auth only when called, so it may
    // still be null here.
    useServer();
    m_registry = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_registry.get();
    // Bill detail opens as a placeholder built only from the request.
    m_registry->set(ScreenId::BillDetail, [](AppServices&, const QVariant& request) {
        return new BillDetailPlaceholder(request.value<BillDetailRequest>());
    });
    registerAccountScreens(*m_registry);
    // The picker's search pause on timers the tests fire.
    m_registry->set(ScreenId::PartyPicker, [this](AppServices& s, const QVariant& argument) {
        const auto request = argument.value<PartyPickRequest>();
        // An API carried by the request is used in place of the app's accounting API. Pickers take
        // their timers from m_pickerTimers' factory, so their search delays pass only when the
        // test fires them.
        return new PartyPicker(request.api ? *request.api : *s.accounting, *s.auth, request,
                               m_pickerTimers.factory());
    });
    m_registry->set(ScreenId::ShopSettings, [](AppServices& s, const QVariant&) {
        return new ShopSettingsScreen(*s.billing, *s.auth, *s.clock);
    });
    // By default the user has a token and the shop read succeeds, so open() reaches the ready
    // gate; tests change either before open() to reach another gate.
    signIn();
    answerShop();

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    // No margins, so the navigator fills exactly the sizes given to resize().
    layout->setContentsMargins(0, 0, 0, 0);
    m_nav = new Navigator(m_window.get());
    layout->addWidget(m_nav);
    // A named first page stays beneath every pushed screen, so popping a screen still leaves a
    // page in the navigator.
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("firstPage"));
    m_nav->setRoot(first);
}

void NewBillFixture::TearDown() {
    // The window goes first, so the screens and dialogs on it are deleted before any open request
    // is answered.
    m_window.reset();
    // A request the test left open is answered here, while the clock and services it is read with
    // live: once they are gone, its answer would arrive in a later test and read freed memory.
    EXPECT_TRUE(testsupport::answerOpenRequests()) << "a request was still open at the end of the test";
    // Runs the events once more so that replies delivered by answering are handled while the
    // fixture still lives.
    QApplication::processEvents();
}

void NewBillFixture::useServer(const QString& baseUrl) {
    // An empty baseUrl selects the fake server; a test passes an address nothing answers on to
    // reach the offline gate. Both APIs are rebuilt and put into m_services on each call, so a
    // screen opened afterwards talks to the new server.
    m_api = ApiClientOptions{baseUrl.isEmpty() ? m_server.baseUrl() : baseUrl, 0.25};
    const ApiSession session = boundSession();
    m_billing = std::make_unique<BillingApi>(m_api, session, m_clock);
    m_accounting = std::make_unique<AccountingApi>(m_api, session, m_clock);
    m_services.billing = m_billing.get();
    m_services.accounting = m_accounting.get();
}

ApiSession NewBillFixture::boundSession() {
    // Both callbacks read m_auth when called, not when bound. With no auth service the token is an
    // empty string and a rejected session is ignored; a service without a token also gives an
    // empty string.
    return {[this] { return m_auth ? m_auth->token().value_or(QString()) : QString(); },
            [this](const QString& token) {
                if (m_auth)
                    m_auth->sessionRejectedHook()(token);
            }};
}

void NewBillFixture::signIn(bool withToken) {
    // The preferences are synced before the service is built so that its init() reads them.
    m_prefs->setValue(QStringLiteral("auth_token_secure"), true);
    m_prefs->setValue(QStringLiteral("auth_name"), QStringLiteral("Asha Rao"));
    m_prefs->sync();
    // withToken false leaves the shared token state empty, which is how the gate tests reach the
    // signed-out case.
    m_tokens->token = withToken ? std::optional<QString>(QStringLiteral("t-1")) : std::nullopt;
    // A new service replaces the previous one. Its token store works on m_tokens, so it finds the
    // token set just above.
    m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                           std::make_unique<InMemoryTokenStore>(m_tokens), m_api);
    testsupport::awaitTask(m_auth->init());
    m_services.auth = m_auth.get();
}

void NewBillFixture::addStock(const QString& name, const QString& brand, int qty, QDate expiry, double mrp,
                              const QString& unit, int packSize, const QString& barcode,
                              const QString& batchNo) {
    // Every seeded medicine gets the same fixed creation time; only the id is random.
    const QDateTime made(QDate(2025, 1, 1), QTime(9, 0));
    Medicine m{};
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.name = name;
    m.brand = brand;
    m.category = QStringLiteral("Uncategorised");
    // Without a batch number, a medicine is named B plus its 1-based place in the pending seed, so
    // the first queued batch is B1, as the card tests' batch lines expect.
    m.batchNo = batchNo.isEmpty() ? QStringLiteral("B%1").arg(m_seed.size() + 1) : batchNo;
    m.barcode = barcode;
    m.quantity = qty;
    m.unit = unit;
    m.packSize = packSize;
    m.lowStockThreshold = 10;
    // Purchase price is 70% of MRP, and GST is 1200 basis points, which a card shows as "GST 12%".
    m.purchasePrice = mrp * 0.7;
    m.sellingPrice = mrp;
    m.expiryDate = QDateTime(expiry, QTime(0, 0));
    m.createdAt = made;
    m.updatedAt = made;
    m.gstRateBp = 1200;
    m_seed.push_back(m);
}

void NewBillFixture::flushStock() {
    // An empty seed does nothing, so open() can call this every time.
    if (m_seed.empty())
        return;
    // One write for the whole seed, then one load of the stock view.
    testsupport::awaitTask(m_db.helper().run([seed = m_seed, clock = &m_clock](SqliteConnection& conn) {
        for (const Medicine& m : seed)
            MedicineRepository::insert(conn, m, *clock);
    }));
    m_seed.clear();
    testsupport::awaitTask(m_stock->load());
}

// Customer i gets the id "p-" plus i, a phone made from 10000 + i, and a balance of i × 100 paise;
// for i = 3 that is "p-3" and 300 paise.
void NewBillFixture::answerCustomers(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"id", "p-" + std::to_string(i)},
                        {"type", "customer"},
                        {"name", "Customer " + std::to_string(i)},
                        {"phone", "98220" + std::to_string(10000 + i)},
                        {"balance_paise", i * 100}});
    m_server.on("GET", "/parties",
                FakeReply::json(200, {{"data", rows},
                                      {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", count}}}}));
}

// Only 200 answers with a full shop. Any other status answers with just a message, which the
// failed gate shows as its notice text.
void NewBillFixture::answerShop(int status) {
    if (status == 200) {
        m_server.on("GET", "/shops/current",
                    FakeReply::json(200, {{"shop",
                                           {{"name", "Sai Medicals"},
                                            {"gstin", "27AAPFU0939F1ZV"},
                                            {"state_code", "27"},
                                            {"address", "12 MG Road, Pune"},
                                            {"default_gst_rate_bp", 1200}}}}));
    } else {
        m_server.on("GET", "/shops/current",
                    FakeReply::json(status, {{"message", "The billing service is down for maintenance."}}));
    }
}

NewBillScreen* NewBillFixture::open(std::optional<Bill> bill, int width, int height, RouteKind kind) {
    // Stock is written before the screen is built so that its first searches see it.
    flushStock();
    m_screen = new NewBillScreen(m_services, std::move(bill), m_db.helper());
    (void)m_nav->push({m_screen, kind, 1200});
    resize(width, height);
    m_window->show();
    // The wait ends on any settled gate (ready, failed or offline); if the gate never settles, the
    // expectation fails but the test goes on.
    EXPECT_TRUE(waitUntil([&] { return m_screen->gate() != NewBillScreen::Gate::checking; }));
    QApplication::processEvents();
    return m_screen;
}

void NewBillFixture::resize(int width, int height) {
    m_window->resize(width, height);
    QApplication::processEvents();
}

QWidget* NewBillFixture::topPage() const {
    return m_nav->topPage();
}

QString NewBillFixture::barText() const {
    return m_nav->messages()->currentText();
}

QStringList NewBillFixture::textsOn(QWidget* root) const {
    QStringList out;
    // A null root gives an empty list.
    if (!root)
        return out;
    for (const PlainLabel* label : root->findChildren<PlainLabel*>()) {
        // Only labels visible relative to the root count, so hidden parts of a page are left out.
        if (label->isVisibleTo(root))
            out << label->text();
    }
    return out;
}

void NewBillFixture::type(const QString& text) {
    QLineEdit* search = m_screen->searchField();
    // The search gets the focus first; processEvents then lets the result list follow the typed
    // text.
    search->setFocus();
    QTest::keyClicks(search, text);
    QApplication::processEvents();
}

// The count and the first line's quantity are taken before Enter is pressed.
void NewBillFixture::addBySearch(const QString& query) {
    const size_t before = m_screen->cart().items().size();
    const qint64 firstQty = before ? m_screen->cart().items().front()->qty : 0;
    type(query);
    QTest::keyClick(m_screen->searchField(), Qt::Key_Return);
    // The wait ends on a new line, a changed first quantity, or a cleared field. For example,
    // scanning a 15-unit product again raises its line from 15 to 30, which ends the wait even
    // though the count stays at one.
    EXPECT_TRUE(waitUntil([&] {
        const auto items = m_screen->cart().items();
        return items.size() > before || (before && items.front()->qty != firstQty) ||
               m_screen->searchField()->text().isEmpty();
    }));
    QApplication::processEvents();
}

CartItemCard* NewBillFixture::card(size_t index) const {
    return m_screen->cardOf(item(index));
}

const CartItem* NewBillFixture::item(size_t index) const {
    const auto items = m_screen->cart().items();
    // An index past the end gives null instead of reading out of range; card() passes that null on
    // to cardOf.
    return index < items.size() ? items[index] : nullptr;
}

QString NewBillFixture::validGstin(const QString& first14) {
    // Appends the check character computed from the first fourteen, giving a GSTIN whose check
    // passes.
    return first14 + Gstin::checkChar(first14);
}

bool NewBillFixture::waitUntil(const std::function<bool()>& done) {
    // qWaitFor keeps processing events until done returns true or kEventWaitMs has passed.
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}
