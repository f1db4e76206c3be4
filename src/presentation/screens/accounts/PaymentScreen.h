#pragma once

#include "core/Json.h"
#include "data/models/MoneyMode.h"
#include "data/models/OpenDocument.h"
#include "data/models/Party.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class AccountingApi;
class AccountsPill;
class AppBar;
class AuthService;
class ChoiceField;
class Clock;
class KitButton;
class LabeledField;
class PlainLabel;
class QVBoxLayout;

// Records one payment between the shop and a party on the server: money received from them or paid
// to them, on account or against one of their open bills (when received) or purchases (when paid).
// The opener hands over the party with its open documents and may preselect one, whose amount due
// fills the amount; a document chosen later fills it too, unless the user has typed an amount. Closes its
// route with true once the server has recorded the payment. Every attempt from one screen sends the same
// payment id, so a save repeated after an unconfirmed answer is recorded once. Failures stand under the
// amount; every input stays.
class PaymentScreen : public QWidget {
    Q_OBJECT
public:
    PaymentScreen(Party party, bool incoming, QList<OpenDocument> openDocs, std::optional<QString> docId,
                  AccountingApi& api, AuthService& auth, const Clock& clock, QWidget* parent = nullptr);

    [[nodiscard]] bool incoming() const { return m_in; }
    [[nodiscard]] MoneyMode mode() const { return m_mode; }
    [[nodiscard]] QDate date() const { return m_date; }
    [[nodiscard]] const QString& paymentId() const { return m_paymentId; }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
    // The open documents of the current direction: bills when money comes in, purchases otherwise.
    [[nodiscard]] QList<OpenDocument> docs() const;
    // The chosen document when it is one of docs().
    [[nodiscard]] std::optional<OpenDocument> doc() const;

    void setIncoming(bool incoming);
    void setMode(MoneyMode mode);
    void setDate(QDate date);
    // The payment request body for `amountPaise`, keys in the server's order.
    [[nodiscard]] Json requestBody(qint64 amountPaise) const;

    QCoro::Task<> save();
    QCoro::Task<> pickDate();

private:
    void buildAgainst();
    void chooseDoc(const std::optional<QString>& id);
    void fillAmountFromDoc();
    void setError(std::optional<QString> error);
    void setSaving(bool saving);
    void refreshMode();

    Party m_party;
    QList<OpenDocument> m_openDocs;
    AccountingApi& m_api;
    AuthService& m_auth;
    const Clock& m_clock;
    bool m_in;
    MoneyMode m_mode;
    QDate m_date;
    std::optional<QString> m_docId;
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_paymentId;
    // The amount this screen last filled in from a document; what the field holds otherwise was typed.
    QString m_filledAmount;

    AppBar* m_bar = nullptr;
    AccountsPill* m_inPill = nullptr;
    AccountsPill* m_outPill = nullptr;
    LabeledField* m_amount = nullptr;
    QList<AccountsPill*> m_modePills;
    LabeledField* m_reference = nullptr;
    PlainLabel* m_dateText = nullptr;
    QVBoxLayout* m_againstSlot = nullptr;
    ChoiceField* m_against = nullptr;
    LabeledField* m_notes = nullptr;
    KitButton* m_saveButton = nullptr;
};
