#pragma once

#include "data/models/InvoiceScan.h"
#include "presentation/widgets/RowButtons.h"

#include <QFont>
#include <QStyledItemDelegate>

class SupplierBillsModel;

// Paints the supplier bills without a widget per row: a white card with the status icon, the bill's
// name in bold over its status line, a chevron on a bill ready to check, and "Try again" (when the scan
// may be read again) and "Remove" under a failed one. It also takes the row's clicks: a click on one
// of the buttons asks for that action, a click elsewhere on a ready bill asks to open it. For the
// keyboard (RowButtons) a ready bill is one stop, a failed one its buttons; the stop it stands on is
// ringed.
class SupplierBillDelegate : public QStyledItemDelegate, public RowButtons {
    Q_OBJECT
public:
    enum class Part { none, row, retry, remove };

    static constexpr int kGap = 10;
    static constexpr int kButtonHeight = 40;
    static constexpr qreal kCardRadius = 16;

    SupplierBillDelegate(const SupplierBillsModel& model, QObject* parent = nullptr);

    // Where a part of the row in `rowRect` lies (an empty rectangle when the scan has no such part).
    [[nodiscard]] QRect partRect(const QRect& rowRect, const InvoiceScan& scan, Part part) const;
    [[nodiscard]] Part partAt(const QRect& rowRect, const InvoiceScan& scan, QPoint pos) const;
    // Stop ids: RowButtons::kWholeRow for a ready bill, else int(Part::retry) and int(Part::remove).
    [[nodiscard]] QList<Stop> stops(int row, const QRect& rowRect) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's height, without the gap under it.
    [[nodiscard]] int cardHeight(const InvoiceScan& scan) const;

Q_SIGNALS:
    void activated(int row, SupplierBillDelegate::Part part);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    [[nodiscard]] QRect cardRect(const QRect& rowRect) const;

    const SupplierBillsModel& m_model;
    QFont m_name;
    QFont m_status;
    QFont m_button;
};
