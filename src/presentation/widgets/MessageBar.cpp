/*
 * Paints a rounded message bar with a soft shadow around a wrapping plain-text label and an action
 * button. The button hides when it has no label. Pressing it emits actionPressed. Tab movement out
 * of the bar is handed to the route layer that holds the top page.
 */
#include "presentation/widgets/MessageBar.h"

#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/RouteLayer.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

MessageBar::MessageBar(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_action(new QPushButton(this)) {
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 8, 8, 8);
    layout->setSpacing(12);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setMinimumHeight(32);
    AppTheme::body(Qt::white, 14, 700).applyTo(m_text);
    // The label has no name of its own; setMessage gives the text to the bar as its accessible
    // name.
    m_text->setAccessibleName(QString());
    layout->addWidget(m_text, 1);
    m_action->setProperty("kind", QStringLiteral("text"));
    m_action->setObjectName(QStringLiteral("messageBarAction"));
    m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(AppTheme::accent.name()));
    m_action->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    connect(m_action, &QPushButton::clicked, this, &MessageBar::actionPressed);
    setAccessibleDescription(QStringLiteral("Message"));
}

void MessageBar::setMessage(const QString& text, const QString& actionLabel) {
    m_text->setText(text);
    setAccessibleName(text);
    // Escaped so that a "&" in the label shows as written; the accessible name keeps the raw
    // label.
    m_action->setText(LiteralText::onButton(actionLabel));
    m_action->setAccessibleName(actionLabel);
    m_action->setVisible(!actionLabel.isEmpty());
}

QString MessageBar::text() const {
    return m_text->text();
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Three translucent passes, each smaller than the last, overlap into a shadow that is darkest
    // near the middle. For i = 3 the rect grows 1 px at each side and at the bottom. The bar is
    // inset 2 px at the sides and 4 px at the bottom, leaving that edge for the shadow.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(QRectF(rect()).adjusted(2 - i, 4 - i, i - 2, i - 2), 12 + i, 12 + i);
    }
    p.setBrush(AppTheme::deepNavy);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 0, -2, -4), 12, 12);
}

bool MessageBar::focusNextPrevChild(bool next) {
    const Navigator* nav = Navigator::of(this);
    // Walks up from the top page to its first RouteLayer, so Tab goes on round that route; without
    // a navigator or a layer, Qt's own order applies.
    for (QWidget* w = nav ? nav->topPage() : nullptr; w; w = w->parentWidget()) {
        if (auto* layer = qobject_cast<RouteLayer*>(w))
            return layer->focusNextPrevChild(next);
    }
    return QWidget::focusNextPrevChild(next);
}
