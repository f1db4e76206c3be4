/*
 * Builds a "Business" header over one row of four equal-width tappable cards, driven by a small
 * tile table. Each entry gives a card its icon, label, accessible name and object name. Tapping a
 * card calls `open` with that entry's screen.
 */
#include "presentation/screens/home/BusinessSection.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/IconTile.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BusinessSection::BusinessSection(std::function<void(ScreenId)> open, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("businessSection"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(new SectionHeader(QStringLiteral("Business"), {}, {}, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    struct Tile {
        Glyph icon;
        const char* label;
        ScreenId screen;
        const char* name;
    };
    const Tile tiles[] = {{Glyph::PeopleOutline, "Parties", ScreenId::Parties, "partiesTile"},
                          {Glyph::LocalShipping, "Purchases", ScreenId::Purchases, "purchasesTile"},
                          {Glyph::Insights, "Reports", ScreenId::Reports, "reportsTile"},
                          {Glyph::AccountBalance, "GST returns", ScreenId::GstReports, "gstTile"}};
    for (const Tile& t : tiles) {
        // The screen is copied into a local so the lambda captures it by value along with `open`.
        // `tiles` is a local array, so a capture by reference would dangle once the constructor
        // returns.
        const ScreenId screen = t.screen;
        auto* card = new CardSurface([open, screen] { open(screen); });
        // Object names come from the table as Latin-1, while the labels and accessible names are
        // decoded as UTF-8.
        card->setObjectName(QLatin1String(t.name));
        card->setAccessibleName(QString::fromUtf8(t.label));
        auto* c = new QVBoxLayout(card);
        c->setContentsMargins(6, 14, 6, 12);
        c->setSpacing(8);
        c->addWidget(new IconTile(t.icon, 40, 22, 12, AppTheme::brandTint), 0, Qt::AlignHCenter);
        auto* label = new PlainLabel(QString::fromUtf8(t.label), AppTheme::body(AppTheme::ink, 12.5, 700));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        // Caps the label at two lines plus 2 px, so a long name wraps onto at most two lines and
        // every tile keeps the same height.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        c->addWidget(label);
        // Stretch 1 on each card makes the four tiles share the row's width equally.
        row->addWidget(card, 1);
    }
    v->addLayout(row);
}
