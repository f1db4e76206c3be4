#include "presentation/widgets/StatusPill.h"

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
    const QFontMetrics fm(font());
    const int textHeight = qCeil(font().pixelSize() * 1.1);
    return {fm.horizontalAdvance(m_text) + 16, qMax(textHeight, fm.height() - 2) + 8};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    const QRectF r = rect();
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
