#pragma once

#include "data/models/ShopProfile.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class AuthService;
class BillingApi;
class ChoiceField;
class Clock;
class IconButton;
class KitButton;
class LabeledField;
class PlainLabel;
class QLabel;
class QStackedWidget;

// "Shop & invoice details": the shop's invoice settings kept on the server (names, address,
// contacts, licences, pharmacist, GSTIN and state, the default GST rate and the invoice prefix).
// Loads the profile after its first frame and sends the whole form back on "Save"; fields are
// checked only then. Nothing of it is stored on the device. Closes itself after a save.
class ShopSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormWidth = 640;

    ShopSettingsScreen(BillingApi& api, AuthService& auth, const Clock& clock, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> pickRegDate();
    void fill(const ShopProfile& profile);
    // The body sent on "Save": fifteen keys, an empty text as null.
    [[nodiscard]] Json formBody() const;
    // Checks every field, showing each error under it; true when all pass.
    bool validate();
    void setRegDate(std::optional<QDate> date);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString>& stateCode() const { return m_stateCode; }
    [[nodiscard]] qint64 defaultRate() const { return m_rateBp; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    void showBody();
    void onGstin(const QString& text);
    void renewStateField();
    void refreshPrefixLine();
    void refreshRegDate();

    BillingApi& m_api;
    AuthService& m_auth;
    const Clock& m_clock;
    bool m_started = false;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<ApiOutcome<ShopProfile>> m_failure;
    std::optional<QDate> m_regDate;
    std::optional<QString> m_stateCode;
    qint64 m_rateBp = 500;

    QStackedWidget* m_pages;
    QWidget* m_progress;
    QWidget* m_notice = nullptr;
    QWidget* m_formPage;
    LabeledField* m_name;
    LabeledField* m_legalName;
    LabeledField* m_address;
    LabeledField* m_phone;
    LabeledField* m_email;
    LabeledField* m_drugLicence;
    LabeledField* m_fssai;
    LabeledField* m_pharmacist;
    LabeledField* m_qualification;
    LabeledField* m_regNo;
    PlainLabel* m_regDateText;
    IconButton* m_regDateClear;
    QLabel* m_regDateIcon;
    LabeledField* m_gstin;
    ChoiceField* m_state;
    PlainLabel* m_stateError;
    ChoiceField* m_rate;
    LabeledField* m_prefix;
    PlainLabel* m_prefixLine;
    KitButton* m_saveButton;
};
