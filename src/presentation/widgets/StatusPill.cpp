#include "presentation/widgets/StatusPill.h"

#include "presentation/widgets/TilePaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

StatusPill::StatusPill(const QString& text, const QColor& color, const QColor& background,
                       const QString& semanticsLabel, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_background(background)
    , m_semanticsLabel(semanticsLabel) {
    setFont(AppTheme::bodyFont(11, 700));
    setAccessibleName(semanticsLabel.isEmpty() ? text : semanticsLabel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StatusPill* StatusPill::inStock(const QString& text, QWidget* parent) {
    return new StatusPill(text, AppTheme::success, AppTheme::successTint, {}, parent);
}

StatusPill* StatusPill::danger(const QString& text, const QString& semanticsLabel, QWidget* parent) {
    return new StatusPill(text, AppTheme::danger, AppTheme::dangerTint, semanticsLabel, parent);
}

StatusPill* StatusPill::low(const QString& text, QWidget* parent) {
    const QString spoken = text == QLatin1String("Low") ? QStringLiteral("Low stock") : QString();
    return new StatusPill(text, AppTheme::warning, AppTheme::warningTint, spoken, parent);
}

QSize StatusPill::sizeHint() const {
    return TilePaint::pillSize(m_text);
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TilePaint::pill(p, QRectF(rect()), {m_text, m_color, m_background, m_semanticsLabel});
}
