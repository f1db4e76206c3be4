// Pictures of the inventory screens over seeded stock, for looking at them, not a test:
//     QT_QPA_PLATFORM=offscreen inventory_gallery     (writes PNG files to $INVENTORY_SHOTS or /tmp)
#include "InventoryFixture.h"

#include "core/Spawn.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/inventory/AlertsScreen.h"
#include "presentation/screens/inventory/FilterChips.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "presentation/screens/inventory/MedicineDetailScreen.h"
#include "presentation/screens/inventory/MovementHistory.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/screens/medicine/NameSuggestField.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/LabeledField.h"
#include "support/ShotTheme.h"
#include "theme/AppTheme.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

namespace {

// A fixture subclass that renders screens into PNG files; its tests only produce pictures and
// timings.
class InventoryGallery : public InventoryFixture {
protected:
    // Settling, a 50 ms wait for timers and animations, then settling again lets the picture show
    // the finished state. The file is named `name`.png, in `$INVENTORY_SHOTS` or else /tmp.
    void shot(const QString& name) {
        settle();
        QTest::qWait(50);
        settle();
        const QDir dir(qEnvironmentVariable("INVENTORY_SHOTS", QStringLiteral("/tmp")));
        m_win->window->grab().save(dir.filePath(name + QStringLiteral(".png")));
    }
    // Seeds twelve products whose prices, units, categories and expiries vary. Items 0, 4 and 8
    // (Azithral 500, Dolo 650, Montek LC) get a second batch of 15 that expires 200 days after the
    // first, giving 15 rows in all.
    void seedDozen() {
        QList<Medicine> rows;
        const struct {
            const char* name;
            const char* brand;
            const char* category;
            int qty;
            // The expiry as a day offset from `kToday`; Dolo 650's −4 makes it already expired,
            // and 3 and 12 fall close to today.
            int days;
            double mrp;
            const char* unit;
        } items[] = {
            {"Azithral 500", "Alembic", "Antibiotic", 40, 300, 119.5, "Tablets"},
            {"Benadryl Cough Syrup", "Johnson & Johnson", "Cough & Cold", 6, 200, 135, "Bottles"},
            {"Calpol 650", "GSK", "Antipyretic (Fever)", 0, 400, 30, "Tablets"},
            {"Crocin Advance", "GSK", "Antipyretic (Fever)", 120, 12, 20, "Tablets"},
            {"Dolo 650", "Micro Labs", "Antipyretic (Fever)", 25, -4, 30.9, "Tablets"},
            {"Ecosprin 75", "USV", "Cardiac", 10, 500, 4.5, "Tablets"},
            {"Insulin Glargine", "Biocon", "Diabetes", 8, 25, 750, "Vials"},
            {"Limcee 500", "Abbott", "Supplement", 300, 600, 25, "Tablets"},
            {"Montek LC", "Sun Pharma", "Allergy", 44, 150, 185, "Tablets"},
            {"ORS Electral", "FDC", "", 60, 700, 0, "Sachets"},
            {"Pan 40", "Alkem", "Gastro", 11, 90, 155, "Tablets"},
            {"Shelcal 500", "Torrent", "Supplement", 90, 3, 110, "Tablets"},
        };
        int n = 0;
        for (const auto& it : items) {
            // Ids run g0 to g11, and each second batch takes the same number as h0, h4 or h8. The
            // product id is left empty.
            Medicine m = batch(QStringLiteral("g%1").arg(n), QString(), QString::fromUtf8(it.name), it.qty,
                               kToday.addDays(it.days));
            m.brand = QString::fromUtf8(it.brand);
            m.category = QString::fromUtf8(it.category);
            m.sellingPrice = it.mrp;
            m.unit = QString::fromUtf8(it.unit);
            rows << m;
            if (n % 4 == 0) {
                Medicine second = m;
                second.id = QStringLiteral("h%1").arg(n);
                second.batchNo = QStringLiteral("B-2-%1").arg(n);
                second.expiryDate = QDateTime(kToday.addDays(it.days + 200), QTime(0, 0));
                second.quantity = 15;
                rows << second;
            }
            ++n;
        }
        store(rows);
    }
};

TEST_F(InventoryGallery, Pictures) {
    testsupport::applyShotTheme();
    seedDozen();
    // Each layout gets a fresh window and screen: 1280 px for the desk table and 420 px for the
    // phone tiles.
    for (const auto& [width, tag] : {std::pair{1280, "desk"}, std::pair{420, "phone"}}) {
        showWindow(width, 860);
        setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
        shot(QStringLiteral("inventory-") + QLatin1String(tag));
    }
    // A chip half way through its change of look, and at its end.
    for (const auto& [width, tag] : {std::pair{1280, "desk"}, std::pair{600, "600"}}) {
        showWindow(width, 860);
        setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
        auto* chips = m_win->window->findChild<FilterChips*>(QStringLiteral("filterChips"));
        // Changing the filter starts the chip animations. Pausing them and setting their time to
        // half of `kChangeMs` freezes both the chip being cleared and the one being filled
        // mid-change for the picture.
        m_stock->setFilter(MedicineFilter::lowStock);
        settle();
        for (const MedicineFilter f : {MedicineFilter::all, MedicineFilter::lowStock}) {
            chips->animation(f)->pause();
            chips->animation(f)->setCurrentTime(FilterChips::kChangeMs / 2);
        }
        shot(QStringLiteral("chips-halfway-") + QLatin1String(tag));
        for (const MedicineFilter f : {MedicineFilter::all, MedicineFilter::lowStock})
            chips->animation(f)->setCurrentTime(FilterChips::kChangeMs);
        shot(QStringLiteral("chips-lowstock-") + QLatin1String(tag));
        m_stock->setFilter(MedicineFilter::all);
    }
    showWindow(1280, 860);
    setRoot(new QWidget);
    static_cast<void>(
        AdaptiveLayout::open(m_win->root, new ProductDetailScreen(*m_stock, *m_screens, productOf("g4"))));
    shot(QStringLiteral("product-desk"));
    m_nav()->popUntilFirst();
    // The four adjustments alternate: i=0 restocks 2, i=1 sells 1, i=2 restocks 2, i=3 sells 1.
    // That is a net +2 on g4, with four movements for the batch page's history.
    for (int i = 0; i < 4; ++i)
        testsupport::awaitTask(m_stock->adjustQuantity(QStringLiteral("g4"), i % 2 ? -1 : 2,
                                                       i % 2 ? StockReason::sell : StockReason::restock));
    auto* batchPage = new MedicineDetailScreen(*m_stock, *m_settings, *m_screens, QStringLiteral("g4"));
    static_cast<void>(AdaptiveLayout::open(m_win->root, batchPage));
    // Without this wait the picture could catch the history still loading.
    waitFor([batchPage] { return !batchPage->history()->isFetching(); });
    shot(QStringLiteral("batch-desk"));
    m_nav()->popUntilFirst();

    // After popping back, the alerts screen replaces the blank root at three widths.
    setRoot(new AlertsScreen(*m_stock, *m_screens));
    shot(QStringLiteral("alerts-desk"));
    showWindow(1000, 860);
    setRoot(new AlertsScreen(*m_stock, *m_screens));
    shot(QStringLiteral("alerts-narrow-desk"));
    showWindow(420, 860);
    setRoot(new AlertsScreen(*m_stock, *m_screens));
    shot(QStringLiteral("alerts-phone"));

    // The suggestion popup under the name field.
    Json results = Json::array();
    // Four full results plus one carrying only name and manufacturer, so the popup shows a row
    // with missing details.
    for (const char* name : {"Dolo 650", "Dolo 500", "Dolokind Plus", "Dolonex DT"})
        results.push_back({{"name", name},
                           {"manufacturer", "Micro Labs"},
                           {"pack_size", "15's"},
                           {"price", 30.91},
                           {"unit", "Tablets"}});
    results.push_back({{"name", "Dolo Cold"}, {"manufacturer", "Micro Labs"}});
    // Every catalogue search in the rest of this test gets this same reply, whatever the query.
    m_server.on("GET", "/medicines/search", FakeReply::json(200, {{"results", results}}));
    // This opens a fresh form at the form width in a new window, types "Dolo" into the name field
    // and waits for the popup. The form is returned so a caller can act on it further.
    const auto typeDolo = [this](int width, int height) {
        showWindow(width, height);
        auto* form = new AddEditMedicineScreen(*m_stock, m_clock, *m_screens, *m_catalog);
        static_cast<void>(AdaptiveLayout::open(m_win->root, form, AdaptiveLayout::kFormWidth));
        settle();
        QLineEdit* name = form->findChild<LabeledField*>(QStringLiteral("field_name"))->lineEdit();
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Dolo"));
        waitFor([form] { return form->nameSuggestions()->isPopupShown(); });
        return form;
    };
    typeDolo(1280, 860);
    shot(QStringLiteral("suggestions-desk"));
    m_nav()->popUntilFirst();

    // The list stays under the field when the form scrolls.
    for (const auto& [width, tag] : {std::pair{1280, "desk"}, std::pair{600, "600"}}) {
        AddEditMedicineScreen* scrolled = typeDolo(width, 700);
        // Scrolling the form 60 px after the popup has opened shows whether the popup moves with
        // the field.
        scrolled->findChild<QScrollArea*>()->verticalScrollBar()->setValue(60);
        shot(QStringLiteral("suggestions-scrolled-") + QLatin1String(tag));
        m_nav()->popUntilFirst();
    }
}

// The desktop table at two widths in both themes, the same pictures each run (for comparing the table
// before and after a change to its painting).
TEST_F(InventoryGallery, DeskTable) {
    seedDozen();
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const int width : {1280, 1600}) {
            showWindow(width, 860);
            setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
            shot(QStringLiteral("inventory-table-%1-%2")
                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                     .arg(width));
        }
    }
    // The dark pass leaves the dark theme applied, so the light theme SetUp uses is put back.
    AppTheme::apply(AppTheme::light());
}

