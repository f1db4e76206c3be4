#pragma once

#include "data/models/Bill.h"
#include "data/models/Purchase.h"
#include "domain/ReturnDraft.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountingApi;
class AccountsPill;
class AmountRow;
class AuthService;
class KitButton;
class MedicineProvider;
class PlainLabel;
class QLineEdit;
class QListView;
class QPushButton;
class ReturnLineDelegate;
class ReturnLinesModel;
class ScreenRegistry;
class SyncEngine;

// Goods coming back against one server document: a sale return against a bill (the goods go back
// into stock, a credit note reverses the GST) or a return to the supplier against a purchase (the
// goods leave stock, a debit note reverses the input GST). The chemist picks quantities, the refund
// mode of a sale return and a reason; the totals card shows the estimate of the current choice. Every
// request of one screen carries the same id, so a save repeated after an unconfirmed answer makes one
// note. After a save a sync and then a stock reload run on their own, and the note's screen takes
// this one's place.
//
// The lines are painted rows of one list view, so a bill of a thousand items opens at once.
class ReturnScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReasonLimit = 255;

    // One of `purchase` and `bill` is given; a bill wins. `sync` and `stock` may be null.
    ReturnScreen(std::optional<Purchase> purchase, std::optional<Bill> bill, AccountingApi& api,
                 AuthService& auth, ScreenRegistry& screens, SyncEngine* sync, MedicineProvider* stock,
                 QWidget* parent = nullptr);
    ~ReturnScreen() override;

    [[nodiscard]] const ReturnDraft& draft() const { return m_draft; }
    [[nodiscard]] const QString& returnId() const { return m_id; }
    [[nodiscard]] const QString& refund() const { return m_refund; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] QListView* linesView() const { return m_view; }

    // The routines behind the controls; public for tests.
    void step(int line, int delta);
    void returnAll();
    void setRefund(const QString& mode);
    QCoro::Task<> submit();

private:
    void refreshTotals();
    void toast(const QString& text);
    [[nodiscard]] QWidget* moneyBack();
    [[nodiscard]] QWidget* totalsCard();

    std::optional<Bill> m_bill;
    std::optional<Purchase> m_purchase;
    AccountingApi& m_api;
    AuthService& m_auth;
    ScreenRegistry& m_screens;
    QPointer<SyncEngine> m_sync;
    QPointer<MedicineProvider> m_stock;
    ReturnDraft m_draft;
    QString m_refund;
    QString m_id;
    bool m_busy = false;

    ReturnLinesModel* m_model;
    ReturnLineDelegate* m_delegate = nullptr;
    QListView* m_view = nullptr;
    QList<std::pair<QString, AccountsPill*>> m_pills;
    QLineEdit* m_reason = nullptr;
    AmountRow* m_taxable = nullptr;
    AmountRow* m_gst = nullptr;
    AmountRow* m_roundOff = nullptr;
    AmountRow* m_total = nullptr;
    KitButton* m_save = nullptr;
};
