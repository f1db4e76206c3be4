/*
 * Loads, edits and saves the shop's invoice profile through BillingApi. A stacked widget holds a
 * busy page, the scrolling form and, after a failed load, an offline notice. showBody chooses
 * among them from m_loading and m_failure. The first show triggers load, which fetches the profile
 * and copies it into the fields with fill. Save runs validate, sends formBody to updateShop, and
 * leaves the screen when the update succeeds. The GSTIN, state choice and default rate are kept in
 * m_stateCode and m_rateBp, so the combo boxes and the request body share one value.
 */
#include "presentation/screens/billing/ShopSettingsScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "domain/GstMath.h"
#include "domain/GstStates.h"
#include "domain/Gstin.h"
#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/UpperCaseInput.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InputFilter.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Default GST rates in basis points; the item label is bp / 100 followed by "%", so 1800 shows as
// "18%" and 500 as "5%".
const int kRates[] = {0, 500, 1200, 1800, 2800};

// Blank or whitespace-only text becomes JSON null, so an emptied optional field is sent as null
// rather than as an empty string.
Json textOrNull(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
}

LabeledField* field(const QString& label, const QString& objectName,
                    Qt::InputMethodHints keyboard = Qt::ImhNone, int lines = 1) {
    // The editor gets the object name so the field can be found by name; the label is shown
    // separately by LabeledField.
    auto* f = new LabeledField(label, QString(), keyboard, lines);
    f->editor()->setObjectName(objectName);
    return f;
}

PlainLabel* helpLine(const QString& text) {
    auto* line = new PlainLabel(text, AppTheme::body(AppTheme::muted, 12, 500));
    line->setWordWrap(true);
    return line;
}

} // namespace

