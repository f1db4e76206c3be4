/*
 * Draws a one- or two-line cell by hand: sizeHint measures each line in its own font, and
 * paintEvent draws them from the top, each elided to the widget's current width. The layout gets
 * the text's height but only a 16 px minimum width, so narrow columns cut the text instead of
 * widening.
 */
#include "presentation/widgets/DeskCell.h"

#include "theme/AppTheme.h"

#include <QPainter>

DeskCell::DeskCell(const QString& text, bool strong, const QString& sub, Qt::Alignment textAlign,
                   QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_sub(sub)
    , m_strong(strong)
    , m_align((textAlign & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft)
    , m_textFont(AppTheme::bodyFont(14, strong ? 700 : 600))
    , m_subFont(AppTheme::bodyFont(12, 600)) {
    // Screen readers hear both lines, joined by a comma when there is a sub line.
    setAccessibleName(sub.isEmpty() ? text : text + QStringLiteral(", ") + sub);
    // The height stays fixed at sizeHint's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DeskCell::sizeHint() const {
    const QFontMetrics tm(m_textFont);
    int w = tm.horizontalAdvance(m_text);
    int h = tm.height();
    if (!m_sub.isEmpty()) {
        const QFontMetrics sm(m_subFont);
        w = qMax(w, sm.horizontalAdvance(m_sub));
        h += 2 + sm.height();
    }
    // Two spare pixels keep fractional text advances from being elided at the hint's width.
    return {w + 2, h};
}

QSize DeskCell::minimumSizeHint() const {
    return {16, sizeHint().height()};
}

void DeskCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int flags = static_cast<int>(m_align | Qt::AlignTop | Qt::TextSingleLine);
    const QFontMetrics tm(m_textFont);
    p.setFont(m_textFont);
    p.setPen(m_strong ? AppTheme::ink : AppTheme::muted);
    const QRect first(0, 0, width(), tm.height());
    p.drawText(first, flags, tm.elidedText(m_text, Qt::ElideRight, width()));
    if (!m_sub.isEmpty()) {
        const QFontMetrics sm(m_subFont);
        p.setFont(m_subFont);
        p.setPen(AppTheme::muted);
        // first.bottom() + 1 is the first pixel below the first line; adding 2 matches the gap
        // sizeHint counts.
        p.drawText(QRect(0, first.bottom() + 1 + 2, width(), sm.height()), flags,
                   sm.elidedText(m_sub, Qt::ElideRight, width()));
    }
}
