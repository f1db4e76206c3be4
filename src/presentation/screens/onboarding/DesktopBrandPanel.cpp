/*
 * Builds the navy brand half of the desktop introduction card as one column: mark and name at the
 * top, then the pill, headline and pitch between two stretches, and the offline footer at the
 * bottom. paintEvent draws the navy background as a path with rounded left corners instead of
 * relying on a widget background.
 */
#include "presentation/screens/onboarding/DesktopBrandPanel.h"

#include "presentation/widgets/BrandMark.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

DesktopBrandPanel::DesktopBrandPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("desktopBrandPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 36);
    column->setSpacing(0);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(12);
    brand->addWidget(new BrandMark(38, this));
    brand->addWidget(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(Qt::white, 24), this));
    brand->addStretch(1);
    column->addLayout(brand);
    // This stretch and the one after the pitch share spare height equally, keeping the pill,
    // headline and pitch block midway between the brand row and the footer.
    column->addStretch(1);

    auto* pill = new PlainLabel(QStringLiteral("MADE FOR YOUR MEDICINE SHOP"),
                                AppTheme::body(AppTheme::accent, 11, 800), this);
    pill->setObjectName(QStringLiteral("brandPill"));
    // The pill's background is the accent colour at alpha 38 of 255, about 15 percent, so the
    // accent-coloured text on it stays readable.
    QColor tint = AppTheme::accent;
    tint.setAlpha(38);
    pill->setStyleSheet(
        QStringLiteral("QLabel#brandPill { background: rgba(%1, %2, %3, %4); border-radius: 12px; "
                       "padding: 6px 12px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha()));
    column->addWidget(pill, 0, Qt::AlignLeft);
    column->addSpacing(18);
    auto* headline = new PlainLabel(QStringLiteral("Your stock,\nunder control."),
                                    AppTheme::display(Qt::white, 38, {.height = 1.1}), this);
    column->addWidget(headline);
    column->addSpacing(14);
    auto* pitch =
        new PlainLabel(QStringLiteral("Keep batches, prices and expiry dates together in one simple place."),
                       AppTheme::body(AppTheme::onNavyMuted, 16, 500), this);
    pitch->setWordWrap(true);
    column->addWidget(pitch);
    column->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    auto* icon = new QLabel(this);
    // The pixmap is made for the widget's device pixel ratio so the 18 px icon stays sharp on
    // high-density screens.
    icon->setPixmap(AppIcons::pixmap(Glyph::CloudOff, AppTheme::onNavyMuted, 18, devicePixelRatioF()));
    icon->setFixedSize(18, 18);
    footer->addWidget(icon);
    footer->addWidget(new PlainLabel(QStringLiteral("Works offline. Syncs across your devices."),
                                     AppTheme::body(AppTheme::onNavyMuted, 13, 600), this),
                      1);
    column->addLayout(footer);
}

void DesktopBrandPanel::paintEvent(QPaintEvent*) {
    // The panel fills the left end of a rounded card, so only its left corners are rounded.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr qreal r = 24;
    QPainterPath path;
    const QRectF box = rect();
    // The path runs from the top-right corner left to the first arc, sweeps from 90 to 180 degrees
    // round the top-left corner, goes down to the bottom-left arc (180 to 270), then straight to
    // the bottom-right; the right edge stays square where the panel meets the card's other half.
    path.moveTo(box.right(), box.top());
    path.lineTo(box.left() + r, box.top());
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 90, 90);
    path.lineTo(box.left(), box.bottom() - r);
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    p.fillPath(path, AppTheme::deepNavy);
}
