#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

// How a DeskTable draws a cell unless a column has a delegate of its own. It reads the roles DeskTable
// documents: a pill when the cell has a DeskTable::ToneRole; else one or two lines, each cut with an
// ellipsis: the DisplayRole text (14 px, ink bold when DeskTable::StrongRole is true, else muted, or the
// Qt::ForegroundRole colour) and the DeskTable::SubTextRole line (12 px muted) 2 px below. The content sits
// at the start or the end of the cell (Qt::TextAlignmentRole, else the column's alignment in
// option.displayAlignment), centred in its height. A column delegate that draws more (an avatar before the
// text) can derive from it and paint the standard cell in what is left of the area.
class DeskCellDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit DeskCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // sizeHint's height alone, without laying out the texts: a shrink-wrapped table measures every row.
    [[nodiscard]] int heightOf(const QModelIndex& index) const;

private:
    QFont m_strongFont;
    QFont m_plainFont;
    QFont m_subFont;
};
