/*
 * Edits the bill's customer inside a billing card. The card holds a header row that opens and
 * closes the detail fields, a row to choose or drop a customer account, and fields for name,
 * phone, GSTIN, place of supply and address. Each text field writes into BillCart's fields as it
 * changes, and the state choice writes the chosen code or none. refresh reads everything back from
 * the cart to set the header, the account row, the visibility of the details and the tax sentence.
 * The place-of-supply list is rebuilt only after renewState raises the generation; other refreshes
 * just rename its first, automatic entry.
 */
#include "presentation/screens/billing/CustomerSection.h"

#include "domain/GstStates.h"
#include "domain/Gstin.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/UpperCaseInput.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/ElidedButton.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "state/BillCart.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Icons are drawn at device pixel ratio 2 and let mouse events pass through, so taps on them reach
// the surrounding tap target.
QLabel* iconLabel(Glyph glyph, const QColor& colour) {
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::text(colour), 20, 2.0));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

// A text field of the section that writes its whole text, untrimmed, into the cart on every change.
LabeledField* cartField(BillCart& cart, const QString& label, const QString& objectName, int maxLength,
                        QString BillCartFields::*member, Qt::InputMethodHints keyboard = Qt::ImhNone,
                        int lines = 1) {
    auto* field = new LabeledField(label, QString(), keyboard, lines);
    field->editor()->setObjectName(objectName);
    if (field->lineEdit())
        field->lineEdit()->setMaxLength(maxLength);
    // The comparison skips the cart update when the cart already holds the same text. The text is
    // stored untrimmed; filled and headerText trim it when they read it.
    QObject::connect(field, &LabeledField::textChanged, field, [&cart, member](const QString& text) {
        if (cart.fields().*member != text)
            cart.update([&](BillCartFields& f) { f.*member = text; });
    });
    return field;
}

} // namespace

CustomerSection::CustomerSection(BillCart& cart, std::function<void()> onChooseParty, QWidget* parent)
    : QWidget(parent)
    , m_cart(cart)
    , m_onChooseParty(std::move(onChooseParty)) {
    setObjectName(QStringLiteral("customerSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new BillingSectionLabel(QStringLiteral("Customer")));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The header row, one tap target flipping the details.
    auto* headerFace = new QWidget;
    auto* headerRow = new QHBoxLayout(headerFace);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerRow->addWidget(iconLabel(Glyph::PersonOutline, AppTheme::muted));
    m_header = new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 600));
    m_header->setObjectName(QStringLiteral("customerHeader"));
    m_header->setElided(true);
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(m_header, 1);
    m_arrow = iconLabel(Glyph::ExpandMore, AppTheme::muted);
    headerRow->addWidget(m_arrow);
    // The whole header is one CardSurface. Its face is transparent for mouse events, so a tap
    // anywhere on the header toggles the details.
    auto* header = new CardSurface([this] { setDetailsOpen(!m_open); });
    header->setObjectName(QStringLiteral("customerToggle"));
    header->setColors(Qt::transparent, Qt::transparent);
    header->setRadius(10);
    header->setAccessibleName(QStringLiteral("Customer details"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 4, 0, 4);
    headerLayout->addWidget(headerFace);
    headerFace->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(header);

    auto* partyRow = new QWidget;
    buildPartyRow(partyRow);
    column->addWidget(partyRow);

    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("customerDetails"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 4, 0, 0);
    details->setSpacing(12);
    m_name = cartField(cart, QStringLiteral("Name"), QStringLiteral("customerName"), 100,
                       &BillCartFields::customerName);
    details->addWidget(m_name);
    m_phone = cartField(cart, QStringLiteral("Phone"), QStringLiteral("customerPhone"), 20,
                        &BillCartFields::customerPhone, Qt::ImhDialableCharactersOnly);
    details->addWidget(m_phone);
    auto* whatsApp = new PlainLabel(QStringLiteral("To send the bill on WhatsApp"),
                                    AppTheme::body(AppTheme::muted, 12, 500));
    whatsApp->setContentsMargins(2, 0, 0, 0);
    details->addWidget(whatsApp);
    m_gstin = cartField(cart, QStringLiteral("GSTIN (business customers)"), QStringLiteral("customerGstin"),
                        -1, &BillCartFields::customerGstin, Qt::ImhUppercaseOnly);
    gstinInput(m_gstin->lineEdit());
    // Only a complete 15-character GSTIN is judged; shorter text counts as still being typed and
    // shows no error.
    m_gstin->setValidator([](const QString& text) -> std::optional<QString> {
        const QString gstin = Gstin::normalize(text);
        if (gstin.size() == 15 && !Gstin::isValid(gstin))
            return QStringLiteral("Not a valid GSTIN - check it");
        return std::nullopt;
    });
    // Validation reruns on every change, so the error clears as soon as the text is corrected or
    // shortened.
    connect(m_gstin, &LabeledField::textChanged, this, [this] { m_gstin->validate(); });
    details->addWidget(m_gstin);
    // A null value is the automatic entry and stores no chosen state; any other value is a state
    // code.
    m_state = new ChoiceField(QStringLiteral("Place of supply (state)"), [this](const QVariant& value) {
        const std::optional<QString> code =
            value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
        m_cart.update([&](BillCartFields& f) { f.chosenStateCode = code; });
    });
    m_state->box()->setObjectName(QStringLiteral("placeOfSupply"));
    details->addWidget(m_state);
    m_address = cartField(cart, QStringLiteral("Address"), QStringLiteral("customerAddress"), 500,
                          &BillCartFields::customerAddress, Qt::ImhMultiLine, 3);
    // A notes box has no length limit of its own.
    connect(m_address->textEdit(), &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit* box = m_address->textEdit();
        // The text is cut to 500 characters and the cursor is put back at the end. The textChanged
        // this causes then finds 500 characters and stops.
        if (box->toPlainText().size() > 500) {
            box->setPlainText(box->toPlainText().left(500));
            box->moveCursor(QTextCursor::End);
        }
    });
    details->addWidget(m_address);
    m_taxLine = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 600));
    m_taxLine->setObjectName(QStringLiteral("taxLine"));
    m_taxLine->setWordWrap(true);
    details->addWidget(m_taxLine);
    column->addWidget(m_details);

    outer->addWidget(new BillingCard(body, QMargins(16, 10, 16, 14)));
    // renewState raises the generation so that refresh builds the place-of-supply list from the
    // cart's chosen code.
    renewState();
    refresh();
}

