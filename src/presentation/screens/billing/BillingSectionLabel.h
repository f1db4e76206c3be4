#pragma once

#include "presentation/widgets/PlainLabel.h"

// The heading over a billing card: the text in capitals, 12 px bold grey with letter spacing 0.6,
// 18 px of space above, 8 below and 2 at the sides.
class BillingSectionLabel : public PlainLabel {
    Q_OBJECT
public:
    explicit BillingSectionLabel(const QString& text, QWidget* parent = nullptr);
};
