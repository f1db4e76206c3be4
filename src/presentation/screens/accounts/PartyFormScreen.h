#pragma once

#include "core/Json.h"
#include "data/models/Party.h"
#include "data/models/PartyType.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <optional>

class AccountingApi;
class AccountsPill;
class AuthService;
class ChoiceField;
class KitButton;
class LabeledField;
class PlainLabel;

// The form that creates a customer or supplier account on the server, or edits one. Opened as a
// sub-page 760 wide, it closes its route with the saved Party (nothing when left without saving).
// A new party starts with the given type, name, phone and GSTIN; its id is made once per form and
// sent with every attempt, so a save repeated after an unconfirmed answer cannot make a second party.
//
// The GSTIN is checked as it is typed, the other fields on Save. The server's field errors stand
// under their fields (while a field passes its own check) until the next Save. For a new party the
// side of the opening balance follows the type until the user picks a side.
class PartyFormScreen : public QWidget {
    Q_OBJECT
public:
    PartyFormScreen(std::optional<Party> party, PartyType type, std::optional<QString> name,
                    std::optional<QString> phone, std::optional<QString> gstin, AccountingApi& api,
                    AuthService& auth, QWidget* parent = nullptr);

    [[nodiscard]] bool isEditing() const { return m_party.has_value(); }
    [[nodiscard]] PartyType type() const { return m_type; }
    [[nodiscard]] bool theyOwe() const { return m_theyOwe; }
    [[nodiscard]] const QString& newId() const { return m_newId; }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    // The GSTIN as typed, in capitals without blanks.
    [[nodiscard]] QString gstinValue() const;
    [[nodiscard]] bool gstinComplete() const;

    // The party request body, keys in the server's order: `id` only for a new party, absent values
    // as null.
    [[nodiscard]] Json requestBody() const;
    // Runs every field's rule, showing each message under its field; true when all pass.
    bool validate();
    QCoro::Task<> save();

    void setType(PartyType type);
    void setTheyOwe(bool theyOwe);

private:
    QWidget* buildForm();
    void refreshGstin();
    void refreshPills();
    void setSaving(bool saving);
    [[nodiscard]] std::optional<QString> serverError(const char* key) const;

    std::optional<Party> m_party;
    AccountingApi& m_api;
    AuthService& m_auth;
    PartyType m_type;
    bool m_theyOwe = true;
    bool m_directionChosen = false;
    std::optional<QString> m_state;
    QString m_newId;
    bool m_saving = false;
    QHash<QString, QString> m_serverErrors;

    QList<AccountsPill*> m_typePills;
    LabeledField* m_name = nullptr;
    LabeledField* m_phone = nullptr;
    LabeledField* m_gstin = nullptr;
    PlainLabel* m_stateLine = nullptr;
    QWidget* m_stateBox = nullptr;
    ChoiceField* m_stateField = nullptr;
    PlainLabel* m_stateError = nullptr;
    LabeledField* m_address = nullptr;
    LabeledField* m_opening = nullptr;
    AccountsPill* m_theyOwePill = nullptr;
    AccountsPill* m_iOwePill = nullptr;
    LabeledField* m_notes = nullptr;
    KitButton* m_saveButton = nullptr;
};
