/*
 * A form that creates or edits one party and saves it through the accounting API. The constructor
 * builds the widgets with buildForm, fills them from the edited party or the given starting
 * values, and derives the opening-balance side. Each field's validator checks its own rule first
 * and then shows any message kept in m_serverErrors for its server key. save validates, builds the
 * body with requestBody and awaits the API; it closes the route on success, or stores the server's
 * field errors and validates again so they appear.
 */
#include "presentation/screens/accounts/PartyFormScreen.h"

#include "core/Inr.h"
#include "core/Rupees.h"
#include "core/Spawn.h"
#include "domain/GstStates.h"
#include "domain/Gstin.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/PartyPickRequest.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/UpperCaseInput.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/RupeeInput.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The trimmed text, or null when that is empty.
Json partyText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
}

// A maxLength of zero or less sets no limit; the opening amount passes -1.
LabeledField* partyField(const QString& label, const char* objectName, int maxLength,
                         Qt::InputMethodHints keyboard = Qt::ImhNone, int lines = 1) {
    auto* f = new LabeledField(label, QString(), keyboard, lines);
    f->editor()->setObjectName(QString::fromLatin1(objectName));
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    return f;
}

// A JSON value of a field-error list as text: a text as it stands, anything else as JSON.
QString serverErrorText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// The server's field errors of a refused save, each field's first message; empty without any.
QHash<QString, QString> fieldErrorsOf(const std::optional<Json>& body) {
    QHash<QString, QString> errors;
    if (!body || !body->is_object())
        return errors;
    const auto it = body->find("errors");
    if (it == body->end() || !it->is_object())
        return errors;
    for (const auto& [key, value] : it->items()) {
        // An empty array has no first message, so the array itself is kept and shown as its JSON
        // text.
        const Json& first = value.is_array() && !value.empty() ? value.front() : value;
        errors.insert(QString::fromStdString(key), serverErrorText(first));
    }
    return errors;
}

} // namespace

PartyFormScreen::PartyFormScreen(std::optional<Party> party, PartyType type, std::optional<QString> name,
                                 std::optional<QString> phone, std::optional<QString> gstin,
                                 AccountingApi& api, AuthService& auth, QWidget* parent)
    : QWidget(parent)
    , m_party(std::move(party))
    , m_api(api)
    , m_auth(auth)
    , m_type(m_party ? m_party->type : type)
    , m_newId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("partyFormScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(isEditing() ? QStringLiteral("Edit party") : QStringLiteral("New party")));
    layout->addWidget(buildForm(), 1);

    const qint64 opening = m_party ? m_party->openingBalancePaise : 0;
    m_theyOwe = opening != 0 ? opening > 0 : m_type != PartyType::Supplier;
    // The party's own value wins, then the given value, then empty text. This also applies when
    // editing, so a party with no phone of its own takes the given phone.
    const auto start = [](const std::optional<QString>& own, const std::optional<QString>& given) {
        return own.value_or(given.value_or(QString()));
    };
    m_name->setText(m_party ? m_party->name : name.value_or(QString()));
    m_phone->setText(start(m_party ? m_party->phone : std::nullopt, phone));
    m_gstin->setText(start(m_party ? m_party->gstin : std::nullopt, gstin));
    if (m_party) {
        m_address->setText(m_party->address.value_or(QString()));
        m_notes->setText(m_party->notes.value_or(QString()));
        m_state = m_party->stateCode;
        if (opening != 0)
            m_opening->setText(Inr::format(qAbs(opening), false).remove(QLatin1Char(',')));
    }
    // The first item's null value stands for no state. m_state is set just above so that the
    // party's state is the one preselected.
    QList<ChoiceField::Item> states{{QStringLiteral("Not set (same as shop)"), QVariant()}};
    for (const auto& [code, stateName] : GstStates::names())
        states.append({code + QStringLiteral(" - ") + stateName, code});
    m_stateField->setItems(states, m_state ? QVariant(*m_state) : QVariant());
    // The starting GSTIN is not judged: that begins with the user's first change.
    refreshGstin();
    connect(m_gstin, &LabeledField::textChanged, this, [this] {
        m_gstin->validate();
        refreshGstin();
    });
    refreshPills();
    setFocusProxy(m_name);
}

