/*
 * Shows a growing list of ValueBarLines through one list model and one painting delegate rather
 * than a widget per bar. The model owns the lines vector, and the delegate holds a reference to
 * that same vector, so it always paints what the model currently holds. setLines resets the model
 * and then makes the view exactly as tall as its rows, every row being uniformHeight tall.
 */
#include "presentation/screens/reports/ValueBarView.h"

#include "presentation/screens/reports/BatchLineView.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QStyledItemDelegate>

class ValueBarView::Model final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Public so the view can hand the delegate a reference to it.
    std::vector<ValueBarLine> lines;

    void setLines(std::vector<ValueBarLine> next) {
        // Resetting tells attached views to drop every cached row before the vector is replaced.
        beginResetModel();
        lines = std::move(next);
        endResetModel();
    }
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: an index with a valid parent has no children.
        return parent.isValid() ? 0 : int(lines.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        // Rejects invalid indexes and child indexes before lines.at is reached.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const ValueBarLine& line = lines.at(size_t(index.row()));
        if (role == Qt::DisplayRole)
            return line.label;
        if (role == Qt::AccessibleTextRole)
            return line.accessibleText();
        return {};
    }
};

namespace {

class ValueBarDelegate final : public QStyledItemDelegate {
public:
    ValueBarDelegate(QObject* parent, const std::vector<ValueBarLine>& lines)
        : QStyledItemDelegate(parent)
        , m_lines(lines) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // option.rect is the row's box, so the line paints itself in that row's coordinates.
        m_lines.at(size_t(index.row())).paint(*painter, option.rect);
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row gets the same height, whatever its label wraps to.
        return {1, int(ValueBarLine::uniformHeight())};
    }

private:
    // Refers to the model's vector, so it must not outlive the model; both are children of the
    // view.
    const std::vector<ValueBarLine>& m_lines;
};

} // namespace

ValueBarView::ValueBarView(QWidget* parent)
    : QListView(parent)
    , m_model(new Model(this)) {
    // The delegate is wired to the model's vector before the model is set.
    setItemDelegate(new ValueBarDelegate(this, m_model->lines));
    setModel(m_model);
    BatchLineView::setUpPageList(*this);
    // Zero height until lines arrive.
    setFixedHeight(0);
}

void ValueBarView::setLines(std::vector<ValueBarLine> lines) {
    // Counted before the move, since lines is emptied by it.
    const int rows = int(lines.size());
    m_model->setLines(std::move(lines));
    // For example, a uniform height of 90 makes 4 rows 360 tall.
    setFixedHeight(rows * int(ValueBarLine::uniformHeight()));
}

const ValueBarLine& ValueBarView::line(int row) const {
    // at throws for a row outside 0..count()-1.
    return m_model->lines.at(size_t(row));
}

int ValueBarView::count() const {
    return int(m_model->lines.size());
}
