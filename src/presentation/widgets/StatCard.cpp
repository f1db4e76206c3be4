/*
 * Builds a figure card as a vertical stack: a label, a large value and an optional sub-line,
 * pushed to the top by a stretch. Each line elides instead of widening the card. The accessible
 * name is kept as "label: value" whenever the value changes. The sub-line hides itself while its
 * text is empty.
 */
#include "presentation/widgets/StatCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

StatCard::StatCard(const QString& label, const QString& value, const QString& sub,
                   std::optional<QColor> subColor, std::function<void()> onTap, QWidget* parent)
    : CardSurface(std::move(onTap), parent)
    , m_label(new PlainLabel(label, AppTheme::body(AppTheme::muted, 12.5, 600), this))
    , m_value(new PlainLabel(value, AppTheme::display(AppTheme::ink, 25, {.height = 1.1}), this))
    , m_sub(new PlainLabel(QString(), {}, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(6);
    // Each line elides, so a long label or figure cannot force the card wider than its layout
    // slot.
    m_label->setElided(true);
    m_value->setElided(true);
    m_sub->setElided(true);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    layout->addWidget(m_sub);
    layout->addStretch(1);
    // setSub applies the sub-line's text, colour and visibility, the same path later updates take.
    setSub(sub, subColor);
    // A screen reader hears both parts, for example "Today: 1,200".
    setAccessibleName(label + QStringLiteral(": ") + value);
}

void StatCard::setValue(const QString& value) {
    m_value->setText(value);
    // Only the value changes here, so the label's current text is joined to it again to keep the
    // spoken name in step.
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

void StatCard::setSub(const QString& sub, std::optional<QColor> subColor) {
    m_sub->setText(sub);
    // Without a colour the sub-line falls back to muted, always at 12 px weight 700.
    m_sub->setStyle(AppTheme::body(subColor.value_or(AppTheme::muted), 12, 700));
    // An empty sub-line is hidden so the layout leaves no gap for it.
    m_sub->setVisible(!sub.isEmpty());
}

QString StatCard::value() const {
    return m_value->text();
}
