#pragma once

#include <QWidget>

class PlainLabel;

// One row of a totals block: the label fills the left, the formatted value stands at the right end.
// The grand total sets both `strong` (dark, extra bold label) and `big` (20 px instead of 13.5).
class AmountRow : public QWidget {
    Q_OBJECT
public:
    AmountRow(const QString& label, const QString& value, bool strong = false, bool big = false,
              QWidget* parent = nullptr);

    void setValue(const QString& value);
    [[nodiscard]] PlainLabel* labelView() const { return m_label; }
    [[nodiscard]] PlainLabel* valueView() const { return m_value; }

private:
    PlainLabel* m_label;
    PlainLabel* m_value;
};
