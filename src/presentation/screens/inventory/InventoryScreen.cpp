/*
 * Shows the stock view's products and keeps every control in step with it: each
 * MedicineProvider::changed schedules a rebuild, and rebuildNow reads the query, filter, counts
 * and loading state and pushes them into the chips, the header, the clear and scan buttons and one
 * of three stacked pages (spinner, list, empty state). Input goes only to the stock view through
 * setQuery and setFilter, and the screen shows the result on the next rebuild rather than editing
 * its widgets itself. The layout is built once per form factor: resizeEvent builds it again when
 * the desktop test changes, then rebuildNow fills the new widgets. Rows and the import open other
 * screens from the ScreenRegistry through AdaptiveLayout::open.
 */
#include "presentation/screens/inventory/InventoryScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/screens/inventory/BarcodeLookup.h"
#include "presentation/screens/inventory/FilterChips.h"
#include "presentation/screens/inventory/ProductTable.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RebuildScheduler.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SearchAndChipsLayout.h"
#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/SyncBadge.h"
#include "presentation/widgets/TileDelegate.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Singular only for exactly one: 0 gives "0 medicines", 2 gives "2 medicines".
QString medicinesText(qsizetype n) {
    return n == 1 ? QStringLiteral("1 medicine") : QString::number(n) + QStringLiteral(" medicines");
}

