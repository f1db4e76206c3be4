#pragma once

#include "data/models/BillPage.h"
#include "presentation/screens/billing/BillsRange.h"
#include "presentation/widgets/ListReturn.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class BillsDelegate;
class BillsListModel;
class DeskPageHeader;
class DeskTable;
class FooterListView;
class LaterPageNotice;
class PillChoice;
class PlainLabel;
class PullToRefresh;
class QAbstractItemView;
class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QListView;
class QProgressBar;
class SearchAndChipsLayout;
class QStackedWidget;
class StatCard;
struct AppServices;

// The Bills tab: the shop's sales bills as the server holds them, for a period or every bill with money
// due, searchable, with the period's figures; fetched 30 at a time as the user scrolls, never stored.
// The rows sit in one model: painted tiles in a list on the phone, a DeskTable on the desktop.
//
// The shell sets the "active" property when the tab is selected or left; becoming active loads the
// first page. The newest request wins: an answer to an older one is dropped. The phone list reloads
// when pulled down from its top; the desktop page has a Refresh button; F5 reloads in both.
class BillsScreen : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
public:
    static constexpr int kSearchDelayMs = 350;
    static constexpr int kLoadMoreDistance = 400;
    // The search field's width on a desktop window.
    static constexpr int kDeskSearchWidth = 420;

    BillsScreen(AppServices& services, bool active, QWidget* parent = nullptr);
    ~BillsScreen() override;

    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);

    [[nodiscard]] BillsRange range() const { return m_range; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // How many list requests were started, answered or not.
    [[nodiscard]] int requestCount() const { return m_requests; }
    // A typed search is waiting for the typing to pause before it asks.
    [[nodiscard]] bool searchPending() const { return m_searchTimer.isActive(); }
    [[nodiscard]] bool isDesktop() const { return m_desktop; }
    [[nodiscard]] const std::optional<BillPage>& lastPage() const { return m_page; }
    [[nodiscard]] BillsListModel& model() const { return *m_model; }
    // The view of the rows: the phone's list, or the desktop table's rows.
    [[nodiscard]] QAbstractItemView* view() const;
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] PullToRefresh& pull() const { return *m_pull; }
    [[nodiscard]] QString rangeLabel() const;

    // The routines behind the controls; public for tests.
    // Page 1 read anew keeps the list where it stands; `fromTop` (a new range or search) shows it from
    // its first bill.
    QCoro::Task<> load(int page, bool fromTop = false);
    void refresh();
    // Reads the first page of a new range or search, shown from its top.
    void startOver();
    // Asks for the page after the last one received ("Try again" of a later page that failed).
    void loadMore();
    void setRange(BillsRange range);
    QCoro::Task<> pickDates();
    void maybeLoadMore();
    QCoro::Task<> openBill(int row);
    QCoro::Task<> newBill();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();
    void refreshChrome();
    void refreshStats();
    // The rows of the layout, or the empty state once a page without rows has come.
    void showRows();
    void refreshChips();
    void onSearchEdited();
    void clearSearch();
    [[nodiscard]] QDate today() const;

    AppServices& m_services;
    bool m_active;
    bool m_started = false;
    bool m_desktop = false;
    BillsRange m_range = BillsRange::today;
    std::optional<DateRange> m_custom;
    std::optional<BillPage> m_page;
    std::optional<ApiOutcome<BillPage>> m_failure;
    bool m_loading = false;
    int m_requests = 0;
    ListReturn m_return;
    QTimer m_searchTimer;

    BillsListModel* m_model;
    BillsDelegate* m_delegate;

    QWidget* m_phoneHeader;
    DeskPageHeader* m_deskHeader;
    SearchAndChipsLayout* m_filters;
    QLineEdit* m_search;
    QAction* m_clearAction;
    QList<PillChoice*> m_chips;
    PillChoice* m_datePill = nullptr;
    QWidget* m_stats;
    QHBoxLayout* m_statsLayout;
    QStackedWidget* m_body;
    QWidget* m_listPage;
    DeskTable* m_table;
    FooterListView* m_view;
    QWidget* m_empty;
    LaterPageNotice* m_moreFailed;
    QProgressBar* m_footer;
    PullToRefresh* m_pull;
    QPointer<QWidget> m_notice;
    QBoxLayout* m_pageLayout;
};
