#pragma once

#include "core/Timer.h"
#include "data/models/ApiPage.h"
#include "data/models/PurchaseSummary.h"
#include "presentation/widgets/FooterListView.h"
#include "presentation/widgets/ListReturn.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AccountingApi;
class AccountsPill;
class AuthService;
class LaterPageNotice;
class Clock;
class PrimaryButton;
class PurchasesListModel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class ScreenRegistry;
class StatCard;

// The shop's supplier purchases as the server keeps them: from the first day of a range on, searched
// by supplier or invoice number, headed by the range's total and bill count, fetched page by page as
// the list nears its end. A later page that failed says so under the rows, with "Try again"; the next
// scroll asks for it again too. A row opens the purchase; "Add supplier bill" types one in or scans it.
// Every change of range or search, Refresh (F5), "Try again" and every return from a sub-page reads
// page 1 again. Only the newest request's answer counts.
class PurchasesScreen : public QWidget {
    Q_OBJECT
public:
    enum class Range { month, quarter, year, all };

    static constexpr int kSearchDelayMs = 350;
    static constexpr int kLoadMoreDistance = 400;
    // The floating "Add supplier bill" (48 px, 24 px from the edge) and a little air above it.
    static constexpr int kAddButtonRoom = 80;

    // `makeTimer` makes the search pause's timer.
    PurchasesScreen(AccountingApi& api, AuthService& auth, ScreenRegistry& screens, const Clock& clock,
                    TimerFactory makeTimer = makeQtTimer, QWidget* parent = nullptr);
    ~PurchasesScreen() override;

    // The range's first day on the local calendar; none for every purchase.
    [[nodiscard]] static std::optional<QDate> firstDay(Range range, QDate today);
    [[nodiscard]] static QString label(Range range);

    [[nodiscard]] Range range() const { return m_range; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // How many list requests were started, answered or not.
    [[nodiscard]] int requestCount() const { return m_requests; }
    [[nodiscard]] const std::optional<ApiPage<PurchaseSummary>>& lastPage() const { return m_page; }
    [[nodiscard]] PurchasesListModel& model() const { return *m_model; }
    [[nodiscard]] QListView* view() const { return m_view; }
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }

    // The routines behind the controls; public for tests.
    // Page 1 read anew keeps the list where it stands; `fromTop` (a new range or search) shows it from
    // its first purchase.
    QCoro::Task<> load(int page, bool fromTop = false);
    void refresh();
    // Reads the first page of a new range or search, shown from its top.
    void startOver();
    void setRange(Range range);
    void maybeLoadMore();
    // Asks for the page after the last one received ("Try again" of a later page that failed).
    void loadMore();
    QCoro::Task<> openPurchase(int row);
    QCoro::Task<> addBill();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> openPage(QWidget* page, int maxWidth);
    void showState();

    AccountingApi& m_api;
    AuthService& m_auth;
    ScreenRegistry& m_screens;
    const Clock& m_clock;
    std::unique_ptr<Timer> m_debounce;
    Range m_range = Range::month;
    std::optional<ApiPage<PurchaseSummary>> m_page;
    std::optional<ApiOutcome<ApiPage<PurchaseSummary>>> m_failure;
    bool m_loading = false;
    // A later page failed: it is asked for again only once the list is scrolled.
    bool m_retryHeld = false;
    bool m_started = false;
    int m_requests = 0;
    ListReturn m_return;

    PurchasesListModel* m_model;
    QLineEdit* m_search;
    QList<AccountsPill*> m_pills;
    StatCard* m_stat;
    QStackedWidget* m_body;
    QWidget* m_listPage;
    QWidget* m_empty;
    FooterListView* m_view;
    LaterPageNotice* m_moreFailed;
    QProgressBar* m_footer;
    QPointer<QWidget> m_notice;
    PrimaryButton* m_add;
};
