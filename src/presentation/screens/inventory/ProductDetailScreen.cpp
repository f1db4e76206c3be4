/*
 * Shows one product with its total stock, its low-stock threshold and a tile per batch, and keeps
 * this in step with the stock store. Change notices only schedule work through the
 * RebuildScheduler. rebuildNow() then throws away and rebuilds the scroll content from
 * currentProduct(), keeping the scroll position. currentProduct() finds the product by id or,
 * failing that, by the key of its first batch remembered from the last successful lookup. The
 * floating add button is placed by hand after every rebuild and resize. A batch tap opens its
 * page, and this page is popped afterwards if the product is gone.
 */
#include "presentation/screens/inventory/ProductDetailScreen.h"

#include "core/Fmt.h"
#include "core/Spawn.h"
#include "domain/PackSize.h"
#include "domain/ProductKey.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/MedicineFormInputs.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/MedicineStatusPill.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RebuildScheduler.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatusPill.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Brand and category are added only when non-empty, the unit always, and the pack size only when
// PackSize::applies allows it. For example, brand "Acme", no category, unit "strip" and pack size
// 10 give "Acme · strip · 10 per " followed by the unit's pack noun.
QString greyLine(const ProductStock& p) {
    QStringList parts;
    if (!p.brand().isEmpty())
        parts << p.brand();
    if (!p.category().isEmpty())
        parts << p.category();
    parts << p.unit();
    if (PackSize::applies(p.unit(), p.packSize()))
        parts << QString::number(p.packSize()) + QStringLiteral(" per ") + PackSize::packNoun(p.unit());
    return parts.join(QStringLiteral(" · "));
}

QWidget* stockCard(const ProductStock& p) {
    auto* card = new CardSurface;
    card->setObjectName(QStringLiteral("stockCard"));
    card->setColors(Qt::white, AppTheme::line);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 18, 20, 18);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    const qint64 total = p.totalQty();
    auto* amount = new PlainLabel(QString::number(total) + QLatin1Char(' ') + p.unit(),
                                  AppTheme::display(AppTheme::ink, 28), card);
    amount->setObjectName(QStringLiteral("stockTotal"));
    col->addWidget(amount);
    // Exactly one batch reads "batch" and any other count reads "batches", e.g. 3 gives "in stock
    // across 3 batches". A non-empty pack breakdown of the total is put in front, joined with " ·
    // ".
    const qsizetype n = p.batches().size();
    QString line = QStringLiteral("in stock across ") + QString::number(n) +
                   (n == 1 ? QStringLiteral(" batch") : QStringLiteral(" batches"));
    const QString breakdown = PackSize::breakdown(total, p.unit(), p.packSize());
    if (!breakdown.isEmpty())
        line = breakdown + QStringLiteral(" · ") + line;
    auto* sub = new PlainLabel(line, AppTheme::body(AppTheme::muted, 13, 600), card);
    sub->setObjectName(QStringLiteral("stockLine"));
    sub->setWordWrap(true);
    col->addWidget(sub);
    row->addLayout(col, 1);
    // The test is at-or-below, so a total of 5 against a threshold of 5 shows the pill. The status
    // passed carries only the low-stock flag, not an expiry state.
    if (total <= p.lowStockThreshold()) {
        StatusPill* pill = medicineStatusPill(MedicineStatus{.isLowStock = true}, total, card);
        pill->setObjectName(QStringLiteral("stockPill"));
        row->addWidget(pill, 0, Qt::AlignTop);
    }
    return card;
}

} // namespace

