#pragma once

#include <QWidget>

class StatCard;

// Two figure cards in one row, each half the width, 12 apart, aligned at their tops.
class StatPair : public QWidget {
    Q_OBJECT
public:
    StatPair(StatCard* left, StatCard* right, QWidget* parent = nullptr);

    [[nodiscard]] StatCard* left() const { return m_left; }
    [[nodiscard]] StatCard* right() const { return m_right; }

private:
    StatCard* m_left;
    StatCard* m_right;
};
