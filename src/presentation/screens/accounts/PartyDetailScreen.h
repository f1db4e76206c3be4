#pragma once

#include "data/models/Ledger.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "services/PartyDetail.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AccountingApi;
class AccountingShare;
class AccountsPill;
class AppBar;
class AuthService;
class Clock;
class DeskTable;
class KitButton;
class LedgerModel;
class PlainLabel;
class RowListView;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class ScreenRegistry;

// The page of one customer or supplier: the balance in words, the contact details, payment buttons,
// the bills and purchases still due, and the ledger of a chosen period with the server's running
// balance after each entry. The party and its ledger are fetched together and shown together; only
// the newest load's answers apply, so the pill selected, the ledger shown and the statement shared or
// printed cover the same period. A failed reload leaves the page as it was.
//
// An entry opens the bill, purchase or note behind it (the page loads again when that closes); any other
// entry is a payment, which the user may cancel. The payment and party forms are followed by a load only
// when they close with a result. Deleting the party closes the page with true.
class PartyDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class Range { all, month, quarter, custom };
    struct Period {
        std::optional<QDate> from;
        std::optional<QDate> to;
        friend bool operator==(const Period&, const Period&) = default;
    };

    static constexpr int kContentWidth = 760;
    static constexpr int kSubPageWidth = 760;

    PartyDetailScreen(QString partyId, AccountingApi& api, AuthService& auth, const Clock& clock,
                      ScreenRegistry& screens, AccountingShare share, QWidget* parent = nullptr);
    ~PartyDetailScreen() override;

    // The dates a range asks the ledger for on `today`: none for All, the month's first day (two months
    // earlier for Last 3 months) to today, or the picked range.
    [[nodiscard]] static Period periodOf(Range range, QDate today, const std::optional<DateRange>& custom);
    // The date pill's label: "05 Mar - 18 Apr" for a picked range, else "Pick dates".
    [[nodiscard]] static QString datePillLabel(const std::optional<DateRange>& custom, bool selected);
    // The texts of the payment buttons a party gets: "Payment received" unless it is a supplier,
    // "Payment made" unless it is a customer who owes the shop or is settled.
    [[nodiscard]] static bool receivesPayments(const Party& party);
    [[nodiscard]] static bool makesPayments(const Party& party);

    [[nodiscard]] const QString& partyId() const { return m_partyId; }
    [[nodiscard]] const std::optional<PartyDetail>& detail() const { return m_detail; }
    [[nodiscard]] const std::optional<Ledger>& ledger() const { return m_ledger; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return m_errorText; }
    [[nodiscard]] bool isOffline() const { return m_offline; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] Range range() const { return m_range; }
    [[nodiscard]] int loadsStarted() const { return m_loadRun; }
    [[nodiscard]] LedgerModel& ledgerModel() const { return *m_model; }
    [[nodiscard]] QString title() const;

    // The routines behind the controls; public for tests.
    QCoro::Task<> load();
    void setRange(Range range);
    QCoro::Task<> pickDates();
    // Opens the document behind ledger entry `index`, or asks to cancel it when it is a payment.
    QCoro::Task<> openEntry(int index);
    QCoro::Task<> cancelPayment(LedgerEntry entry);
    QCoro::Task<> deleteParty();
    QCoro::Task<> recordPayment(bool incoming);
    QCoro::Task<> editParty();
    // Prints the ledger (`print`) or shares it as a PDF; a failure is logged and told in a message bar.
    QCoro::Task<> pdf(bool print);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showBody();
    void buildContent();
    void fillParty();
    void refreshPills();
    void refreshLedger();
    void applyLayout();
    void setBusy(bool busy);
    void toast(const QString& text);
    [[nodiscard]] QWidget* moreMenuButton();

    QString m_partyId;
    AccountingApi& m_api;
    AuthService& m_auth;
    const Clock& m_clock;
    ScreenRegistry& m_screens;
    // Shared with a running print or share, which may outlive the page.
    std::shared_ptr<AccountingShare> m_share;

    std::optional<PartyDetail> m_detail;
    std::optional<Ledger> m_ledger;
    std::optional<QString> m_errorText;
    bool m_offline = false;
    bool m_loading = true;
    bool m_busy = false;
    bool m_started = false;
    bool m_desktop = false;
    int m_loadRun = 0;
    Range m_range = Range::all;
    std::optional<DateRange> m_customRange;

    AppBar* m_bar;
    QWidget* m_barActions;
    QStackedWidget* m_pages;
    QWidget* m_spinner;
    QPointer<QWidget> m_notice;
    QWidget* m_content = nullptr;
    QProgressBar* m_progress = nullptr;
    QVBoxLayout* m_partySlot = nullptr;
    QWidget* m_partyBlock = nullptr;
    QList<AccountsPill*> m_pills;
    AccountsPill* m_datePill = nullptr;
    KitButton* m_shareButton = nullptr;
    KitButton* m_print = nullptr;
    LedgerModel* m_model;
    QWidget* m_ledgerCard = nullptr;
    DeskTable* m_table = nullptr;
    RowListView* m_list = nullptr;
    PlainLabel* m_nothing = nullptr;
};
