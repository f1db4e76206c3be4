#pragma once

#include "presentation/widgets/RowButtons.h"

#include <QFont>
#include <QStyledItemDelegate>

class ReviewLinesModel;

// Paints one line under review as a white rounded card: its title, the bill's own name when the
// matched product is named otherwise, the "New medicine" / "New batch" pill, batch and expiry,
// quantities, prices, the per-pack prices, its problems in red and its notes in orange, and the edit
// and remove buttons at the right. The border is red and thicker while the line has a problem. A tap
// on the remove button asks for removal, a tap anywhere else on the card for editing; neither while
// the delegate is inactive (saving). The two buttons are the row's stops for the keyboard
// (RowButtons), ringed where it stands.
class LineCardDelegate : public QStyledItemDelegate, public RowButtons {
    Q_OBJECT
public:
    enum Button { edit, remove };

    static constexpr int kGap = 10;     // between two cards
    static constexpr int kPad = 14;     // inside a card
    static constexpr int kButton = 36;  // the round icon buttons
    static constexpr int kTextRow = 19; // one detail row

    LineCardDelegate(const ReviewLinesModel& model, QObject* parent);

    void setActive(bool active) { m_active = active; }
    [[nodiscard]] bool isActive() const { return m_active; }

    // The card of a row's rectangle (the gap below left out), and its two buttons.
    [[nodiscard]] static QRect cardRect(const QRect& itemRect);
    [[nodiscard]] static QRect editRect(const QRect& itemRect);
    [[nodiscard]] static QRect removeRect(const QRect& itemRect);
    // The height of a row: its card and the gap below it.
    [[nodiscard]] int rowHeight(int row) const;
    [[nodiscard]] QList<Stop> stops(int row, const QRect& rowRect) const override;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void editRequested(int row);
    void removeRequested(int row);

private:
    const ReviewLinesModel& m_model;
    bool m_active = true;
    QFont m_title;
    QFont m_detail;
    QFont m_small;
};
