/*
 * Frames one child in a white card with the theme's line colour, radius 18 and a zero-spacing
 * column at the given or default inset.
 */
#include "presentation/screens/reports/ReportCard.h"

#include "theme/AppTheme.h"

#include <QVBoxLayout>

ReportCard::ReportCard(QWidget* child, std::optional<QMargins> inset, QWidget* parent)
    : CardSurface({}, parent)
    , m_child(child) {
    setColors(Qt::white, AppTheme::line);
    setRadius(18);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset.value_or(kDefaultInset));
    layout->setSpacing(0);
    layout->addWidget(child);
}
