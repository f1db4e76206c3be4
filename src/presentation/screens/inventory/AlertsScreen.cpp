/*
 * Builds the alerts screen from the stock provider. Each rebuild sorts expired, expiring and
 * low-stock entries into three section specs, deletes the old body and makes a new one: three
 * side-by-side panels on the desktop, or one scrolling column on the phone. Stock changes go
 * through the rebuild scheduler, while crossing the desktop threshold or a change in whether the
 * screen can go back rebuilds at once. The back button is the one widget kept across rebuilds, and
 * the phone column keeps its scroll offset.
 */
#include "presentation/screens/inventory/AlertsScreen.h"

#include "core/Fmt.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/inventory/AlertListModel.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DeskSurface.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RebuildScheduler.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TileDelegate.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Decides both what a tile shows (dates or quantities) and what a tap opens (batch or product
// page).
enum class AlertKind { expiry, lowStock };

struct SectionSpec {
    QString objectName;
    QString title;
    QColor colour;
    QColor tint;
    AlertKind kind;
    QList<AlertListModel::Entry> entries;
};

QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// `product` is the low-stock product the batch stands for (none for expiry tiles).
AlertListModel::Entry entryFor(const Medicine& m, AlertKind kind, const MedicineProvider& stock,
                               const QColor& colour, const ProductStock* product = nullptr) {
    TileLook look;
    look.title = m.name;
    look.avatarColor = colour;
    look.avatarBackground = withAlpha(colour, 0.12);
    // Pale on the light theme's white tile, a deeper edge on the dark one's.
    look.borderColor = withAlpha(colour, 0.3);
    const MedicineStatus status = stock.statusOf(m);
    // A low-stock entry carries the id of the product the tile stands for; otherwise the batch's
    // own product id is used.
    const QString productId = product ? product->productId() : m.productId;
    if (kind == AlertKind::expiry) {
        const QString amount = QString::number(m.quantity) + QLatin1Char(' ') + m.unit;
        // For example, 20 tablets of batch B12 give "20 tablets · Batch B12"; without a batch
        // number, just "20 tablets".
        look.subtitle = m.batchNo.isEmpty() ? amount : amount + QStringLiteral(" · Batch ") + m.batchNo;
        // The value is the expiry date, and the caption is its distance from today as worded by
        // daysLabel.
        look.value = QStringLiteral("Exp ") + Fmt::dateShort(m.expiryDate);
        look.caption = AlertsScreen::daysLabel(status);
    } else {
        // The brand when there is one, else the category.
        look.subtitle = !m.brand.isEmpty() ? m.brand : m.category;
        // A low-stock tile counts the product's total quantity rather than the one batch's, beside
        // the shown batch's threshold: "3 left" over "min 10".
        const qint64 left = product ? product->totalQty() : m.quantity;
        look.value = QString::number(left) + QStringLiteral(" left");
        look.caption = QStringLiteral("min ") + QString::number(m.lowStockThreshold);
    }
    return {look, m.id, productId};
}

// A coloured dot, the section title and a pill with the number of entries, held to the left by a
// stretch.
QWidget* sectionHead(const SectionSpec& spec) {
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(spec.colour.name()));
    row->addWidget(dot);
    auto* title = new PlainLabel(spec.title, AppTheme::display(AppTheme::ink, 16));
    row->addWidget(title);
    auto* count = new StatusPill(QString::number(spec.entries.size()), spec.colour, spec.tint);
    count->setObjectName(QStringLiteral("sectionCount"));
    row->addWidget(count);
    row->addStretch(1);
    return head;
}

} // namespace

