#pragma once

#include "presentation/screens/reports/ValueBar.h"

#include <QListView>

#include <vector>

// A list of painted ValueBarLines for lists that can grow (profit by medicine): one model, one
// delegate, never a widget per bar. Every row has the height of a bar with a two-line label, and the
// view is as tall as its rows (it scrolls with the page around it, so it has no scroll bars of its
// own). The model gives the label as display text and the bar's merged text to screen readers.
class ValueBarView : public QListView {
    Q_OBJECT
public:
    explicit ValueBarView(QWidget* parent = nullptr);

    void setLines(std::vector<ValueBarLine> lines);
    [[nodiscard]] const ValueBarLine& line(int row) const;
    [[nodiscard]] int count() const;

private:
    class Model;
    Model* m_model;
};
