#pragma once

#include "presentation/widgets/RowListView.h"

class BatchLineModel;

// A report list of painted BatchLines, as tall as its lines (it scrolls with the page around it, so
// it has no scroll bars of its own); one model, never a widget per line. A press on a line's trailing
// button runs `trailingTapped` with the row, unless the trailing buttons are disabled. A list whose
// lines have trailing buttons is a Tab stop that reaches them by the keys as every list with buttons
// on its rows does (RowKeys): Up and Down go through the lines, the ring stands on the line's button,
// Enter or Space presses it. A list without them is no stop.
//
// Object names for tests come from the caller; the model is `lines()`.
class BatchLineView : public RowListView {
    Q_OBJECT
public:
    explicit BatchLineView(QWidget* parent = nullptr);

    [[nodiscard]] BatchLineModel* lines() const { return m_lines; }
    void setTrailingEnabled(bool enabled);
    [[nodiscard]] bool trailingEnabled() const { return m_trailingEnabled; }
    // The trailing button of a row, in viewport coordinates.
    [[nodiscard]] QRect trailingRect(int row) const;

    // Makes a list of painted report rows part of its page: no frame, selection, focus or scroll bars
    // of its own, uniform rows and a see-through background (ValueBarView shares it).
    static void setUpPageList(QListView& list);

Q_SIGNALS:
    void trailingTapped(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void fitHeight();

    BatchLineModel* m_lines;
    bool m_trailingEnabled = true;
};