AlertsScreen::AlertsScreen(MedicineProvider& stock, const ScreenRegistry& screens, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_screens(screens)
    , m_back(new IconButton(Glyph::ArrowBack, QStringLiteral("Back"),
                            [this] {
                                // Asks the navigator holding this screen to pop it; outside a
                                // navigator the button does nothing.
                                if (Navigator* nav = Navigator::of(this))
                                    nav->popRoute(this);
                            }))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("alertsScreen"));
    m_back->setObjectName(QStringLiteral("alertsBack"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Stock changes ask the scheduler for a rebuild instead of rebuilding inside the signal; the
    // scheduler runs rebuildNow.
    m_rebuild = new RebuildScheduler(this, [this] { rebuildNow(); });
    connect(&m_stock, &MedicineProvider::changed, m_rebuild, &RebuildScheduler::schedule);
    rebuildNow();
}

// The sign of daysLeft decides the wording: expired at -3 gives "3 days ago" and -1 "1 day ago";
// not expired, 5 gives "5 days left" and 1 "1 day left".
QString AlertsScreen::daysLabel(const MedicineStatus& status) {
    if (status.state == ExpiryState::expired) {
        const qint64 n = -status.daysLeft;
        if (n >= 2)
            return QString::number(n) + QStringLiteral(" days ago");
        // Zero, or a positive daysLeft on an expired status, reads "Today", as does zero or less
        // on the other branch.
        return n == 1 ? QStringLiteral("1 day ago") : QStringLiteral("Today");
    }
    if (status.daysLeft >= 2)
        return QString::number(status.daysLeft) + QStringLiteral(" days left");
    return status.daysLeft == 1 ? QStringLiteral("1 day left") : QStringLiteral("Today");
}

void AlertsScreen::rebuildNow() {
    // Any scheduled rebuild is cancelled, since this one already shows the current stock.
    m_rebuild->cancel();
    m_desktop = AdaptiveLayout::isDesktop(this);
    const MedicineProvider& stock = m_stock;
    // Fixed order: index 0 expired, 1 expiring, 2 low stock. The loops below fill the sections by
    // index, and both layouts show them in this order.
    std::array<SectionSpec, 3> sections{SectionSpec{QStringLiteral("section_expired"),
                                                    QStringLiteral("Expired"),
                                                    AppTheme::danger,
                                                    withAlpha(AppTheme::danger, 0.12),
                                                    AlertKind::expiry,
                                                    {}},
                                        SectionSpec{QStringLiteral("section_expiring"),
                                                    QStringLiteral("Expiring soon"),
                                                    AppTheme::danger,
                                                    withAlpha(AppTheme::danger, 0.12),
                                                    AlertKind::expiry,
                                                    {}},
                                        SectionSpec{QStringLiteral("section_lowStock"),
                                                    QStringLiteral("Low on stock"),
                                                    AppTheme::warning,
                                                    withAlpha(AppTheme::warning, 0.14),
                                                    AlertKind::lowStock,
                                                    {}}};
    for (const Medicine& m : stock.expiredBatches())
        sections[0].entries.append(entryFor(m, AlertKind::expiry, stock, sections[0].colour));
    for (const Medicine& m : stock.expiringBatches())
        sections[1].entries.append(entryFor(m, AlertKind::expiry, stock, sections[1].colour));
    // Each low-stock product is shown through one batch: its first batch in stock, or its first
    // batch of all when none is in stock.
    for (const ProductStock& p : stock.lowStockProducts()) {
        const QList<Medicine> inStock = p.inStock();
        const Medicine& shown = inStock.isEmpty() ? p.first() : inStock.first();
        sections[2].entries.append(entryFor(shown, AlertKind::lowStock, stock, sections[2].colour, &p));
    }

    // The phone column's scroll offset, read before the old body goes; 0 on the first build and on
    // the desktop, which has no such scroll area.
    const int scrolled = [this] {
        const auto* scroll =
            m_body ? m_body->findChild<QScrollArea*>(QStringLiteral("alertsScroll")) : nullptr;
        return scroll ? scroll->verticalScrollBar()->value() : 0;
    }();
    // m_back sits in the old header, so it is moved onto the screen and hidden before the body is
    // deleted; otherwise it would be deleted with the body, and the next header would add a dead
    // widget.
    if (m_body) {
        m_back->setParent(this);
        m_back->hide();
        delete m_body;
    }
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto* col = new QVBoxLayout(m_body);
    const int gutter = m_desktop ? 32 : 18;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QWidget;
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(gutter, m_desktop ? 28 : 16, gutter, 12);
    headRow->setSpacing(8);
    headRow->addWidget(m_back, 0, Qt::AlignTop);
    // Shown only when the navigator can pop this screen, that is, when it was opened as a page.
    m_back->setVisible(Navigator::of(this) && Navigator::of(this)->canPopFrom(this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        new PlainLabel(QStringLiteral("Alerts"), AppTheme::display(AppTheme::ink, m_desktop ? 26 : 24)));
    titles->addWidget(new PlainLabel(QStringLiteral("Items that need restocking or attention"),
                                     AppTheme::body(AppTheme::muted, 13, 600)));
    headRow->addLayout(titles, 1);
    col->addWidget(header);

    // When no section has an entry, the body is only the centred "All good" message on either
    // layout, and no section is built.
    const bool allEmpty = std::all_of(sections.begin(), sections.end(),
                                      [](const SectionSpec& s) { return s.entries.isEmpty(); });
    if (allEmpty) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("allGood"));
        auto* ecol = new QVBoxLayout(empty);
        ecol->setSpacing(10);
        ecol->addStretch(1);
        auto* check = new QLabel;
        check->setFixedSize(72, 72);
        check->setAlignment(Qt::AlignCenter);
        check->setPixmap(AppIcons::pixmap(Glyph::CheckCircle, AppTheme::success, 40, devicePixelRatioF()));
        check->setStyleSheet(QStringLiteral("background: rgba(18,164,124,31); border-radius: 20px;"));
        ecol->addWidget(check, 0, Qt::AlignCenter);
        auto* title = new PlainLabel(QStringLiteral("All good"), AppTheme::display(AppTheme::ink, 20));
        title->setAlignment(Qt::AlignCenter);
        ecol->addWidget(title);
        auto* text = new PlainLabel(QStringLiteral("Nothing is expiring, expired or low on stock right now."),
                                    AppTheme::body(AppTheme::muted, 14, 500));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        ecol->addWidget(text);
        ecol->addStretch(2);
        col->addWidget(empty, 1);
        return;
    }

    // scrolls is true on the desktop, where the section gets 16 px padding and its list stretches
    // and scrolls by itself. On the phone, the list's height is fixed to all its rows, so the
    // outer scroll area moves the whole column.
    const auto makeSection = [this](const SectionSpec& spec, bool scrolls) {
        auto* box = new QWidget;
        box->setObjectName(spec.objectName);
        auto* bcol = new QVBoxLayout(box);
        bcol->setContentsMargins(scrolls ? 16 : 0, scrolls ? 16 : 0, scrolls ? 16 : 0, scrolls ? 8 : 0);
        bcol->setSpacing(10);
        bcol->addWidget(sectionHead(spec));
        // Only the desktop builds empty sections, and they show this note instead of a list.
        if (spec.entries.isEmpty()) {
            auto* none = new PlainLabel(QStringLiteral("Nothing here right now."),
                                        AppTheme::body(AppTheme::muted, 13, 500));
            none->setObjectName(QStringLiteral("sectionEmpty"));
            bcol->addWidget(none);
            bcol->addStretch(1);
            return box;
        }
        auto* list = new RowListView;
        list->setObjectName(QStringLiteral("sectionList"));
        // The model and delegate are children of the list, so they are deleted with it at the next
        // rebuild.
        auto* model = new AlertListModel(list);
        model->setEntries(spec.entries);
        auto* delegate = new TileDelegate(0, 10, list);
        list->setItemDelegate(delegate);
        list->setModel(model);
        list->setFrameShape(QFrame::NoFrame);
        list->setUniformItemSizes(true);
        list->setMouseTracking(true);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        list->viewport()->setCursor(Qt::PointingHandCursor);
        if (!scrolls) {
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // For example, with a row height of 70 px, 4 entries give a list exactly 280 px high.
            list->setFixedHeight(int(spec.entries.size()) * delegate->rowHeight());
        }
        const AlertKind kind = spec.kind;
        // The entry is looked up in the model at tap time, and kind picks which page opens.
        connect(list, &RowListView::rowActivated, this, [this, kind, model](int row) {
            const AlertListModel::Entry& entry = model->entry(row);
            if (kind == AlertKind::lowStock)
                openProduct(entry.productId);
            else
                openBatch(entry.batchId);
        });
        bcol->addWidget(list, scrolls ? 1 : 0);
        return box;
    };

    // All three sections, empty ones included, sit in desk panels of equal width.
    if (m_desktop) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(gutter, 4, gutter, 24);
        row->setSpacing(16);
        for (const SectionSpec& spec : sections)
            row->addWidget(deskSurface(makeSection(spec, true)), 1);
        col->addLayout(row, 1);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("alertsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(gutter, 4, gutter, 24);
    list->setSpacing(18);
    for (const SectionSpec& spec : sections) {
        if (!spec.entries.isEmpty())
            list->addWidget(makeSection(spec, false));
    }
    list->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    // The offset is set on the next event loop turn, after layout has given the new scroll bar its
    // range; the QPointer covers the area being gone by then.
    QTimer::singleShot(0, scroll, [guard = QPointer<QScrollArea>(scroll), scrolled] {
        if (guard)
            guard->verticalScrollBar()->setValue(scrolled);
    });
}

void AlertsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a switch between the desktop and phone forms rebuilds; other resizes are left to the
    // layouts.
    if (AdaptiveLayout::isDesktop(this) != m_desktop)
        rebuildNow();
}

void AlertsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool canGoBack = Navigator::of(this) && Navigator::of(this)->canPopFrom(this);
    // Whether the screen can go back may differ from when it was built, for example once it has
    // been pushed as a page; a mismatch rebuilds to show or hide the back arrow.
    if (canGoBack != m_back->isVisibleTo(this))
        rebuildNow();
}

void AlertsScreen::openBatch(const QString& batchId) {
    spawn(this, AdaptiveLayout::open(this, m_screens.create(ScreenId::MedicineDetail, batchId)));
}

void AlertsScreen::openProduct(const QString& productId) {
    spawn(this, AdaptiveLayout::open(this, m_screens.create(ScreenId::ProductDetail, productId)));
}