ShopSettingsScreen::ShopSettingsScreen(BillingApi& api, AuthService& auth, const Clock& clock,
                                       QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_clock(clock) {
    setObjectName(QStringLiteral("shopSettingsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("Shop & invoice details")));
    m_pages = new QStackedWidget;
    m_progress = new QWidget;
    auto* progressLayout = new QVBoxLayout(m_progress);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("shopProgress"));
    // A 0-0 range makes the bar run as a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    progressLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_pages->addWidget(m_progress);
    // The form is built once and kept; only the notice page is created and dropped per failure.
    m_formPage = buildForm();
    m_pages->addWidget(m_formPage);
    layout->addWidget(m_pages, 1);
    showBody();
}

QWidget* ShopSettingsScreen::buildForm() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shopForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(20, 8, 20, 32);
    auto* form = new QWidget;
    form->setMaximumWidth(kFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Up to kFormWidth wide, centred; the spare width goes to both sides.
    centre->addStretch(1);
    // The weight of 1000 against 1 on each side gives the form nearly all spare width up to its
    // maximum.
    centre->addWidget(form, 1000);
    centre->addStretch(1);

    auto* note = helpLine(QStringLiteral(
        "Printed on your GST invoices. Bills already made keep the details they were printed with."));
    note->setStyle(AppTheme::body(AppTheme::muted, 13, 500));
    column->addWidget(note);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Business")));
    m_name = field(QStringLiteral("Shop name *"), QStringLiteral("shopName"));
    // Only the shop name is required; the other checks below all pass on empty text.
    m_name->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    });
    column->addWidget(m_name);
    m_legalName = field(QStringLiteral("Legal name"), QStringLiteral("legalName"));
    column->addWidget(m_legalName);
    column->addWidget(helpLine(QStringLiteral("Registered business name, if different")));
    m_address = field(QStringLiteral("Address"), QStringLiteral("shopAddress"), Qt::ImhMultiLine, 3);
    column->addWidget(m_address);
    m_phone = field(QStringLiteral("Phone"), QStringLiteral("shopPhone"), Qt::ImhDialableCharactersOnly);
    column->addWidget(m_phone);
    m_email = field(QStringLiteral("Email"), QStringLiteral("shopEmail"), Qt::ImhEmailCharactersOnly);
    m_email->setValidator([](const QString& text) -> std::optional<QString> {
        static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !pattern.match(trimmed).hasMatch())
            return QStringLiteral("Not a valid email - check it");
        return std::nullopt;
    });
    column->addWidget(m_email);
    m_drugLicence = field(QStringLiteral("Drug licence no."), QStringLiteral("drugLicence"));
    column->addWidget(m_drugLicence);
    m_fssai = field(QStringLiteral("FSSAI licence no."), QStringLiteral("fssai"), Qt::ImhDigitsOnly);
    // The filter allows digits only, up to 14; the validator then rejects any non-empty entry
    // shorter than that.
    InputFilter::install(m_fssai->lineEdit(), InputFilter::digits(), 14);
    m_fssai->setValidator([](const QString& text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && trimmed.size() != 14)
            return QStringLiteral("Must be 14 digits");
        return std::nullopt;
    });
    column->addWidget(m_fssai);
    column->addWidget(helpLine(QStringLiteral("14 digits, if you sell food items")));

    column->addWidget(new BillingSectionLabel(QStringLiteral("Pharmacist")));
    m_pharmacist = field(QStringLiteral("Pharmacist name"), QStringLiteral("pharmacistName"));
    column->addWidget(m_pharmacist);
    m_qualification = field(QStringLiteral("Qualification"), QStringLiteral("qualification"));
    m_qualification->lineEdit()->setPlaceholderText(QStringLiteral("e.g. D.Pharm"));
    column->addWidget(m_qualification);
    m_regNo = field(QStringLiteral("Registration no."), QStringLiteral("regNo"), Qt::ImhUppercaseOnly);
    column->addWidget(m_regNo);
    column->addWidget(
        new PlainLabel(QStringLiteral("Registration date"), AppTheme::body(AppTheme::muted, 12, 700)));
    // Tapping the date card starts the picker coroutine; spawn ties it to this screen.
    auto* dateField = new CardSurface([this] { spawn(this, pickRegDate()); });
    dateField->setObjectName(QStringLiteral("regDate"));
    dateField->setAccessibleName(QStringLiteral("Registration date"));
    dateField->setColors(Qt::white, AppTheme::line);
    dateField->setRadius(12);
    auto* dateRow = new QHBoxLayout(dateField);
    dateRow->setContentsMargins(14, 4, 6, 4);
    m_regDateText = new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 600));
    m_regDateText->setObjectName(QStringLiteral("regDateText"));
    m_regDateText->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(m_regDateText, 1);
    m_regDateIcon = new QLabel;
    m_regDateIcon->setPixmap(
        AppIcons::pixmap(Glyph::CalendarToday, AppTheme::text(AppTheme::muted), 20, 2.0));
    m_regDateIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateRow->addWidget(m_regDateIcon);
    // Clearing sets the date to none, and refreshRegDate then swaps the clear button back for the
    // calendar icon.
    m_regDateClear = new IconButton(Glyph::Close, QStringLiteral("Clear registration date"),
                                    [this] { setRegDate(std::nullopt); });
    m_regDateClear->setObjectName(QStringLiteral("clearRegDate"));
    dateRow->addWidget(m_regDateClear);
    dateField->setMinimumHeight(48);
    column->addWidget(dateField);

    column->addWidget(new BillingSectionLabel(QStringLiteral("GST")));
    m_gstin = field(QStringLiteral("GSTIN"), QStringLiteral("shopGstin"), Qt::ImhUppercaseOnly);
    gstinInput(m_gstin->lineEdit());
    m_gstin->setValidator([](const QString& text) -> std::optional<QString> {
        // The GSTIN is normalised before the check, and an empty entry is allowed.
        const QString gstin = Gstin::normalize(text);
        if (!gstin.isEmpty() && !Gstin::isValid(gstin))
            return QStringLiteral("Not a valid GSTIN - check it");
        return std::nullopt;
    });
    // Each edit of the GSTIN may move the state choice to the code that the GSTIN carries.
    connect(m_gstin, &LabeledField::textChanged, this, &ShopSettingsScreen::onGstin);
    column->addWidget(m_gstin);
    m_state = new ChoiceField(QStringLiteral("State"), [this](const QVariant& value) {
        // The "Not set" item carries a null QVariant, which maps to no state code.
        m_stateCode = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    });
    m_state->box()->setObjectName(QStringLiteral("shopState"));
    column->addWidget(m_state);
    m_stateError = new PlainLabel({}, AppTheme::body(AppTheme::danger, 12, 600));
    m_stateError->setObjectName(QStringLiteral("stateError"));
    m_stateError->hide();
    column->addWidget(m_stateError);
    m_rate = new ChoiceField(QStringLiteral("GST rate for medicines without one"),
                             [this](const QVariant& value) { m_rateBp = value.toLongLong(); });
    m_rate->box()->setObjectName(QStringLiteral("defaultRate"));
    column->addWidget(m_rate);
    column->addWidget(helpLine(QStringLiteral("Set a rate on a medicine to override this")));

    column->addWidget(new BillingSectionLabel(QStringLiteral("Invoice numbers")));
    m_prefix = field(QStringLiteral("Invoice prefix"), QStringLiteral("invoicePrefix"), Qt::ImhUppercaseOnly);
    m_prefix->lineEdit()->setPlaceholderText(QStringLiteral("INV"));
    // Only ASCII letters and digits are accepted in the prefix, at most 3 of them.
    InputFilter::install(
        m_prefix->lineEdit(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }, 3);
    connect(m_prefix, &LabeledField::textChanged, this, &ShopSettingsScreen::refreshPrefixLine);
    column->addWidget(m_prefix);
    m_prefixLine = helpLine({});
    m_prefixLine->setObjectName(QStringLiteral("prefixExample"));
    column->addWidget(m_prefixLine);

    column->addSpacing(8);
    m_saveButton = new PrimaryButton(
        QStringLiteral("Save"), [this] { spawn(this, save()); }, std::nullopt, true);
    m_saveButton->setObjectName(QStringLiteral("saveShop"));
    column->addWidget(m_saveButton);
    column->addStretch(1);

    // The initial selections come from m_stateCode and m_rateBp before any profile has loaded.
    renewStateField();
    QList<ChoiceField::Item> rates;
    for (const int bp : kRates)
        rates.append({QString::number(bp / 100) + QLatin1Char('%'), qint64(bp)});
    m_rate->setItems(rates, m_rateBp);
    refreshPrefixLine();
    refreshRegDate();
    scroll->setWidget(page);
    return scroll;
}

void ShopSettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_started makes the load run only on the first show, so returning to the screen does not
    // refetch.
    if (m_started)
        return;
    m_started = true;
    // Right after the first frame.
    QTimer::singleShot(0, this, [this] { spawn(this, load()); });
}

void ShopSettingsScreen::showBody() {
    // Any earlier notice is removed and deleted, so every failure shows a fresh notice with its
    // own message.
    if (m_notice) {
        m_pages->removeWidget(m_notice);
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    // Loading takes precedence over a stored failure, and a failure over the form.
    if (m_loading) {
        m_pages->setCurrentWidget(m_progress);
    } else if (m_failure) {
        // A status of 0 is passed as its own flag; save treats the same status as having no
        // internet.
        m_notice = new BillingOfflineNotice([this] { spawn(this, load()); }, m_failure->status == 0,
                                            m_failure->message);
        m_pages->addWidget(m_notice);
        m_pages->setCurrentWidget(m_notice);
    } else {
        m_pages->setCurrentWidget(m_formPage);
    }
    // The form's first field, or "Try again".
    Navigator::contentArrived(this);
}

QCoro::Task<> ShopSettingsScreen::load() {
    QPointer<ShopSettingsScreen> self(this);
    // When logged out, nothing is fetched and the page stays as it was.
    if (!m_auth.isLoggedIn())
        co_return;
    m_loading = true;
    showBody();
    ApiOutcome<ShopProfile> answer = co_await m_api.shop();
    // The screen may be destroyed while the request is pending; the QPointer ends the coroutine
    // without touching freed members.
    if (!self)
        co_return;
    m_loading = false;
    // On success the stored failure is cleared and the form filled; otherwise the outcome is kept
    // for the notice.
    if (answer.value) {
        m_failure.reset();
        fill(*answer.value);
    } else {
        m_failure = std::move(answer);
    }
    showBody();
}

// Copies a profile into the form; optional fields missing from the profile become empty text.
void ShopSettingsScreen::fill(const ShopProfile& profile) {
    m_name->setText(profile.name);
    m_legalName->setText(profile.legalName.value_or(QString()));
    m_address->setText(profile.address.value_or(QString()));
    m_phone->setText(profile.phone.value_or(QString()));
    m_email->setText(profile.email.value_or(QString()));
    m_drugLicence->setText(profile.drugLicenseNo.value_or(QString()));
    m_fssai->setText(profile.fssaiNo.value_or(QString()));
    m_pharmacist->setText(profile.pharmacistName.value_or(QString()));
    m_qualification->setText(profile.pharmacistQualification.value_or(QString()));
    m_regNo->setText(profile.pharmacistRegNo.value_or(QString()));
    m_prefix->setText(profile.invoicePrefix.value_or(QString()));
    // The GSTIN first: a valid one sets the state code, which the profile's own code then replaces.
    m_gstin->setText(profile.gstin.value_or(QString()));
    m_stateCode = profile.stateCode;
    // Rebuilding the state list selects the profile's code, or "Not set" when it has none.
    renewStateField();
    m_regDate =
        profile.pharmacistRegDate ? std::optional<QDate>(profile.pharmacistRegDate->date()) : std::nullopt;
    refreshRegDate();
    m_rateBp = profile.defaultGstRateBp;
    const QVariant rate(m_rateBp);
    // A rate that is not in kRates makes findData return -1, so the box shows no choice while
    // m_rateBp keeps the profile's value.
    m_rate->box()->setCurrentIndex(m_rate->box()->findData(rate));
}

// Only a valid GSTIN changes the state: its first two characters become the code, so a GSTIN
// starting "27" selects code "27".
void ShopSettingsScreen::onGstin(const QString& text) {
    const QString gstin = Gstin::normalize(text);
    if (!Gstin::isValid(gstin))
        return;
    m_stateCode = gstin.left(2);
    renewStateField();
}

void ShopSettingsScreen::renewStateField() {
    // "Not set" always comes first with a null value, followed by each code as "code - name"; the
    // current m_stateCode is then reselected.
    QList<ChoiceField::Item> items{{QStringLiteral("Not set"), QVariant()}};
    for (const auto& [code, name] : GstStates::names())
        items.append({code + QStringLiteral(" - ") + name, code});
    m_state->setItems(items, m_stateCode ? QVariant(*m_stateCode) : QVariant());
}

void ShopSettingsScreen::refreshPrefixLine() {
    // The example uses the typed prefix in upper case, or "INV" when empty, followed by the
    // financial year of today's date.
    QString prefix = m_prefix->text().trimmed().toUpper();
    if (prefix.isEmpty())
        prefix = QStringLiteral("INV");
    const QString series = prefix + QLatin1Char('/') + GstMath::financialYear(m_clock.today());
    m_prefixLine->setText(
        QStringLiteral("Bills are numbered %1/000001, %1/000002, ... starting again each April.")
            .arg(series));
}

void ShopSettingsScreen::setRegDate(std::optional<QDate> date) {
    m_regDate = date;
    refreshRegDate();
}

void ShopSettingsScreen::refreshRegDate() {
    // The C locale keeps month names the same on every system.
    m_regDateText->setText(m_regDate ? QLocale::c().toString(*m_regDate, QStringLiteral("dd MMM yyyy"))
                                     : QStringLiteral("Not set"));
    // The calendar icon shows only while no date is set, and the clear button only while one is.
    m_regDateIcon->setVisible(!m_regDate);
    m_regDateClear->setVisible(m_regDate.has_value());
}

QCoro::Task<> ShopSettingsScreen::pickRegDate() {
    QPointer<ShopSettingsScreen> self(this);
    const QDate today = m_clock.today();
    // The picker opens on the current date, or on today, and allows dates from 1 January 1950 up
    // to today.
    const std::optional<QDate> picked = co_await pickDate(this, m_regDate.value_or(today), QDate(1950, 1, 1),
                                                          today, QStringLiteral("Registration date"));
    // A cancelled pick returns none and leaves the date as it was.
    if (self && picked)
        setRegDate(picked);
}

bool ShopSettingsScreen::validate() {
    // Runs the four field validators so that each can show its own message.
    bool ok = LabeledField::validateAll({m_name, m_email, m_fssai, m_gstin});
    const QString gstin = Gstin::normalize(m_gstin->text());
    // A mismatch needs a valid GSTIN and a chosen state whose code differs from the GSTIN's first
    // two characters; an unset state never conflicts.
    const bool mismatch = Gstin::isValid(gstin) && m_stateCode && *m_stateCode != gstin.left(2);
    m_stateError->setText(
        mismatch ? QStringLiteral("Must match the GSTIN (%1)").arg(GstStates::label(gstin.left(2)))
                 : QString());
    m_stateError->setVisible(mismatch);
    // Saving needs both the field checks and the state check to pass.
    return ok && !mismatch;
}

Json ShopSettingsScreen::formBody() const {
    Json body = Json::object();
    // The name is always sent as a trimmed string, since validate has already required it.
    body["name"] = m_name->text().trimmed().toStdString();
    body["legal_name"] = textOrNull(m_legalName->text());
    // The GSTIN is sent as typed after trimming; normalize is only applied for the checks.
    body["gstin"] = textOrNull(m_gstin->text());
    body["state_code"] = m_stateCode ? Json(m_stateCode->toStdString()) : Json(nullptr);
    body["address"] = textOrNull(m_address->text());
    body["phone"] = textOrNull(m_phone->text());
    body["drug_license_no"] = textOrNull(m_drugLicence->text());
    body["invoice_prefix"] = textOrNull(m_prefix->text());
    body["default_gst_rate_bp"] = m_rateBp;
    body["email"] = textOrNull(m_email->text());
    body["fssai_no"] = textOrNull(m_fssai->text());
    body["pharmacist_name"] = textOrNull(m_pharmacist->text());
    body["pharmacist_reg_no"] = textOrNull(m_regNo->text());
    body["pharmacist_reg_date"] =
        m_regDate ? Json(m_regDate->toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : Json(nullptr);
    body["pharmacist_qualification"] = textOrNull(m_qualification->text());
    return body;
}

QCoro::Task<> ShopSettingsScreen::save() {
    QPointer<ShopSettingsScreen> self(this);
    // m_saving is tested first, so a repeated tap during a save neither revalidates nor sends a
    // second request.
    if (m_saving || !validate() || !m_auth.isLoggedIn())
        co_return;
    m_saving = true;
    m_saveButton->setLabel(QStringLiteral("Saving…"));
    // Clearing the button's action makes taps do nothing until the answer arrives.
    m_saveButton->setOnPressed({});
    Json body = formBody();
    ApiOutcome<ShopProfile> answer = co_await m_api.updateShop(std::move(body));
    if (!self)
        co_return;
    m_saving = false;
    m_saveButton->setLabel(QStringLiteral("Save"));
    // The button is restored before the outcome is examined, so a failed save can be tried again.
    m_saveButton->setOnPressed([this] { spawn(this, save()); });
    MessageBars* bars = MessageBars::of(this);
    if (answer.value) {
        if (bars)
            bars->show(QStringLiteral("Invoice details saved"));
        // A successful save leaves the screen; the message is shown through MessageBars.
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this);
        co_return;
    }
    if (!bars)
        co_return;
    // Any current message is hidden first so the failure reason replaces it; status 0 counts as no
    // connection, otherwise the server's message or a general one is shown.
    bars->hideCurrent();
    bars->show(answer.status == 0 ? QStringLiteral("No internet - the details were not saved.")
                                  : answer.message.value_or(QStringLiteral("Could not save the details.")));
}
