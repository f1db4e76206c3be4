/*
 * Wraps any child widget in a button that takes every press, the keyboard focus and the accessible
 * name. The constructor lays the child into a zero-margin grid, makes it ignore the mouse and
 * focus, and routes clicked to the stored action. setOnTap ties the enabled state and the cursor
 * to whether an action exists. paintEvent draws the hover or press shade, either as a rounded
 * square or in the child's own shape once setHighlightRadius has set a radius.
 */
#include "presentation/widgets/TapTarget.h"

#include "presentation/widgets/PlainTip.h"
#include "theme/FocusRing.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TapTarget::TapTarget(const QString& label, std::function<void()> onTap, QWidget* child, bool showTooltip,
                     std::optional<bool> selected, Qt::Alignment alignment, QWidget* parent)
    : QAbstractButton(parent)
    , m_child(child) {
    // The button shows no text of its own. The label reaches only assistive technology and the
    // tooltip.
    setText(QString());
    setAccessibleName(label);
    if (showTooltip)
        setToolTip(plainTip(label));
    // Focus arrives by Tab only, so a mouse tap does not move keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        // The whole box is the button: the child never takes the press for itself.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_child->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_child, 0, 0, alignment);
    }
    // The button is checkable only when selected was given. Otherwise it stays a plain button
    // until setSelected is called.
    if (selected) {
        setCheckable(true);
        setChecked(*selected);
    }
    setOnTap(std::move(onTap));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // QAbstractButton toggles a checkable button before emitting clicked, so this flip undoes
        // that toggle. The check state then changes only through setSelected.
        if (isCheckable())
            setChecked(!isChecked()); // the caller decides the selection
        if (m_onTap)
            m_onTap();
    });
}

void TapTarget::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    // An empty action disables the button, which also keeps it out of the Tab chain and stops it
    // taking clicks.
    setEnabled(static_cast<bool>(m_onTap));
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TapTarget::setSelected(bool selected) {
    setCheckable(true);
    setChecked(selected);
}

QSize TapTarget::sizeHint() const {
    const QSize inner = m_child ? m_child->sizeHint() : QSize();
    // Example: a 30 x 20 child gives 48 x 48, and a 200 x 20 child gives 200 x 48.
    return inner.expandedTo(QSize(kMinSize, kMinSize));
}

QSize TapTarget::minimumSizeHint() const {
    const QSize inner = m_child ? m_child->minimumSizeHint() : QSize();
    return inner.expandedTo(QSize(kMinSize, kMinSize));
}

void TapTarget::setHighlightRadius(qreal radius) {
    m_highlightRadius = radius;
    // The focus ring goes round the child, which covers this box.
    if (m_child)
        FocusRing::setShape(this, radius, m_child);
    // Repaints at once, so a visible shade takes the new shape.
    update();
}

void TapTarget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hover = underMouse() && isEnabled();
    if (hover || isDown()) {
        QColor fill = palette().color(QPalette::WindowText);
        // The pressed shade is twice as strong as hover. It is tinted from the palette's text
        // colour, so it follows the palette.
        fill.setAlphaF(isDown() ? 0.10f : 0.05f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The default radius of -1 means no shape was set. The child's box is inset 0.75 px and
        // the radius is capped at half its height: radius 20 on a 28 px child becomes 13.25,
        // drawing a pill.
        if (m_highlightRadius >= 0 && m_child) {
            const QRectF shape = QRectF(m_child->geometry()).adjusted(0.75, 0.75, -0.75, -0.75);
            const qreal radius = qMin(m_highlightRadius, shape.height() / 2);
            p.drawRoundedRect(shape, radius, radius);
        } else {
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
    }
}
