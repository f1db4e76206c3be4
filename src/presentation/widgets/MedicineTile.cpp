/*
 * Builds a list tile as a horizontal row. The avatar sits at the top left, then a stretching
 * column of the title, an optional subtitle and an optional row of pill and meta text, then an
 * optional right-aligned value over a caption. The tile records which optional parts it built and
 * makes one accessible name from the shown texts.
 */
#include "presentation/widgets/MedicineTile.h"

#include "presentation/widgets/InitialsAvatar.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MedicineTile::MedicineTile(Fields f, QWidget* parent)
    : CardSurface(std::move(f.onTap), parent)
    , m_avatarText(f.avatarText.value_or(initialsOf(f.title))) {
    setColors(Qt::white, f.borderColor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(new InitialsAvatar(m_avatarText, 44, f.avatarColor, f.avatarBackground, this), 0,
                   Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* title = new PlainLabel(f.title, AppTheme::display(AppTheme::ink, 15, {.weight = 700}), this);
    title->setElided(true);
    column->addWidget(title);
    if (!f.subtitle.isEmpty()) {
        auto* subtitle = new PlainLabel(f.subtitle, AppTheme::body(AppTheme::muted, 12.5, 600), this);
        subtitle->setElided(true);
        column->addWidget(subtitle);
    }
    m_hasSecondRow = f.pill || !f.meta.isEmpty();
    if (m_hasSecondRow) {
        auto* second = new QHBoxLayout;
        second->setSpacing(8);
        second->setContentsMargins(0, 4, 0, 0);
        if (f.pill) {
            // Reparented to the tile, so the caller's pill is deleted with the tile.
            f.pill->setParent(this);
            second->addWidget(f.pill, 0, Qt::AlignVCenter);
        }
        if (!f.meta.isEmpty()) {
            auto* meta = new PlainLabel(f.meta, AppTheme::body(AppTheme::muted, 12, 600), this);
            meta->setElided(true);
            second->addWidget(meta, 1, Qt::AlignVCenter);
        } else {
            // Without meta text, the stretch keeps the pill at the left instead of letting the
            // layout spread it.
            second->addStretch(1);
        }
        column->addLayout(second);
    }
    row->addLayout(column, 1);

    m_hasRightColumn = !f.value.isEmpty() || !f.caption.isEmpty();
    if (m_hasRightColumn) {
        auto* right = new QVBoxLayout;
        right->setSpacing(2);
        if (!f.value.isEmpty()) {
            auto* value = new PlainLabel(f.value, AppTheme::display(AppTheme::ink, 15), this);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            right->addWidget(value, 0, Qt::AlignRight);
        }
        if (!f.caption.isEmpty()) {
            auto* caption = new PlainLabel(f.caption, AppTheme::body(AppTheme::muted, 11, 600), this);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            right->addWidget(caption, 0, Qt::AlignRight);
        }
        // Pushes the value and caption to the top, level with the title.
        right->addStretch(1);
        row->addLayout(right);
    }
    // Joins the texts in reading order with commas, using the pill's accessible name and leaving
    // out the caption, e.g. "Paracetamol, Brand, Low stock, 12 units, 45.00".
    QString spoken = f.title;
    if (!f.subtitle.isEmpty())
        spoken += QStringLiteral(", ") + f.subtitle;
    if (f.pill)
        spoken += QStringLiteral(", ") + f.pill->accessibleName();
    if (!f.meta.isEmpty())
        spoken += QStringLiteral(", ") + f.meta;
    if (!f.value.isEmpty())
        spoken += QStringLiteral(", ") + f.value;
    setAccessibleName(spoken);
}

QString MedicineTile::avatarText() const {
    return m_avatarText;
}
