/*
 * A notice card with a Sync icon and two texts, with a thin progress bar added below those texts.
 */
#include "presentation/screens/home/LoadingStockCard.h"

#include "theme/AppTheme.h"

#include <QProgressBar>
#include <QVBoxLayout>

LoadingStockCard::LoadingStockCard(QWidget* parent)
    : AttentionNoticeCard(Glyph::Sync, AppTheme::muted, QStringLiteral("Loading your stock"),
                          QStringLiteral("What needs attention shows once it has arrived."), parent) {
    setObjectName(QStringLiteral("loadingStockCard"));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("stockLoadingBar"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    texts()->addSpacing(4);
    texts()->addWidget(bar);
}
