/*
 * Lays out a section title that takes the spare width, with an optional tappable link pinned to
 * the right. The link exists only when `action` has text. The label and its handler are wrapped in
 * a TapTarget. The title's style is rebuilt from AppTheme on palette and parent changes.
 */
#include "presentation/widgets/SectionHeader.h"

#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>

SectionHeader::SectionHeader(const QString& title, const QString& action, std::function<void()> onAction,
                             QWidget* parent)
    : QWidget(parent)
    , m_title(new PlainLabel(title, AppTheme::display(AppTheme::ink, 17), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    // An empty action text adds no link at all, and then actionTarget() stays nullptr.
    if (!action.isEmpty()) {
        auto* link = new PlainLabel(action, AppTheme::body(AppTheme::brand, 13.5, 700));
        // The label is handed to the TapTarget together with the action text and handler; this
        // header becomes the target's parent.
        m_action = new TapTarget(action, std::move(onAction), link, false, std::nullopt,
                                 Qt::AlignRight | Qt::AlignVCenter, this);
        layout->addWidget(m_action, 0, Qt::AlignVCenter);
    }
}

void SectionHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both events can come with a changed theme context, so the title's style is taken from
    // AppTheme again; the link's label keeps the style it was given.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        m_title->setStyle(AppTheme::display(AppTheme::ink, 17));
}