// No stock is seeded, so the alerts screen and the inventory screen show their empty states.
TEST_F(InventoryGallery, AllGoodAndEmpty) {
    testsupport::applyShotTheme();
    showWindow(1280, 860);
    setRoot(new AlertsScreen(*m_stock, *m_screens));
    shot(QStringLiteral("alerts-allgood-desk"));
    setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
    shot(QStringLiteral("inventory-empty-desk"));
}

TEST_F(InventoryGallery, HundredThousandBatches) {
    QList<Medicine> rows;
    rows.reserve(100'000);
    // Names use i/4 padded to five digits, so each name covers four batches (i=9 gives "Medicine
    // 00002"). Quantities (i*7)%40 fall in 0–39. Expiry offsets (i*37)%900−100 fall in −100 to 799
    // days, so some batches are expired and some low.
    for (int i = 0; i < 100'000; ++i) {
        Medicine m = batch(QStringLiteral("x%1").arg(i), QString(),
                           QStringLiteral("Medicine %1").arg(i / 4, 5, 10, QLatin1Char('0')), (i * 7) % 40,
                           kToday.addDays((i * 37) % 900 - 100));
        rows << m;
    }
    // All 100,000 rows go through one `importStock` call on the connection, instead of one insert
    // each through `store`. The product key is the name.
    m_db.run([&](SqliteConnection& conn) {
        std::vector<StockImportRow> imports;
        for (const Medicine& m : rows)
            imports.push_back(StockImportRow{.medicine = m, .productKey = m.name});
        static_cast<void>(MedicineRepository::importStock(conn, imports, {}, m_clock));
    });
    reload();
    for (const auto& [width, tag] : {std::pair{1280, "desk"}, std::pair{420, "phone"}}) {
        showWindow(width, 860);
        auto* screen = new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock);
        setRoot(screen);
        QScrollBar* bar = screen->list()->verticalScrollBar();
        QElapsedTimer timer;
        timer.start();
        // Each step scrolls 120 px and repaints the viewport at once, so the elapsed time covers
        // 200 full paints.
        for (int step = 0; step < 200; ++step) {
            bar->setValue(bar->value() + 120);
            screen->list()->viewport()->repaint();
        }
        // The printout gives the top visible row and the model's row count, to show how far the
        // scrolling got.
        std::printf("%s: 200 scroll steps with repaint in %lld ms, at row %d of %d\n", tag, timer.elapsed(),
                    screen->list()->indexAt(QPoint(4, 4)).row(), screen->model().rowCount());
        // The picture is taken half way down the list, well away from either end.
        bar->setValue(bar->maximum() / 2);
        shot(QStringLiteral("scrolled-100k-") + QLatin1String(tag));
    }
}

} // namespace
