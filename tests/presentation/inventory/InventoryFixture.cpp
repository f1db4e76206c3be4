/*
 * Builds the world each inventory UI test runs in, and the helpers those tests share. SetUp
 * applies the light theme and keeps settings in an INI file beside the temporary database. It
 * loads the stock provider, points a catalogue and a sync engine at the fake server, and builds a
 * screen registry from `m_services` with the medicine form and the inventory screens registered,
 * then shows a window. `store` writes batches straight through the repository and reloads the
 * provider, and `settle` pumps posted events. TearDown drops the window first and destroys the
 * services in roughly the reverse of their creation order.
 */
#include "InventoryFixture.h"

#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/inventory/InventoryScreens.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/MessageBars.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QTest>

void InventoryFixture::SetUp() {
    AppTheme::apply(AppTheme::light());
    // The INI file sits in the temporary database's folder, so each test starts with settings of
    // its own.
    m_prefs = std::make_unique<QSettings>(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    m_settings = std::make_unique<SettingsService>();
    m_settings->init(*m_prefs);
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    // The first load is awaited here, so any screen built later already sees what the database
    // holds.
    testsupport::awaitTask(m_stock->load());
    m_client = std::make_unique<ApiClient>(ApiClientOptions{m_server.baseUrl(), 0.1});
    // The lambda returns whatever `m_token` holds at the moment it is called, not a copy taken at
    // SetUp.
    m_catalog = std::make_unique<MedicineCatalog>(*m_client, [this] { return m_token; });
    SyncEngineOptions options;
    options.api = {m_server.baseUrl(), 0.1};
    // The first callback always yields the fixed device id "dev-1"; the other three return empty
    // values.
    m_sync = std::make_unique<SyncEngine>([]() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
                                          [] { return std::optional<QString>(); }, [] { return QString(); },
                                          [] { return QString(); }, m_db.helper(), options, m_clock);
    m_services.settings = m_settings.get();
    m_services.stock = m_stock.get();
    m_services.sync = m_sync.get();
    m_services.clock = &m_clock;
    m_services.catalog = m_catalog.get();
    // The registry is built from `m_services` before `screens` is filled in, since the registry is
    // that pointer; the form factory below reads `s.screens` only when it runs.
    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    // The form is built from the route's inputs, converted to `MedicineFormInputs`.
    m_screens->set(ScreenId::AddEditMedicine, [](AppServices& s, const QVariant& inputs) {
        return new AddEditMedicineScreen(*s.stock, *s.clock, *s.screens, *s.catalog,
                                         inputs.value<MedicineFormInputs>());
    });
    registerInventoryScreens(*m_screens);
    // This uses the default height of 900.
    showWindow(1200);
}

void InventoryFixture::TearDown() {
    // The window goes first, with the screens it owns that hold references to the provider, sync
    // engine and catalogue, so none of them outlives the services reset below; `settle` then lets
    // deferred deletions run.
    m_win.reset();
    settle();
    // The server stops before the sync engine and client are destroyed, and a second `settle`
    // drains what stopping posted.
    m_server.stop();
    settle();
    m_sync.reset();
    m_screens.reset();
    m_catalog.reset();
    m_client.reset();
    m_stock.reset();
}

Medicine InventoryFixture::batch(const QString& id, const QString& productId, const QString& name,
                                 int quantity, QDate expiry) const {
    // Every field is fixed except the five arguments. The batch number is derived from the id,
    // e.g. id "c1" gives "B-c1", and expiry is midnight of `expiry`. Both timestamps are the fixed
    // clock's now, so rows built in one test compare equal apart from what the test changes.
    return Medicine{.id = id,
                    .productId = productId,
                    .name = name,
                    .brand = QStringLiteral("Micro Labs"),
                    .category = QStringLiteral("Antipyretic (Fever)"),
                    .batchNo = QStringLiteral("B-") + id,
                    .barcode = QString(),
                    .quantity = quantity,
                    .unit = QStringLiteral("Tablets"),
                    .packSize = 10,
                    .lowStockThreshold = 10,
                    .purchasePrice = 40,
                    .sellingPrice = 50,
                    .expiryDate = QDateTime(expiry, QTime(0, 0)),
                    .createdAt = m_clock.now(),
                    .updatedAt = m_clock.now()};
}

void InventoryFixture::store(const QList<Medicine>& rows) {
    // Rows are inserted on the database connection directly, bypassing the provider, so `reload`
    // is needed for any screen to see them.
    m_db.run([&](SqliteConnection& conn) {
        for (const Medicine& m : rows)
            MedicineRepository::insert(conn, m, m_clock);
    });
    reload();
}

QString InventoryFixture::productOf(const char* batchId) const {
    const std::optional<Medicine> m = m_stock->findById(QString::fromLatin1(batchId));
    // A missing batch records a failure but still returns an empty id, so the test carries on.
    EXPECT_TRUE(m.has_value()) << batchId;
    return m ? m->productId : QString();
}

void InventoryFixture::reload() {
    testsupport::awaitTask(m_stock->load());
    settle();
}

void InventoryFixture::showWindow(int width, int height) {
    // The old window and its screens are destroyed and their deferred deletions flushed before the
    // replacement exists, so `find` never meets widgets from the previous window.
    m_win.reset();
    settle();
    m_win = std::make_unique<formtest::FormWindow>(width, height);
    settle();
}

void InventoryFixture::setRoot(QWidget* page) {
    m_win->nav->setRoot(page);
    // `root` is what `AdaptiveLayout::open` is handed by the tests, so it must track the
    // navigator's root.
    m_win->root = page;
    settle();
}

void InventoryFixture::settle() {
    // Several rounds are used because handlers run in one round can post further events, which the
    // next round delivers.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool InventoryFixture::waitFor(const std::function<bool()>& done) {
    // This spins the event loop until `done` holds or `kEventWaitMs` passes, and returns whether
    // `done` held.
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}

QString InventoryFixture::topTitle() const {
    QWidget* top = m_win->nav->topPage();
    // With no top page this gives an empty string rather than dereferencing null.
    return top ? top->accessibleName() : QString();
}

QString InventoryFixture::barText() const {
    MessageBars* bars = m_win->nav->messages();
    // An absent message bar reads as empty text.
    return bars ? bars->currentText() : QString();
}
