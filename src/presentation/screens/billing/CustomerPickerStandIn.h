#pragma once

#include "presentation/screens/PartyPickRequest.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class AccountingApi;
class PlainLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QTimer;

// The party picker until the accounts screens bring theirs: a sheet with a search field listing
// the server's customers (or suppliers), the first 100 matches, searched 300 ms after the last
// keystroke. A tap on a row closes the sheet's route with that Party; there is no "add new".
// Only the answer of the latest search is shown.
class CustomerPickerStandIn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;
    static constexpr int kPerPage = 100;

    CustomerPickerStandIn(AccountingApi& api, PartyPickRequest request, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] QListView* list() const { return m_list; }
    [[nodiscard]] const QList<Party>& parties() const { return m_parties; }
    QCoro::Task<> load();

private:
    void choose(int row);

    AccountingApi& m_api;
    PartyPickRequest m_request;
    QLineEdit* m_search;
    QTimer* m_debounce;
    QListView* m_list;
    QStandardItemModel* m_model;
    PlainLabel* m_status;
    QList<Party> m_parties;
    int m_loadRun = 0;
};