ProductDetailScreen::ProductDetailScreen(MedicineProvider& stock, const ScreenRegistry& screens,
                                         QString productId, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_screens(screens)
    , m_productId(std::move(productId))
    , m_bar(new AppBar(QString()))
    , m_scroll(new QScrollArea)
    , m_addButton(new QPushButton(AppIcons::icon(Glyph::Add, Qt::white), QStringLiteral("Add batch"))) {
    setObjectName(QStringLiteral("productDetailScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);
    // The button is a direct child and not a layout item, so it floats over the scroll area;
    // placeAddButton() gives it its geometry.
    m_addButton->setParent(this);
    m_addButton->setObjectName(QStringLiteral("addBatchButton"));
    m_addButton->setProperty("kind", QStringLiteral("primary"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setMinimumHeight(52);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                              "border-radius: 16px; padding: 0 20px; font-weight: 700; }")
                                   .arg(AppTheme::brand.name()));
    connect(m_addButton, &QPushButton::clicked, this, [this] { addBatch(); });
    // Notices from the store only schedule a rebuild; the constructor still builds once
    // immediately so the page is never empty.
    m_rebuild = new RebuildScheduler(this, [this] { rebuildNow(); });
    connect(&m_stock, &MedicineProvider::changed, m_rebuild, &RebuildScheduler::schedule);
    rebuildNow();
}

std::optional<ProductStock> ProductDetailScreen::currentProduct() {
    std::optional<ProductStock> product = m_stock.productById(m_productId);
    if (!product && !m_identity.isEmpty()) {
        // Undoing a delete that had already reached the server brings the medicine back as a new
        // product: follow it by what tells products apart.
        for (const ProductStock& p : m_stock.products()) {
            // Only products with at least one batch can match. The key of the first batch is
            // compared, the first match wins, and its id is adopted so later lookups go by id
            // again.
            if (!p.batches().empty() && productKey(p.batches().front()) == m_identity) {
                product = p;
                m_productId = p.productId();
                break;
            }
        }
    }
    // The key is refreshed on every lookup that has batches. A product with no batches keeps the
    // previous key, and before the first successful lookup the key is empty, so the fallback
    // search is skipped.
    if (product && !product->batches().empty())
        m_identity = productKey(product->batches().front());
    return product;
}

void ProductDetailScreen::rebuildNow() {
    // A direct rebuild covers any pending scheduled one, so cancelling avoids building twice.
    m_rebuild->cancel();
    const std::optional<ProductStock> product = currentProduct();
    // The scroll offset is read before setWidget() replaces the content, which resets it.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("productContent"));
    auto* col = new QVBoxLayout(content);
    // While the product is gone, the button stays hidden and the scroll offset is not restored.
    // Both come back only on a rebuild that finds the product again.
    if (!product) {
        m_bar->setTitle(QString());
        m_addButton->hide();
        auto* gone = new PlainLabel(QStringLiteral("This medicine was removed."),
                                    AppTheme::body(AppTheme::muted, 15, 600));
        gone->setObjectName(QStringLiteral("removedText"));
        gone->setAlignment(Qt::AlignCenter);
        col->addWidget(gone, 1, Qt::AlignCenter);
        m_scroll->setWidget(content);
        return;
    }
    m_bar->setTitle(product->name());
    const int gutter = AdaptiveLayout::pageGutter(this);
    // The 96 px bottom margin is more than the button's minimum 52 px height plus its 24 px
    // offset, so the last tile can scroll clear of the floating button.
    col->setContentsMargins(gutter, 8, gutter, 96);
    col->setSpacing(12);
    auto* grey = new PlainLabel(greyLine(*product), AppTheme::body(AppTheme::muted, 13, 600));
    grey->setObjectName(QStringLiteral("productLine"));
    grey->setWordWrap(true);
    col->addWidget(grey);
    col->addWidget(stockCard(*product));
    auto* alertAt =
        new PlainLabel(QStringLiteral("Low-stock alert at ") + QString::number(product->lowStockThreshold()) +
                           QLatin1Char(' ') + product->unit(),
                       AppTheme::body(AppTheme::muted, 12, 600));
    alertAt->setObjectName(QStringLiteral("lowStockLine"));
    col->addWidget(alertAt);
    col->addSpacing(6);
    col->addWidget(new SectionHeader(QStringLiteral("Batches")));
    col->addWidget(new PlainLabel(QStringLiteral("Earliest expiry first — sell these first."),
                                  AppTheme::body(AppTheme::muted, 12, 500)));
    const QString noun = PackSize::packNoun(product->unit());
    const int pricePack = PackSize::pricePack(product->unit(), product->packSize());
    auto* tiles = new QVBoxLayout;
    tiles->setSpacing(10);
    for (const Medicine& b : product->batches()) {
        MedicineStatus status;
        // Only batches with at least one unit take the expiry state and days left from statusOf().
        // Empty batches keep a default status, and their pill is driven by the quantity alone.
        if (b.quantity >= 1) {
            const MedicineStatus s = m_stock.statusOf(b);
            status.state = s.state;
            status.daysLeft = s.daysLeft;
        }
        QString subtitle;
        // The MRP is shown only for a positive price, with "/" and the pack noun added when the
        // price pack is above 1.
        if (b.sellingPrice > 0)
            subtitle = QStringLiteral("MRP ") + Fmt::money(b.sellingPrice) +
                       (pricePack > 1 ? QStringLiteral("/") + noun : QString());
        auto* tile = new MedicineTile({.title = b.batchNo.isEmpty() ? QStringLiteral("No batch no.")
                                                                    : QStringLiteral("Batch ") + b.batchNo,
                                       .subtitle = subtitle,
                                       .avatarText = QStringLiteral("B"),
                                       .pill = medicineStatusPill(status, b.quantity),
                                       .meta = QString::number(b.quantity) + QLatin1Char(' ') + b.unit,
                                       .caption = QStringLiteral("Exp ") + Fmt::dateShort(b.expiryDate),
                                       .onTap = [this, id = b.id] {
                                           spawn(this, openBatch(id));
                                       }});
        tile->setObjectName(QStringLiteral("batch_") + b.id);
        tiles->addWidget(tile);
    }
    col->addLayout(tiles);
    col->addStretch(1);
    m_scroll->setWidget(content);
    // The offset is restored on the next event-loop turn, once the new content has a size to
    // scroll. The QPointer skips this if the scroll area was destroyed first.
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
    m_addButton->show();
    placeAddButton();
}

void ProductDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

void ProductDetailScreen::placeAddButton() {
    m_addButton->adjustSize();
    // The button is at least 140×52 and sits 24 px from the right and bottom edges. For example, a
    // 400×800 page with a 130×48 hint gives a 140×52 button at (236, 724). raise() keeps it above
    // the scroll area.
    const QSize s = m_addButton->sizeHint().expandedTo(QSize(140, 52));
    m_addButton->setGeometry(width() - s.width() - 24, height() - s.height() - 24, s.width(), s.height());
    m_addButton->raise();
}

QCoro::Task<> ProductDetailScreen::openBatch(QString batchId) {
    const QPointer<ProductDetailScreen> self(this);
    // The coroutine waits until the opened batch page finishes. The QPointer tells whether this
    // screen survived that wait before it looks at the stock again.
    QWidget* page = m_screens.create(ScreenId::MedicineDetail, batchId);
    co_await AdaptiveLayout::open(this, page);
    // Its last batch was deleted there: nothing is left to show here.
    if (!self || currentProduct())
        co_return;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}

void ProductDetailScreen::addBatch() {
    const std::optional<ProductStock> product = currentProduct();
    // When the product is gone there is nothing to copy, so nothing opens. Otherwise the form
    // opens at form width, prefilled from the product's first batch as a template.
    if (!product)
        return;
    spawn(this,
          AdaptiveLayout::open(
              this,
              m_screens.create(ScreenId::AddEditMedicine,
                               QVariant::fromValue(MedicineFormInputs{.templateBatch = product->first()})),
              AdaptiveLayout::kFormWidth));
}
