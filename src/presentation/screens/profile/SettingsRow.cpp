/*
 * Builds one settings line as a clickable button. The private constructor lays out the icon tile,
 * the title and a hidden note. The public constructor adds a value label and a chevron for a tap
 * action, while withSwitch adds a toggle switch instead. A click on the line either clicks the
 * switch, which runs the toggle action through the switch's own clicked signal, or runs the tap
 * action. setUnavailable disables the line and shows a reason, and paintEvent draws a rounded
 * highlight only while the line is hovered or pressed.
 */
#include "presentation/screens/profile/SettingsRow.h"

#include "presentation/screens/profile/ToggleSwitch.h"
#include "presentation/widgets/IconTile.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The highlight of a hovered or pressed row: inset from the card's edge, with rounded corners.
constexpr qreal kHighlightInset = 6;
constexpr qreal kHighlightRadius = 12;
// The floor of the row's height, used by setMinimumHeight and by both size hints.
constexpr int kMinHeight = 58;

// The icon's tile: the brand green at 9 % over the card.
const QColor kTileFill = QColor::fromRgbF(0.0f, 112 / 255.0f, 86 / 255.0f, 0.09f);

} // namespace

SettingsRow::SettingsRow(Glyph glyph, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new PlainLabel(title, AppTheme::body(AppTheme::ink, 15, 600)))
    , m_note(new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500))) {
    setAttribute(Qt::WA_Hover);
    // A button's height is fixed by default; a wrapped reason needs it to follow the width.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(kMinHeight);
    setCursor(Qt::PointingHandCursor);
    // Focus comes only from the keyboard, so a mouse click on a row does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, kHighlightRadius);
    setAccessibleName(title);
    setText(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 14, 10);
    layout->setSpacing(14);
    layout->addWidget(new IconTile(glyph, 36, 20, 10, kTileFill));
    m_title->setElided(true);
    m_title->setMinimumWidth(60);
    m_note->setObjectName(QStringLiteral("rowNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    // The text column gets stretch 3 and the tap constructor's value label gets 2, so with both
    // present spare width splits 3:2 between title and value.
    layout->addLayout(texts, 3);
    // Clicking the switch, rather than setting its state, emits the switch's clicked signal, so
    // the toggle action connected in withSwitch runs once. A row with neither a switch nor a tap
    // action does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_switch)
            m_switch->click();
        else if (m_onTap)
            m_onTap();
    });
}

SettingsRow::SettingsRow(Glyph glyph, const QString& title, std::function<void()> onTap, QWidget* parent)
    : SettingsRow(glyph, title, parent) {
    m_onTap = std::move(onTap);
    // The delegated constructor installed a QHBoxLayout on this widget, so the cast holds.
    auto* row = static_cast<QHBoxLayout*>(layout());
    m_value = new PlainLabel({}, AppTheme::body(AppTheme::muted, 14, 500));
    m_value->setElided(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setObjectName(QStringLiteral("rowValue"));
    // Stays hidden until setValue gets a non-empty text.
    m_value->hide();
    row->addWidget(m_value, 2);
    auto* chevron = new QLabel;
    chevron->setPixmap(AppIcons::pixmap(Glyph::ChevronRight, AppTheme::text(AppTheme::muted), 22, 2.0));
    chevron->setFixedSize(22, 22);
    row->addWidget(chevron);
}

SettingsRow* SettingsRow::withSwitch(Glyph glyph, const QString& title, bool on,
                                     std::function<void(bool)> onToggle) {
    // Casting nullptr to a widget pointer selects the private constructor, so this row gets no tap
    // action, value label or chevron.
    auto* row = new SettingsRow(glyph, title, static_cast<QWidget*>(nullptr));
    row->m_onToggle = std::move(onToggle);
    row->m_switch = new ToggleSwitch;
    row->m_switch->setObjectName(QStringLiteral("rowSwitch"));
    row->m_switch->setAccessibleName(title);
    row->m_switch->setChecked(on);
    static_cast<QHBoxLayout*>(row->layout())->addStretch(0);
    row->layout()->addWidget(row->m_switch);
    // The action is tied to the switch's clicked signal only, so the setChecked calls in
    // setSwitchOn and setUnavailable change what shows without running it.
    connect(row->m_switch, &QAbstractButton::clicked, row, [row](bool checked) {
        if (row->m_onToggle)
            row->m_onToggle(checked);
    });
    return row;
}

QString SettingsRow::title() const {
    return m_title->text();
}

QString SettingsRow::value() const {
    return m_value ? m_value->text() : QString();
}

void SettingsRow::setValue(const QString& value) {
    // Switch lines have no value label, so on them this does nothing.
    if (!m_value)
        return;
    m_value->setText(value);
    m_value->setVisible(!value.isEmpty());
    setAccessibleDescription(value);
}

void SettingsRow::setSwitchOn(bool on) {
    if (m_switch && m_switch->isChecked() != on)
        m_switch->setChecked(on);
}

void SettingsRow::setUnavailable(const QString& reason) {
    const bool unavailable = !reason.isEmpty();
    m_note->setText(reason);
    m_note->setVisible(unavailable);
    setAccessibleDescription(reason);
    // A disabled button emits no clicks and disables its child switch too, so neither the tap
    // action nor the toggle runs while a reason shows.
    setEnabled(!unavailable);
    setCursor(unavailable ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (m_switch) {
        m_switch->setCursor(unavailable ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // Only the unavailable case forces the switch off; clearing the reason leaves the switch
        // as it is for the caller to set.
        if (unavailable)
            m_switch->setChecked(false);
    }
}

QString SettingsRow::unavailableReason() const {
    return m_note->text();
}

QSize SettingsRow::sizeHint() const {
    // 320 is only a preferred width; the height is the layout's own, never below kMinHeight.
    return {320, qMax(kMinHeight, layout()->sizeHint().height())};
}

QSize SettingsRow::minimumSizeHint() const {
    return {200, kMinHeight};
}

void SettingsRow::paintEvent(QPaintEvent*) {
    // At rest nothing is painted and the card behind shows through.
    if (!(underMouse() || isDown()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor overlay = AppTheme::text(AppTheme::ink);
    // The overlay is the ink colour at alpha 0.06 while pressed, and 0.03 while only hovered.
    overlay.setAlphaF(isDown() ? 0.06f : 0.03f);
    // Inset and rounded, so the highlight of a first or last row stays inside the card's rounded corners.
    const QRectF box = QRectF(rect()).adjusted(kHighlightInset, 1.5, -kHighlightInset, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(overlay);
    p.drawRoundedRect(box, kHighlightRadius, kHighlightRadius);
}

void SettingsRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // Without this repaint the hover highlight would wait for some other repaint to appear or go.
    update();
}

void SettingsRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}
