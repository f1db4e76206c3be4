/*
 * Shows one searched product as a clickable row and works out how much of it can be sold on a
 * given day. subtitleOf scans the product's batches and counts the units in batches that have
 * stock and have not expired before today. It then builds the line of brand, stock and price. The
 * constructor runs it once, keeps the unit count and disables the tile when that count is zero.
 * Hover and press tints are painted by hand.
 */
#include "presentation/screens/billing/SaleResultTile.h"

#include "core/Inr.h"
#include "core/Money.h"
#include "domain/PackSize.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

QString SaleResultTile::subtitleOf(const ProductStock& product, const QDate& today, qint64* unitsOut) {
    qint64 units = 0;
    const Medicine* firstSellable = nullptr;
    for (const Medicine& batch : product.batches()) {
        // A batch that expires today still counts as sellable.
        if (batch.quantity >= 1 && batch.expiryDate.date() >= today) {
            units += batch.quantity;
            // The MRP shown comes from the sellable batch with the earliest expiry.
            if (!firstSellable || batch.expiryDate < firstSellable->expiryDate)
                firstSellable = &batch;
        }
    }
    if (unitsOut)
        *unitsOut = units;
    QStringList parts;
    if (!product.brand().isEmpty())
        parts << product.brand();
    if (units > 0) {
        const QString unit = product.unit();
        const int pack = product.packSize();
        // firstSellable is always set when units > 0, because every counted batch takes part in
        // the earliest-expiry choice.
        const qint64 mrpPaise = Money::paise(firstSellable->sellingPrice).value_or(0);
        const QString perPack =
            PackSize::applies(unit, pack) ? QStringLiteral("/") + PackSize::packNoun(unit) : QString();
        parts << PackSize::stock(units, unit, pack) + QStringLiteral(" · MRP ") + Inr::format(mrpPaise) +
                     perPack;
    } else {
        // With no sellable units, a total stock below one means nothing is left at all; otherwise
        // everything left has expired.
        parts << (product.totalQty() < 1 ? QStringLiteral("Out of stock")
                                         : QStringLiteral("Only expired stock"));
    }
    return parts.join(QStringLiteral(" · "));
}

SaleResultTile::SaleResultTile(const ProductStock& product, const QDateTime& now, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("resultTile"));
    const QString subtitle = subtitleOf(product, now.date(), &m_units);
    const bool sellable = m_units > 0;
    setAccessibleName(product.name());
    setCursor(sellable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    setEnabled(sellable);

    m_title = new PlainLabel(product.name(), AppTheme::body(AppTheme::ink, 14.5, 700));
    m_title->setElided(true);
    m_subtitle =
        new PlainLabel(subtitle, AppTheme::body(sellable ? AppTheme::muted : AppTheme::danger, 12.5, 500));
    m_subtitle->setElided(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* add = new QLabel;
    add->setPixmap(AppIcons::pixmap(
        Glyph::Add, sellable ? AppTheme::text(AppTheme::ink) : QColor(0xB8, 0xC2, 0xCC), 22, 2.0));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 14, 10);
    layout->addLayout(texts, 1);
    layout->addWidget(add);
    // The children let mouse events through so that hover and clicks reach the button itself.
    for (QWidget* child :
         {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(add)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SaleResultTile::title() const {
    return m_title->text();
}

QString SaleResultTile::subtitle() const {
    return m_subtitle->text();
}

QSize SaleResultTile::sizeHint() const {
    return layout()->sizeHint().expandedTo(QSize(200, 56));
}

void SaleResultTile::paintEvent(QPaintEvent*) {
    // Only an enabled tile that is under the mouse or pressed is tinted: ink at 8% alpha when
    // pressed, 4% on hover.
    if (!(isEnabled() && (underMouse() || isDown())))
        return;
    QPainter p(this);
    QColor fill = AppTheme::text(AppTheme::ink);
    fill.setAlphaF(isDown() ? 0.08f : 0.04f);
    p.fillRect(rect(), fill);
}
