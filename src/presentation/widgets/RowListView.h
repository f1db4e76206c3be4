#pragma once

#include "presentation/widgets/RowKeys.h"

#include <QListView>

// A list view whose rows open on a click and from the keyboard alike (RowKeys): a Tab stop that comes in
// on a row in sight, rings it through its delegate (QStyle::State_HasFocus, FocusRing::paint), moves it
// with the arrows and opens it with Enter or Space. A click opens a row and leaves the focus where it was.
// The buttons a delegate paints on its rows (RowButtons) are reached by the keys as RowKeys says.
//
//     auto* list = new RowListView;
//     setUpTileList(*list);
//     connect(list, &RowListView::rowActivated, this, &Screen::open);
class RowListView : public QListView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Off for rows with buttons of their own, whose clicks the delegate answers: then only the keyboard
    // opens a row through rowActivated.
    void setClicksOpenRows(bool open) { m_clicksOpen = open; }
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // A row was clicked (see setClicksOpenRows), or Enter or Space pressed on the current row.
    void rowActivated(int row);
    // Enter or Space on a button the delegate paints on `row` (RowButtons).
    void buttonPressed(int row, int button);

protected Q_SLOTS:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RowKeys m_keys;
    bool m_clicksOpen = true;
};