void CustomerSection::buildPartyRow(QWidget* row) {
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_chooseRow = new QWidget;
    auto* choose = new QHBoxLayout(m_chooseRow);
    choose->setContentsMargins(0, 0, 0, 0);
    m_choose = new ElidedButton;
    m_choose->setObjectName(QStringLiteral("chooseParty"));
    m_choose->setFlat(true);
    m_choose->setCursor(Qt::PointingHandCursor);
    m_choose->setIcon(AppIcons::icon(Glyph::Badge, AppTheme::text(AppTheme::brand), 18));
    m_choose->setFont(AppTheme::bodyFont(13.5, 700));
    // The long "needed" texts must not widen the checkout column: cut with "…" where it ends.
    m_choose->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_choose, &QPushButton::clicked, this, [this] { m_onChooseParty(); });
    choose->addWidget(m_choose, 1);
    layout->addWidget(m_chooseRow);

    m_linkedRow = new QWidget;
    m_linkedRow->setObjectName(QStringLiteral("linkedParty"));
    auto* linked = new QHBoxLayout(m_linkedRow);
    linked->setContentsMargins(0, 0, 0, 0);
    linked->setSpacing(8);
    linked->addWidget(iconLabel(Glyph::Badge, AppTheme::brand));
    m_partyName = new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 700));
    m_partyName->setObjectName(QStringLiteral("partyName"));
    m_partyName->setElided(true);
    linked->addWidget(m_partyName, 1);
    m_change = new QPushButton(QStringLiteral("Change"));
    m_change->setObjectName(QStringLiteral("changeParty"));
    m_change->setFlat(true);
    m_change->setCursor(Qt::PointingHandCursor);
    m_change->setFont(AppTheme::bodyFont(13.5, 700));
    connect(m_change, &QPushButton::clicked, this, [this] { m_onChooseParty(); });
    linked->addWidget(m_change);
    auto* remove = new IconButton(Glyph::Close, QStringLiteral("Remove customer account"),
                                  [this] { m_cart.setParty(std::nullopt); });
    remove->setObjectName(QStringLiteral("removeParty"));
    linked->addWidget(remove);
    layout->addWidget(m_linkedRow);
}

void CustomerSection::setDetailsOpen(bool open) {
    // Does nothing when the state already matches, so setting the same value again causes no
    // refresh.
    if (m_open == open)
        return;
    m_open = open;
    refresh();
}

// Copies the cart's four texts into the editors; the state choice is untouched here and is
// reselected only when refresh rebuilds the list.
void CustomerSection::fillFromCart() {
    const BillCartFields& f = m_cart.fields();
    m_name->setText(f.customerName);
    m_phone->setText(f.customerPhone);
    m_gstin->setText(f.customerGstin);
    m_address->setText(f.customerAddress);
}

// Empties the four editors, clears the GSTIN error, closes the details and has the state list
// rebuilt from the cart.
void CustomerSection::clear() {
    for (LabeledField* field : {m_name, m_phone, m_gstin, m_address})
        field->setText(QString());
    m_gstin->validate();
    m_open = false;
    renewState();
    refresh();
}

void CustomerSection::renewState() {
    // Raising the generation makes it differ from m_shownGeneration, so refresh rebuilds the state
    // list and selects the cart's chosen code.
    ++m_generation;
    refresh();
}

