/*
 * Builds a rounded white card with a top-aligned 20 px icon, or a spinner in its place while busy,
 * beside word-wrapped text that takes the remaining width.
 */
#include "presentation/screens/invoices/QueueBanner.h"

#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>

QueueBanner::QueueBanner(Glyph icon, const QString& text, const QColor& color, bool busy, QWidget* parent)
    : CardSurface({}, parent) {
    setColors(Qt::white, AppTheme::line);
    setRadius(14);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // When busy, the icon and colour arguments go unused and the spinner takes the brand colour.
    if (busy) {
        row->addWidget(new ProgressRing(20, AppTheme::brand), 0, Qt::AlignTop);
    } else {
        auto* glyph = new QLabel;
        // Drawn at pixel ratio 2.0 into a label fixed at 20 px.
        glyph->setPixmap(AppIcons::pixmap(icon, AppTheme::text(color), 20, 2.0));
        glyph->setFixedSize(20, 20);
        row->addWidget(glyph, 0, Qt::AlignTop);
    }
    m_text = new PlainLabel(text, AppTheme::body(AppTheme::ink, 14, 500));
    m_text->setObjectName(QStringLiteral("bannerText"));
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
}

QString QueueBanner::text() const {
    return m_text->text();
}
