/*
 * Puts a heading row of at least 48 px above `child`, with the child inside `padding`, on a
 * DeskSurface.
 */
#include "presentation/widgets/DeskPanel.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

DeskPanel::DeskPanel(const QString& title, QWidget* child, const QMargins& padding, QWidget* parent)
    : DeskSurface(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = new PlainLabel(title, AppTheme::body(AppTheme::ink, 16, 800), this);
    // The heading's font is replaced by the 16 px display font, overriding the body font given in
    // its style.
    heading->setFont(AppTheme::display(AppTheme::ink, 16).font);
    heading->setMinimumHeight(48);
    heading->setContentsMargins(20, 0, 20, 0);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(heading);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(padding);
    body->addWidget(child);
    layout->addLayout(body);
    // The Maximum vertical policy keeps the panel from growing taller than its size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