bool CustomerSection::filled() const {
    const BillCartFields& f = m_cart.fields();
    // Whitespace-only text does not count as filled.
    for (const QString* text : {&f.customerName, &f.customerPhone, &f.customerGstin, &f.customerAddress}) {
        if (!text->trimmed().isEmpty())
            return true;
    }
    return false;
}

QString CustomerSection::headerText() const {
    if (!filled())
        return QStringLiteral("Walk-in customer (optional details)");
    // With details present, the header is the trimmed name and phone joined by " · ", skipping
    // whichever is blank.
    QStringList parts;
    for (const QString& text :
         {m_cart.fields().customerName.trimmed(), m_cart.fields().customerPhone.trimmed()}) {
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" · "));
}

QString CustomerSection::automaticStateText() const {
    // A valid GSTIN names the state through its first two characters; otherwise the shop's state
    // is used when the shop has one.
    const QString gstin = Gstin::normalize(m_cart.fields().customerGstin);
    if (Gstin::isValid(gstin))
        return QStringLiteral("Customer's GSTIN state (%1)").arg(GstStates::label(gstin.left(2)));
    const std::optional<ShopProfile>& shop = m_cart.shop();
    if (shop && shop->stateCode && !shop->stateCode->isEmpty())
        return QStringLiteral("Same as shop (%1)").arg(GstStates::label(*shop->stateCode));
    return QStringLiteral("Same as shop");
}

void CustomerSection::refresh() {
    const BillCartFields& f = m_cart.fields();
    const bool isFilled = filled();
    m_header->setText(headerText());
    m_arrow->setPixmap(AppIcons::pixmap(m_open ? Glyph::ExpandLess : Glyph::ExpandMore,
                                        AppTheme::text(AppTheme::muted), 20, 2.0));

    const std::optional<Party>& party = m_cart.party();
    // When the account row changes under the focus (an account picked, its link removed), the focus
    // stays in the row, on the button now in the same place, rather than moving on down the column.
    QWidget* shownRow = party ? m_linkedRow : m_chooseRow;
    QWidget* hiddenRow = party ? m_chooseRow : m_linkedRow;
    QWidget* focused = QApplication::focusWidget();
    const bool keepFocus = focused && hiddenRow->isVisible() && hiddenRow->isAncestorOf(focused);
    // The new row is shown and focused before the old one is hidden. Hiding the row that holds
    // focus first would let Qt hand focus to the next widget down.
    shownRow->setVisible(true);
    if (keepFocus)
        (party ? static_cast<QWidget*>(m_change) : m_choose)->setFocus(Qt::OtherFocusReason);
    hiddenRow->setVisible(false);
    if (party) {
        m_partyName->setText(QStringLiteral("Account: ") + party->name);
    } else {
        // A positive balance makes the account required: the label mentions credit when payment is
        // on credit, turns red, and sets the "needed" property.
        const bool owed = m_cart.balance() > 0;
        const bool credit = f.paymentMode == PaymentMode::Credit;
        m_choose->setText(owed && credit ? QStringLiteral("Choose customer account (needed for credit)")
                          : owed         ? QStringLiteral("Choose customer account (needed for the balance)")
                                         : QStringLiteral("Choose customer account"));
        m_choose->setProperty("needed", owed);
        m_choose->setStyleSheet(
            owed ? QStringLiteral("color: %1; text-align: left;").arg(AppTheme::danger.name())
                 : QStringLiteral("color: palette(link); text-align: left;"));
    }

    // The details stay visible whenever any of the four texts is filled, whatever m_open says;
    // closing them hides only empty details.
    m_details->setVisible(m_open || isFilled);

    // Rebuilding resets the selection from the cart, so it happens only after renewState. Other
    // refreshes only rename the automatic entry, whose text follows the GSTIN and the shop's
    // state.
    if (m_shownGeneration != m_generation) {
        m_shownGeneration = m_generation;
        QList<ChoiceField::Item> items{{automaticStateText(), QVariant()}};
        for (const auto& [code, name] : GstStates::names())
            items.append({code + QStringLiteral(" - ") + name, code});
        m_state->setItems(items, f.chosenStateCode ? QVariant(*f.chosenStateCode) : QVariant());
    } else if (m_state->box()->count() > 0) {
        m_state->box()->setItemText(0, automaticStateText());
    }

    const std::optional<QString> place = m_cart.placeOfSupply();
    const std::optional<ShopProfile>& shop = m_cart.shop();
    const bool shopState = shop && shop->stateCode && !shop->stateCode->isEmpty();
    // The sentence appears only when both the place of supply and the shop's state are known,
    // since choosing between inter-state and intra-state needs both.
    if (place && !place->isEmpty() && shopState) {
        m_taxLine->setText(m_cart.isInterState()
                               ? QStringLiteral("Inter-state sale to %1: IGST").arg(GstStates::label(*place))
                               : QStringLiteral("Sale within %1: CGST + SGST").arg(GstStates::label(*place)));
        m_taxLine->show();
    } else {
        m_taxLine->hide();
    }
}
