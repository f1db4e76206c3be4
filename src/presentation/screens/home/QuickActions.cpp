/*
 * Builds a panel of clickable lines, one per Entry, in the order given. Each line shows an icon
 * tile, an elided title over an elided subtitle, and a chevron, and is wrapped in a TapTarget that
 * runs the entry's action. The lines are stacked with no spacing inside a DeskPanel titled "Quick
 * actions".
 */
#include "presentation/screens/home/QuickActions.h"

#include "presentation/widgets/DeskPanel.h"
#include "presentation/widgets/IconTile.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* actionLine(const QuickActions::Entry& entry) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(14);
    row->addWidget(new IconTile(entry.icon, 40, 21, 12, AppTheme::brandTint));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new PlainLabel(entry.title, AppTheme::body(AppTheme::ink, 14, 700));
    title->setElided(true);
    auto* subtitle = new PlainLabel(entry.subtitle, AppTheme::body(AppTheme::muted, 12.5, 500));
    subtitle->setElided(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(AppIcons::pixmap(Glyph::ChevronRight, AppTheme::text(AppTheme::muted), 20, 2.0));
    row->addWidget(chevron);
    // The TapTarget takes the entry's title as its label and the built line as its content.
    auto* target = new TapTarget(entry.title, entry.action, line, false, std::nullopt, Qt::Alignment());
    return target;
}

} // namespace

QuickActions::QuickActions(const QList<Entry>& entries, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("quickActions"));
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // An empty list gives the panel with no lines.
    for (const Entry& e : entries)
        v->addWidget(actionLine(e));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DeskPanel(QStringLiteral("Quick actions"), column));
}