QWidget* PartyFormScreen::buildForm() {
    const ScrollingColumn body = ScrollingColumn::make(760, QMargins(20, 8, 20, 32));
    body.scroll->setObjectName(QStringLiteral("partyForm"));
    QVBoxLayout* column = body.column;

    column->addWidget(new BillingSectionLabel(QStringLiteral("Type")));
    auto* types = new QHBoxLayout;
    types->setSpacing(8);
    // The pills are added in PartyType::values() order; refreshPills relies on that order to match
    // each pill to its type.
    for (const PartyType t : PartyType::values()) {
        auto* pill = new AccountsPill(t.label(), false, [this, t] { setType(t); });
        pill->setObjectName(QStringLiteral("type ") + t.name());
        m_typePills.append(pill);
        types->addWidget(pill, 1);
    }
    column->addLayout(types);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Details")));
    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_name = partyField(QStringLiteral("Name"), "partyName", 100);
    m_name->setValidator([this](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Enter a name");
        // Each validator returns its own message first. Only when the text passes does it fall
        // back to the server's message for its key.
        return serverError("name");
    });
    fields->addWidget(m_name);
    m_phone = partyField(QStringLiteral("Phone (optional)"), "partyPhone", 20, Qt::ImhDialableCharactersOnly);
    m_phone->setValidator([this](const QString& text) -> std::optional<QString> {
        // Between 6 and 20 characters, each a digit, "+", "-", whitespace or a parenthesis: "+91
        // 98765" passes, "12345" is too short. Empty text passes because the field is optional.
        static const QRegularExpression phone(QStringLiteral("^[0-9+\\-\\s()]{6,20}$"));
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !phone.match(trimmed).hasMatch())
            return QStringLiteral("Not a valid phone number");
        return serverError("phone");
    });
    fields->addWidget(m_phone);
    m_gstin = partyField(QStringLiteral("GSTIN (optional)"), "partyGstin", 15);
    gstinInput(m_gstin->lineEdit());
    m_gstin->setValidator([this](const QString& text) -> std::optional<QString> {
        // The text is normalized before it is checked, and an empty GSTIN passes.
        const QString gstin = Gstin::normalize(text);
        if (!gstin.isEmpty() && !Gstin::isValid(gstin))
            return QStringLiteral("Not a valid GSTIN - check it");
        return serverError("gstin");
    });
    fields->addWidget(m_gstin);
    // Shows the state read from a complete GSTIN; refreshGstin shows it in place of the state
    // picker.
    m_stateLine = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 600));
    m_stateLine->setObjectName(QStringLiteral("gstinState"));
    fields->addWidget(m_stateLine);
    m_stateBox = new QWidget;
    auto* stateColumn = new QVBoxLayout(m_stateBox);
    stateColumn->setContentsMargins(0, 0, 0, 0);
    stateColumn->setSpacing(6);
    m_stateField = new ChoiceField(QStringLiteral("State (optional)"), [this](const QVariant& value) {
        // The "Not set" item's null value clears the choice.
        m_state = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    });
    m_stateField->box()->setObjectName(QStringLiteral("partyState"));
    stateColumn->addWidget(m_stateField);
    // Shows only the server's "state_code" message, which validate sets; the picker has no rule of
    // its own.
    m_stateError = new PlainLabel({}, AppTheme::body(AppTheme::danger, 12, 600));
    m_stateError->setObjectName(QStringLiteral("stateError"));
    m_stateError->setWordWrap(true);
    m_stateError->hide();
    stateColumn->addWidget(m_stateError);
    fields->addWidget(m_stateBox);
    m_address = partyField(QStringLiteral("Address (optional)"), "partyAddress", 500, Qt::ImhMultiLine, 3);
    fields->addWidget(m_address);
    column->addLayout(fields);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Opening balance")));
    m_opening = partyField(QStringLiteral("Amount (₹)"), "openingAmount", -1);
    m_opening->lineEdit()->setPlaceholderText(QStringLiteral("0.00"));
    rupeeInput(m_opening->lineEdit());
    m_opening->setValidator([this](const QString& text) -> std::optional<QString> {
        if (!text.trimmed().isEmpty() && !parseRupees(text))
            return QStringLiteral("Enter an amount");
        return serverError("opening_balance_paise");
    });
    column->addWidget(m_opening);
    column->addSpacing(10);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(8);
    m_theyOwePill = new AccountsPill(QStringLiteral("They owe me"), true, [this] {
        // Once a side is picked by hand, setType no longer moves it.
        m_directionChosen = true;
        setTheyOwe(true);
    });
    m_theyOwePill->setObjectName(QStringLiteral("theyOwe"));
    m_iOwePill = new AccountsPill(QStringLiteral("I owe them"), false, [this] {
        m_directionChosen = true;
        setTheyOwe(false);
    });
    m_iOwePill->setObjectName(QStringLiteral("iOwe"));
    sides->addWidget(m_theyOwePill, 1);
    sides->addWidget(m_iOwePill, 1);
    column->addLayout(sides);
    column->addSpacing(6);
    auto* note = new PlainLabel(QStringLiteral("What was due before you started using Quillora."),
                                AppTheme::body(AppTheme::muted, 12, 500));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(14);
    m_notes = partyField(QStringLiteral("Notes (optional)"), "partyNotes", 2000, Qt::ImhMultiLine, 4);
    column->addWidget(m_notes);
    column->addSpacing(20);
    m_saveButton = new PrimaryButton(
        QStringLiteral("Save"), [this] { spawn(this, save()); }, std::nullopt, true);
    m_saveButton->setObjectName(QStringLiteral("saveParty"));
    column->addWidget(m_saveButton);
    column->addStretch(1);
    return body.scroll;
}

QString PartyFormScreen::gstinValue() const {
    return Gstin::normalize(m_gstin->text());
}

