/*
 * Builds the table from a heading row, a one-pixel divider and a painted rows view, stacked with
 * no margins. Enabling sorting puts a sort proxy between the model and the view. Every public row
 * number is then translated through modelRow and viewRow, so callers always deal in model rows.
 * Heading clicks drive sortByColumn, which records the column and order the heading displays. An
 * event filter on the rows' scroll bar keeps the heading's trailing inset equal to the bar's
 * width.
 */
#include "presentation/widgets/DeskTable.h"

#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskRowsView.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// Sorts by DeskTable::SortRole where the model gives it, else by the text as a reader would
// (locale-aware, case-insensitive). Equal rows keep the model's order.
class DeskSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Both sides fall back to DisplayRole together when either lacks SortRole, so a number is
    // never compared with a text. Two strings compare case-folded and locale-aware, so "aspirin"
    // sorts before "Brufen". Anything else goes through QVariant::compare, and a pair it cannot
    // order counts as not less.
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        QVariant l = left.data(DeskTable::SortRole);
        QVariant r = right.data(DeskTable::SortRole);
        if (!l.isValid() || !r.isValid()) {
            l = left.data(Qt::DisplayRole);
            r = right.data(Qt::DisplayRole);
        }
        if (l.userType() == QMetaType::QString && r.userType() == QMetaType::QString)
            return QString::localeAwareCompare(l.toString().toCaseFolded(), r.toString().toCaseFolded()) < 0;
        return QVariant::compare(l, r) == QPartialOrdering::Less;
    }
};

} // namespace

DeskTable::DeskTable(QList<DeskColumn> columns, QAbstractItemModel* model, Form form, QWidget* footer,
                     QWidget* parent)
    : DeskSurface(parent)
    , m_columns(std::move(columns))
    , m_model(model) {
    Q_ASSERT(model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_heading = new DeskRow(m_columns, this);
    connect(m_heading, &DeskRow::columnClicked, this, &DeskTable::headingClicked);
    layout->addWidget(m_heading);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid); // the theme's line colour
    layout->addWidget(divider);

    // A shrink-wrapped table is held to its rows' height by a fixed vertical policy; a scrolling
    // one gives the rows all the leftover height through stretch 1.
    const bool shrinkWrap = form == Form::ShrinkWrapped;
    m_view = new DeskRowsView(m_columns, shrinkWrap, footer, this);
    m_view->setObjectName(QStringLiteral("deskRows"));
    m_view->setModel(m_model);
    // The view reports view rows; mapping here makes the signal carry model rows even while the
    // proxy reorders them.
    connect(m_view, &DeskRowsView::rowActivated, this,
            [this](int row) { Q_EMIT rowActivated(modelRow(row)); });
    m_view->verticalScrollBar()->installEventFilter(this);
    if (shrinkWrap) {
        layout->addWidget(m_view);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        layout->addWidget(m_view, 1);
    }
}

bool DeskTable::eventFilter(QObject* watched, QEvent* event) {
    // The rows' scroll bar narrows the rows; the headings keep over their columns.
    QScrollBar* bar = m_view->verticalScrollBar();
    if (watched == bar &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        m_heading->setTrailingInset(bar->isVisibleTo(m_view) ? bar->width() : 0);
    return DeskSurface::eventFilter(watched, event);
}

int DeskTable::rowCount() const {
    return m_model->rowCount();
}

void DeskTable::setColumnDelegate(int column, QAbstractItemDelegate* delegate) {
    // A delegate without a parent is parented to the table; one that already has a parent keeps
    // it. remeasure follows because the delegate's size hints count towards row heights.
    if (delegate && !delegate->parent())
        delegate->setParent(this);
    m_view->setItemDelegateForColumn(column, delegate);
    m_view->remeasure();
}

void DeskTable::setFooter(QWidget* footer) {
    m_view->setFooter(footer);
}

void DeskTable::setSortingEnabled(bool enabled) {
    if (enabled == isSortingEnabled())
        return;
    // Saved as a model row before the view's model is swapped, and restored after, because the
    // proxy and the model number the rows differently.
    const int current = currentRow();
    if (enabled) {
        m_proxy = new DeskSortProxy(this);
        m_proxy->setSourceModel(m_model);
        m_view->setModel(m_proxy);
    } else {
        // The view is moved back to the model before the proxy is deleted; m_sortColumn returns to
        // -1 while m_sortOrder is kept.
        m_view->setModel(m_model);
        delete std::exchange(m_proxy, nullptr);
        m_sortColumn = -1;
    }
    m_heading->setClickable(enabled);
    m_heading->showSortOrder(m_sortColumn, m_sortOrder);
    setCurrentRow(current);
}

void DeskTable::sortByColumn(int column, Qt::SortOrder order) {
    if (!m_proxy || column < 0 || column >= m_columns.size())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    m_proxy->sort(column, order);
    m_heading->showSortOrder(column, order);
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_view->scrollTo(current);
}

void DeskTable::headingClicked(int column) {
    // The first click on a column sorts ascending, the second reverses it, and a third goes
    // ascending again, since again holds only while that column is ascending.
    const bool again = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder;
    sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int DeskTable::modelRow(int viewRow) const {
    // -1 for none and every row without a proxy pass through unchanged.
    if (!m_proxy || viewRow < 0)
        return viewRow;
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

int DeskTable::viewRow(int modelRow) const {
    if (!m_proxy || modelRow < 0)
        return modelRow;
    return m_proxy->mapFromSource(m_model->index(modelRow, 0)).row();
}

int DeskTable::currentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? modelRow(current.row()) : -1;
}

void DeskTable::setCurrentRow(int row) {
    const int shown = viewRow(row);
    // A row that maps to nothing, such as -1 or one past the end, clears the current index instead
    // of leaving the old one.
    if (shown < 0 || shown >= m_view->model()->rowCount()) {
        m_view->setCurrentIndex({});
        return;
    }
    m_view->setCurrentIndex(m_view->model()->index(shown, 0));
}

QRect DeskTable::rowRect(int row) const {
    return m_view->rowRect(viewRow(row));
}

QScrollBar* DeskTable::scrollBar() const {
    return m_view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? nullptr
                                                                       : m_view->verticalScrollBar();
}