// Used by the desktop header and the empty state alike; both open the same import wizard.
SecondaryButton* importButton(std::function<void()> onPressed) {
    auto* button = new SecondaryButton(QStringLiteral("Import from Excel / CSV"), std::move(onPressed),
                                       Glyph::FileUpload);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

InventoryScreen::InventoryScreen(MedicineProvider& stock, const MedicineCatalog& catalog, SyncEngine& sync,
                                 const ScreenRegistry& screens, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_catalog(catalog)
    , m_sync(sync)
    , m_screens(screens)
    , m_clock(clock) {
    setObjectName(QStringLiteral("inventoryScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created before the connect and before rebuildNow, which cancels the scheduler as its first
    // step.
    m_rebuild = new RebuildScheduler(this, [this] { rebuildNow(); });
    connect(&m_stock, &MedicineProvider::changed, m_rebuild, &RebuildScheduler::schedule);
    // The form factor must be known before buildLayout picks a variant, and the widgets must exist
    // before rebuildNow writes into them.
    m_desktop = AdaptiveLayout::isDesktop(this);
    buildLayout();
    rebuildNow();
}

InventoryScreen::~InventoryScreen() = default;

void InventoryScreen::buildLayout() {
    // Deleting the old content takes all of its child widgets along (search, chips, list or table,
    // empty state), and the build below replaces every pointer into them; m_header is reset
    // because the phone variant creates none and rebuildNow tests it.
    delete m_content;
    m_header = nullptr;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("inventoryContent"));
    layout()->addWidget(m_content);
    // Horizontal margins: 32 px on desktop, 18 px on the phone.
    const int gutter = m_desktop ? 32 : 18;
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, m_desktop ? 28 : 16, 0, m_desktop ? 24 : 0);
    col->setSpacing(14);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(gutter, 0, gutter, 0);
    top->setSpacing(14);
    m_chips = new FilterChips;
    // Only records the filter in the stock view; the chips change look once the resulting rebuild
    // calls setState.
    connect(m_chips, &FilterChips::chosen, this, [this](MedicineFilter f) { m_stock.setFilter(f); });
    if (m_desktop) {
        auto* upload = importButton([this] { openImport(); });
        upload->setObjectName(QStringLiteral("headerImportButton"));
        m_header = new DeskPageHeader(QStringLiteral("Inventory"), QString(),
                                      {new SyncBadge(m_sync, false), upload});
        m_header->setObjectName(QStringLiteral("inventoryHeader"));
        top->addWidget(m_header);
        auto* filters = new SearchAndChipsLayout(buildSearchField(), m_chips);
        filters->setSearchWidth(kDeskSearchWidth);
        top->addLayout(filters);
    } else {
        auto* header = new QHBoxLayout;
        auto* title = new PlainLabel(QStringLiteral("Inventory"), AppTheme::display(AppTheme::ink, 24));
        title->setObjectName(QStringLiteral("inventoryTitle"));
        header->addWidget(title, 1);
        header->addWidget(new SyncBadge(m_sync, false));
        top->addLayout(header);
        top->addWidget(buildSearchField());
        top->addWidget(m_chips);
    }
    col->addLayout(top);

    // The page order is fixed: index 0 is the spinner that rebuildNow selects by number while
    // loading, then the list, then the empty state.
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("inventoryBody"));
    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new ProgressRing(36, AppTheme::brand);
    m_spinner->setObjectName(QStringLiteral("inventorySpinner"));
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_body->addWidget(buildList());
    m_body->addWidget(buildEmptyState());
    auto* bodyRow = new QHBoxLayout;
    // The desktop table gets the gutter on both sides; the phone list spans the full width.
    bodyRow->setContentsMargins(m_desktop ? gutter : 0, 0, m_desktop ? gutter : 0, 0);
    bodyRow->addWidget(m_body);
    col->addLayout(bodyRow, 1);
    m_content->show();
    m_built = true;
}

QWidget* InventoryScreen::buildSearchField() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("inventorySearchBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#inventorySearchBox { background: palette(base); border: 1px solid "
                                      "palette(mid); border-radius: 14px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 2, 4, 2);
    row->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(
        AppIcons::pixmap(Glyph::Search, AppTheme::text(AppTheme::muted), 20, devicePixelRatioF()));
    row->addWidget(icon);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search medicines"));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_search->setMinimumHeight(40);
    // Seeded from the stock view, so a layout built again or a return to the tab shows the search
    // still in force.
    m_search->setText(m_stock.query());
    // textEdited, not textChanged: the setText above and clear() emit no textEdited, so only
    // typing reaches setQuery, and the clear button calls setQuery itself.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_stock.setQuery(text); });
    // Asks list() each time instead of keeping a pointer, because the rows view is replaced when
    // the layout is built again.
    SearchKeys::link(m_search, [this] { return list(); });
    row->addWidget(m_search, 1);
    m_clear = new IconButton(Glyph::Close, QStringLiteral("Clear search"), [this] {
        m_search->clear();
        m_stock.setQuery(QString());
    });
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_scan = new IconButton(Glyph::QrCodeScanner, QStringLiteral("Scan barcode"),
                            [this] { spawn(this, scanAndOpen(this, m_stock, m_catalog, m_screens)); });
    m_scan->setObjectName(QStringLiteral("scanBarcode"));
    row->addWidget(m_clear);
    row->addWidget(m_scan);
    return box;
}

// Both pointers are cleared first so list() and the click handlers see only the view of the
// current form factor.
QWidget* InventoryScreen::buildList() {
    m_list = nullptr;
    m_table = nullptr;
    if (m_desktop) {
        m_table = ProductTable::create(m_model);
        m_table->setObjectName(QStringLiteral("productTable"));
        connect(m_table, &DeskTable::rowActivated, this, [this](int row) {
            // Maps the clicked row to its product id through the model; an empty id is dropped in
            // openProduct.
            openProduct(m_model.index(row).data(ProductListModel::ProductIdRole).toString());
        });
        m_listPage = m_table;
        return m_table;
    }
    m_list = new RowListView;
    m_list->setObjectName(QStringLiteral("productList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Uniform sizes let the view measure one tile for all of them; rows open through rowActivated,
    // so selection is off.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setModel(&m_model);
    connect(m_list, &RowListView::rowActivated, this, [this](int row) {
        openProduct(m_model.index(row).data(ProductListModel::ProductIdRole).toString());
    });
    m_list->setItemDelegate(new TileDelegate(18, 10, m_list));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_listPage = m_list;
    return m_list;
}

// On desktop the table's inner rows view is the one to scroll and hit-test, not the table widget.
QAbstractItemView* InventoryScreen::list() const {
    if (m_table)
        return m_table->rowsView();
    return m_list;
}

// One empty page for two cases: rebuildNow fills its icon and texts for "no matches" or "no
// products" and shows the import button only in the second.
QWidget* InventoryScreen::buildEmptyState() {
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyInventory"));
    auto* col = new QVBoxLayout(m_empty);
    col->setContentsMargins(32, 24, 32, 24);
    col->setSpacing(10);
    col->addStretch(1);
    m_emptyIcon = new QLabel;
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    col->addWidget(m_emptyIcon);
    m_emptyTitle = new PlainLabel(QString(), AppTheme::display(AppTheme::ink, 18));
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    col->addWidget(m_emptyTitle);
    m_emptyText = new PlainLabel(QString(), AppTheme::body(AppTheme::muted, 14, 500));
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    col->addWidget(m_emptyText);
    auto* import = importButton([this] { openImport(); });
    import->setObjectName(QStringLiteral("importButton"));
    m_emptyImport = import;
    col->addWidget(import, 0, Qt::AlignCenter);
    col->addStretch(2);
    return m_empty;
}

void InventoryScreen::rebuildNow() {
    // Drops a rebuild still pending, so a direct call followed by the queued one does not build
    // twice.
    m_rebuild->cancel();
    const MedicineProvider& stock = m_stock;
    const bool searching = !stock.query().isEmpty();
    m_clear->setVisible(searching);
    // The scan button and the clear button share the end of the search field: scan only while the
    // query is empty, clear only while it is not.
    m_scan->setVisible(!searching);
    // The "All" count is the number of all products in the stock view, not the number that passes
    // the search.
    m_chips->setState(stock.filter(), {.all = int(stock.products().size()),
                                       .lowStock = stock.lowStockCount(),
                                       .expiring = stock.productsExpiringCount(),
                                       .expired = stock.productsExpiredCount()});
    if (m_header)
        m_header->setSubtitle(medicinesText(stock.products().size()));

    // While loading the model is left untouched and the spinner shows; returning early keeps the
    // previous rows for the moment the list comes back.
    if (stock.loading()) {
        // Remember the top product once per reload: the spinner replaces the list until it ends.
        if (m_anchor.isEmpty() && m_body->currentWidget() == m_listPage) {
            const QModelIndex top = list()->indexAt(QPoint(4, 4));
            if (top.isValid())
                m_anchor = top.data(ProductListModel::ProductIdRole).toString();
        }
        m_body->setCurrentIndex(0);
        return;
    }
    QList<ProductStock> visible = stock.visibleProducts();
    if (!visible.isEmpty()) {
        m_model.setProducts(std::move(visible), stock.warningDays(), m_clock.today());
        m_body->setCurrentWidget(m_listPage);
        if (!m_anchor.isEmpty()) {
            // A product that disappeared in the reload gives a row below zero, and the list then
            // keeps its default position; the anchor is cleared either way.
            const int row = m_model.rowOf(m_anchor);
            if (row >= 0)
                list()->scrollTo(m_model.index(row), QAbstractItemView::PositionAtTop);
        }
        m_anchor.clear();
        return;
    }
    // The model is emptied so no rows from before stay behind the empty page.
    m_model.setProducts({}, stock.warningDays(), m_clock.today());
    m_anchor.clear();
    // Some products but none visible means the search or filter hides them; only a filter other
    // than "All" is mentioned as a cause.
    const bool anyProduct = !stock.products().isEmpty();
    const QColor iconColour = AppTheme::text(AppTheme::muted);
    m_emptyIcon->setPixmap(AppIcons::pixmap(anyProduct ? Glyph::SearchOff : Glyph::Inventory2, iconColour, 56,
                                            devicePixelRatioF()));
    if (anyProduct) {
        m_emptyTitle->setText(QStringLiteral("No medicines match"));
        m_emptyText->setText(stock.filter() != MedicineFilter::all
                                 ? QStringLiteral("Try a different search or filter.")
                                 : QStringLiteral("Try a different search."));
    } else {
        m_emptyTitle->setText(QStringLiteral("No medicines yet"));
        m_emptyText->setText(QStringLiteral("Tap the + button to add your first item, or bring in your stock "
                                            "list from a spreadsheet."));
    }
    m_emptyImport->setVisible(!anyProduct);
    m_body->setCurrentWidget(m_empty);
}

void InventoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only crossing between phone and desktop builds the layout again; any other resize keeps the
    // current widgets.
    const bool desktop = AdaptiveLayout::isDesktop(this);
    if (desktop == m_desktop)
        return;
    m_desktop = desktop;
    buildLayout();
    rebuildNow();
}

void InventoryScreen::openProduct(const QString& productId) {
    // Rows without a product id open nothing.
    if (productId.isEmpty())
        return;
    spawn(this, AdaptiveLayout::open(this, m_screens.create(ScreenId::ProductDetail, productId)));
}

void InventoryScreen::openImport() {
    // The import wizard opens at AdaptiveLayout's wide width.
    spawn(this,
          AdaptiveLayout::open(this, m_screens.create(ScreenId::ImportWizard), AdaptiveLayout::kWideWidth));
}
