#include "presentation/screens/home/AllGoodCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AllGoodCard::AllGoodCard(QWidget* parent)
    : CardSurface({}, parent) {
    setObjectName(QStringLiteral("allGoodCard"));
    setAccessibleName(QStringLiteral("All good. Nothing low or expiring right now."));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    auto* icon = new QLabel;
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::pixmap(Glyph::CheckCircle, AppTheme::success, 24, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background: rgba(18, 164, 124, 31); border-radius: 12px;"));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new PlainLabel(QStringLiteral("All good"), AppTheme::display(AppTheme::ink, 16)));
    texts->addWidget(new PlainLabel(QStringLiteral("Nothing low or expiring right now."),
                                    AppTheme::body(AppTheme::muted, 13, 500)));
    row->addLayout(texts, 1);
}
