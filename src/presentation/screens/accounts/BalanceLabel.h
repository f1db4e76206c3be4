#pragma once

#include <QColor>
#include <QWidget>

class PlainLabel;

// A party's balance (signed paise: positive when the party owes the shop) in its colour: amber-brown
// to collect, red to pay, grey when settled. The large form, for the party's page, is the amount in
// big figures over "To collect from them", "To pay them" or "Settled"; the small form, for tiles and
// pickers, is one right-aligned line of BalanceText::of.
class BalanceLabel : public QWidget {
    Q_OBJECT
public:
    BalanceLabel(qint64 paise, bool large, QWidget* parent = nullptr);

    [[nodiscard]] static QColor colorOf(qint64 paise);

    // The figures of the large form; null in the small form.
    [[nodiscard]] PlainLabel* amount() const { return m_amount; }
    // The words under the figures, or the one line of the small form.
    [[nodiscard]] PlainLabel* words() const { return m_words; }

private:
    PlainLabel* m_amount = nullptr;
    PlainLabel* m_words = nullptr;
};
