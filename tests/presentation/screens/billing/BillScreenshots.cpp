/*
 * Writes pictures of the bills list and bill detail for review, on the new-bill fixture with a
 * fake server. A fourteen-row list is served and grabbed at several widths, in both themes and at
 * stages of a pull. The list is then popped and detail screens are pushed one after another from
 * fixture JSON, each grabbed and popped before the next. Every picture goes through one grab
 * helper, and sheets and dialogs are reached by driving the screens and waiting for the top page's
 * object name.
 */
#include "NewBillFixture.h"

#include "core/Spawn.h"
#include "presentation/screens/billing/BillDetailScreen.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/screens/billing/BillsScreen.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/PullToRefresh.h"
#include "services/invoice/InvoiceFixtures.h"
#include "support/ShotTheme.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QTest>

// Grabs of the bills list and bill detail for review: the list at a desktop and a phone width, bill
// detail of a cancelled, an inter-state and a just-saved bill, the layout sheet, the cancel dialog and
// the date-range dialog. They go to $QUILLORA_SCREENSHOT_DIR when it is set, else to the test's
// temporary folder.
TEST_F(NewBillFixture, BillScreenshots) {
    testsupport::applyShotTheme();
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    // mkpath on "." creates the target folder and any missing parents.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    auto grab = [&](const char* name) {
        QApplication::processEvents();
        // The 50 ms wait gives painting a moment after events are processed; a failed save is an
        // EXPECT, so the remaining pictures are still taken.
        QTest::qWait(50);
        EXPECT_TRUE(m_window->grab().save(dir.filePath(QString::fromUtf8(name))));
    };

    Json rows = Json::array();
    // The five-entry arrays are cycled with i % 5, and null entries become JSON null, so some rows
    // have no name or no phone.
    const char* names[] = {"Meena Rao", nullptr, "Shree Ganesh Clinic", nullptr, "Anand Kumar"};
    const char* phones[] = {"99000 11223", "98450 12345", nullptr, nullptr, "98450 12345"};
    const char* modes[] = {"credit", "upi", "credit", "cash", "card"};
    // Numbers run from 24-25/0042 down to 24-25/0029. created_at has hour 19 - i/2 and minute "1"
    // followed by i % 6, so i = 7 gives 16:11. Row 3 is cancelled, and rows 0, 5 and 10 carry
    // 17800 due.
    for (int i = 0; i < 14; ++i) {
        rows.push_back({{"id", "b" + std::to_string(i)},
                        {"invoice_no", "24-25/00" + std::to_string(42 - i)},
                        {"bill_date", "2026-03-10"},
                        {"created_at", "2026-03-10T" + std::to_string(19 - i / 2) + ":1" +
                                           std::to_string(i % 6) + ":00+05:30"},
                        {"status", i == 3 ? "cancelled" : "final"},
                        {"payment_mode", modes[i % 5]},
                        {"customer_name", names[i % 5] ? Json(names[i % 5]) : Json(nullptr)},
                        {"customer_phone", phones[i % 5] ? Json(phones[i % 5]) : Json(nullptr)},
                        {"total_paise", 37800 + i * 12345},
                        {"items_count", 1 + i % 4},
                        {"balance_paise", i % 5 == 0 ? 17800 : 0}});
    }
    // The summary figures are written out as they stand; they are not computed from the rows.
    m_server.on("GET", "/bills",
                FakeReply::json(200, {{"data", rows},
                                      {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 14}}},
                                      {"summary",
                                       {{"count", 13},
                                        {"total_paise", 1234567},
                                        {"cancelled_count", 1},
                                        {"due_count", 3},
                                        {"due_paise", 53400}}}}));
    auto* bills = new BillsScreen(m_services, true);
    (void)m_nav->push({bills, RouteKind::Page, 1200});
    resize(1280, 820);
    m_window->show();
    ASSERT_TRUE(waitUntil([&] { return bills->model().rowCount() == 14 && !bills->isLoading(); }));
    grab("bills-desktop.png");
    // The desktop table at two widths in both themes, the same pictures each run (for comparing the
    // table before and after a change to its painting).
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const int width : {1280, 1600}) {
            resize(width, 820);
            const QString name = QStringLiteral("bills-table-%1-%2.png")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(width);
            grab(name.toUtf8().constData());
        }
    }
    testsupport::applyShotTheme();
    resize(420, 860);
    grab("bills-phone.png");
    // Pulled down half the distance, then past it, before letting go.
    resize(600, 860);
    QWidget* viewport = bills->view()->viewport();
    // The press is 10 px below the top centre. The first move is half of kPullDistance, and the
    // second is 10 px past it, so release happens beyond the threshold and starts a refresh.
    const QPoint top(viewport->width() / 2, 10);
    QTest::mousePress(viewport, Qt::LeftButton, {}, top);
    QTest::mouseMove(viewport, top + QPoint(0, PullToRefresh::kPullDistance / 2));
    grab("bills-600-pulling.png");
    QTest::mouseMove(viewport, top + QPoint(0, PullToRefresh::kPullDistance + 10));
    grab("bills-600-pulled.png");
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, top + QPoint(0, PullToRefresh::kPullDistance + 10));
    grab("bills-600-reloading.png");
    // The refresh must end before the date dialog opens on the same screen.
    ASSERT_TRUE(waitUntil([&] { return !bills->pull().isRefreshing(); }));
    spawn(bills, bills->pickDates());
    ASSERT_TRUE(
        waitUntil([&] { return m_nav->topPage()->objectName() == QStringLiteral("dateRangeDialog"); }));
    grab("bills-date-range.png");
    // The date dialog is popped first, then the list, so the detail screens start on an empty
    // stack.
    m_nav->popRoute(m_nav->topPage());
    m_nav->popRoute(bills);
    QApplication::processEvents();

    // Each detail screen gets default PlatformSeams and is grabbed right after its push; it is
    // returned so the caller can pop it.
    auto detail = [&](Json json, bool justCreated, const char* file, int width) {
        auto* screen = new BillDetailScreen(m_services, {invoicefixtures::bill(json), {}, justCreated, false},
                                            m_db.helper(), PlatformSeams{});
        (void)m_nav->push({screen, RouteKind::Page, 960});
        resize(width, 900);
        grab(file);
        return screen;
    };
    Json cancelled =
        invoicefixtures::cancelled(QStringLiteral("credit_part_paid"), QStringLiteral("wrong patient"));
    cancelled["cancelled_at"] = "2026-03-06T10:02:00+05:30";
    BillDetailScreen* screen = detail(cancelled, false, "detail-cancelled.png", 900);
    m_nav->popRoute(screen);
    screen = detail(invoicefixtures::json(QStringLiteral("gst_inter")), false, "detail-igst.png", 900);
    m_nav->popRoute(screen);
    screen = detail(invoicefixtures::json(QStringLiteral("credit_part_paid")), true,
                    "detail-just-created.png", 420);
    // Printing only opens the layout sheet here; the sheet is popped without a choice, so nothing
    // is printed.
    spawn(screen, screen->print());
    ASSERT_TRUE(
        waitUntil([&] { return m_nav->topPage()->objectName() == QStringLiteral("pickChoiceSheet"); }));
    grab("detail-layout-sheet.png");
    m_nav->popRoute(m_nav->topPage());
    resize(900, 900);
    spawn(screen, screen->cancel());
    ASSERT_TRUE(waitUntil([&] { return m_nav->topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    grab("detail-cancel-dialog.png");
    m_nav->popRoute(m_nav->topPage());
    QApplication::processEvents();
}
