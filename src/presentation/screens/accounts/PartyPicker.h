#pragma once

#include "core/Timer.h"
#include "data/models/Party.h"
#include "presentation/screens/accounts/PartyPickRequest.h"
#include "presentation/widgets/RowListView.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class AccountingApi;
class AuthService;
class PartyListModel;
class QLineEdit;
class QStackedWidget;
class PlainLabel;
struct AppServices;

// The sheet that chooses a customer or a supplier from the server's list, or adds one on the spot.
// It loads at once, and again 300 ms after the last keystroke in its search field; only the answer of
// the latest load is shown, and the rows of the last answer stay while the next one is on its way.
// A tap on a row closes the sheet's route with that Party. "Add new <noun>" opens the party form,
// named after the search text unless that is empty or looks like a phone number (then the opener's
// name), with the opener's phone and GSTIN; a saved party closes the sheet with it. Without a
// sign-in token nothing is requested.
class PartyPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;
    static constexpr int kPerPage = 100;
    // Of the window's height.
    static constexpr int kSheetHeightPercent = 80;

    // `makeTimer` makes the search pause's timer.
    PartyPicker(AccountingApi& api, AuthService& auth, PartyPickRequest request,
                TimerFactory makeTimer = makeQtTimer, QWidget* parent = nullptr);
    ~PartyPicker() override;

    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] RowListView* list() const { return m_list; }
    [[nodiscard]] const PartyListModel& model() const { return *m_model; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // "customer" or "supplier".
    [[nodiscard]] QString noun() const;

    QCoro::Task<> load();
    QCoro::Task<> addNew();

    // As tall as the sheet lets it be, whatever it shows: the sheet keeps its height while rows come
    // and go.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

private:
    struct Failure {
        int status = 0;
        std::optional<QString> message;
    };

    void showResults();
    void dropNotice();
    void choose(int row);

    AccountingApi& m_api;
    AuthService& m_auth;
    PartyPickRequest m_request;
    QLineEdit* m_search;
    std::unique_ptr<Timer> m_debounce;
    QStackedWidget* m_results;
    QWidget* m_progress;
    RowListView* m_list;
    PartyListModel* m_model;
    PlainLabel* m_empty;
    QWidget* m_notice = nullptr;
    bool m_loading = true;
    bool m_adding = false;
    std::optional<Failure> m_failure;
    int m_loadRun = 0;
};

// Opens the party picker over `context` and completes with the chosen or newly added party, or with
// none when the sheet is dismissed. It lists customers, or suppliers when `supplier`, through `api`
// (which must outlive the sheet) or, without one, the app's own client; `name`, `phone` and `gstin`
// are what a party added there starts with.
//
//     const std::optional<Party> party = co_await pickParty(this, services, &m_api, gstin, name, true);
QCoro::Task<std::optional<Party>> pickParty(QWidget* context, AppServices& services, AccountingApi* api,
                                            std::optional<QString> gstin, std::optional<QString> name,
                                            bool supplier, std::optional<QString> phone = std::nullopt);
