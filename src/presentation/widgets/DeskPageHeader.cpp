/*
 * Lays out a page header: title and subtitle stacked and elided on the left, then the given action
 * widgets after them. applyColours sets both labels' styles from AppTheme. It runs at construction
 * and again on palette or parent changes.
 */
#include "presentation/widgets/DeskPageHeader.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

DeskPageHeader::DeskPageHeader(const QString& title, const QString& subtitle, const QList<QWidget*>& actions,
                               QWidget* parent)
    : QWidget(parent)
    , m_title(new PlainLabel(title, {}, this))
    , m_subtitle(new PlainLabel(subtitle, {}, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title->setElided(true);
    m_subtitle->setElided(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // Stretch 1 gives the texts all spare width, while each action keeps its own size.
    row->addLayout(texts, 1);
    for (QWidget* action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
    applyColours();
}

void DeskPageHeader::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

void DeskPageHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both labels' styles are rebuilt after a palette change or a move to another parent.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColours();
}

void DeskPageHeader::applyColours() {
    TextStyle title = AppTheme::display(AppTheme::ink, 26);
    // The 26 px title's letters are drawn 0.4 px closer together.
    title.font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_title->setStyle(title);
    m_subtitle->setStyle(AppTheme::body(AppTheme::muted, 14, 600));
}
