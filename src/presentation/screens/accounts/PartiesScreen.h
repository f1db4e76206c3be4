#pragma once

#include "core/Timer.h"
#include "data/models/ApiPage.h"
#include "data/models/Party.h"
#include "presentation/widgets/RowListView.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AccountsPill;
class PartyListModel;
class QAction;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class StatCard;
struct AppServices;

// The shop's customers and suppliers with their balances, as the server lists them: a search (sent
// 300 ms after the last keystroke), the pills All, Customers and Suppliers, "To collect" and "To pay"
// over the parties listed (at most 200, the server's first page), and one painted tile per party.
// Only the newest load's answer applies. A tile opens the party's page, "Add party" the party form;
// the list is read again after either closes. Refresh, F5 and "Try again" load again.
class PartiesScreen : public QWidget {
    Q_OBJECT
public:
    enum class Filter { all, customers, suppliers };

    static constexpr int kSearchDelayMs = 300;
    static constexpr int kPerPage = 200;
    static constexpr int kDetailWidth = 960;
    static constexpr int kFormWidth = 760;

    explicit PartiesScreen(AppServices& services, TimerFactory makeTimer = makeQtTimer,
                           QWidget* parent = nullptr);
    ~PartiesScreen() override;

    [[nodiscard]] Filter filter() const { return m_filter; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] int loadsStarted() const { return m_loadRun; }
    [[nodiscard]] const std::optional<ApiOutcome<ApiPage<Party>>>& failure() const { return m_failure; }
    [[nodiscard]] const PartyListModel& model() const { return *m_model; }
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] RowListView* view() const { return m_view; }
    // "To collect" and "To pay": the sums over the parties listed.
    [[nodiscard]] qint64 toCollectPaise() const;
    [[nodiscard]] qint64 toPayPaise() const;

    // The routines behind the controls; public for tests.
    QCoro::Task<> load();
    void setFilter(Filter filter);
    void clearSearch();
    QCoro::Task<> openParty(int row);
    QCoro::Task<> addParty();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showBody();
    void placeAddButton();

    AppServices& m_services;
    Filter m_filter = Filter::all;
    bool m_loading = true;
    bool m_started = false;
    int m_loadRun = 0;
    std::optional<ApiOutcome<ApiPage<Party>>> m_failure;
    std::unique_ptr<Timer> m_debounce;

    PartyListModel* m_model;
    QLineEdit* m_search;
    QAction* m_clearAction;
    QList<AccountsPill*> m_pills;
    QStackedWidget* m_body;
    QWidget* m_listPage;
    StatCard* m_collect;
    StatCard* m_pay;
    QProgressBar* m_progress;
    QWidget* m_spinner;
    QWidget* m_empty;
    RowListView* m_view;
    QPointer<QWidget> m_notice;
    QWidget* m_addButton;
};