bool PartyFormScreen::gstinComplete() const {
    const QString gstin = gstinValue();
    // The GSTIN must be exactly 15 characters and valid before its state is shown.
    return gstin.size() == 15 && Gstin::isValid(gstin);
}

void PartyFormScreen::refreshGstin() {
    const bool complete = gstinComplete();
    // The state label is looked up from the GSTIN's first two characters.
    m_stateLine->setText(complete ? QStringLiteral("State: ") + GstStates::label(gstinValue().left(2))
                                  : QString());
    m_stateLine->setVisible(complete);
    m_stateBox->setVisible(!complete);
}

void PartyFormScreen::setType(PartyType type) {
    m_type = type;
    // Only a new party whose side the user has not picked follows its type; an edited party keeps
    // the side from its stored balance.
    if (!isEditing() && !m_directionChosen)
        m_theyOwe = type != PartyType::Supplier;
    refreshPills();
}

void PartyFormScreen::setTheyOwe(bool theyOwe) {
    m_theyOwe = theyOwe;
    refreshPills();
}

void PartyFormScreen::refreshPills() {
    for (qsizetype i = 0; i < m_typePills.size(); ++i)
        m_typePills.at(i)->setSelected(PartyType::values().at(size_t(i)) == m_type);
    m_theyOwePill->setSelected(m_theyOwe);
    m_iOwePill->setSelected(!m_theyOwe);
}

std::optional<QString> PartyFormScreen::serverError(const char* key) const {
    const auto it = m_serverErrors.constFind(QString::fromLatin1(key));
    if (it == m_serverErrors.constEnd())
        return std::nullopt;
    return *it;
}

bool PartyFormScreen::validate() {
    // Address and notes have no rules, so only these four fields are checked.
    const bool fieldsPass = LabeledField::validateAll({m_name, m_phone, m_gstin, m_opening});
    const std::optional<QString> stateError = serverError("state_code");
    // The state error comes only from the server, so it is cleared and hidden whenever the last
    // save left none.
    m_stateError->setText(stateError.value_or(QString()));
    m_stateError->setVisible(stateError.has_value());
    return fieldsPass && !stateError;
}

Json PartyFormScreen::requestBody() const {
    const QString gstin = gstinValue();
    // When a GSTIN is entered, the state sent is the one read from it, or null if none can be
    // read, and the picked state is ignored. Only without a GSTIN is the picked state sent.
    Json stateCode(nullptr);
    if (!gstin.isEmpty()) {
        if (const std::optional<QString> state = Gstin::stateOf(gstin))
            stateCode = state->toStdString();
    } else if (m_state) {
        stateCode = m_state->toStdString();
    }
    const qint64 amount = parseRupees(m_opening->text()).value_or(0);
    Json body = Json::object();
    if (!isEditing())
        body["id"] = m_newId.toStdString();
    body["type"] = m_type.name().toStdString();
    body["name"] = m_name->text().trimmed().toStdString();
    body["phone"] = partyText(m_phone->text());
    body["gstin"] = gstin.isEmpty() ? Json(nullptr) : Json(gstin.toStdString());
    body["state_code"] = stateCode;
    body["address"] = partyText(m_address->text());
    body["opening_balance_paise"] = m_theyOwe ? amount : -amount;
    body["notes"] = partyText(m_notes->text());
    return body;
}

void PartyFormScreen::setSaving(bool saving) {
    m_saving = saving;
    m_saveButton->setLabel(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    if (saving)
        m_saveButton->setOnPressed({});
    else
        m_saveButton->setOnPressed([this] { spawn(this, save()); });
}

QCoro::Task<> PartyFormScreen::save() {
    // A save that is already running turns away a second call.
    if (m_saving)
        co_return;
    // The previous save's server errors are dropped first, so they cannot fail this validation.
    m_serverErrors.clear();
    // When no user is signed in, nothing is sent and nothing is shown.
    if (!validate() || !m_auth.isLoggedIn())
        co_return;
    // The screen may be deleted while the request is awaited; self becomes null then, and no
    // member is touched afterwards.
    const QPointer<PartyFormScreen> self(this);
    Json body = requestBody();
    // A null id asks the API to create the party, and an existing id asks it to update that party.
    std::optional<QString> partyId = m_party ? std::optional<QString>(m_party->id) : std::nullopt;
    setSaving(true);
    DocResult<Party> result = co_await m_api.saveParty(std::move(body), std::move(partyId));
    if (!self)
        co_return;
    setSaving(false);
    if (result.value) {
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this, QVariant::fromValue(*result.value));
        co_return;
    }
    m_serverErrors = fieldErrorsOf(result.body);
    // Validating again puts each server message under its field, or under the state picker for
    // "state_code".
    if (!m_serverErrors.isEmpty())
        validate();
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        // A status of 0 means no answer came back, so the offline text is shown; otherwise the
        // server's message or a general failure.
        bars->show(result.status == 0
                       ? QStringLiteral("No internet - the party was not saved. Try again when online.")
                       : result.message.value_or(QStringLiteral("Could not save.")));
    }
}
