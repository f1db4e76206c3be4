#pragma once

#include "presentation/widgets/PlainLabel.h"

// One line of grey secondary text under a heading (a phone number, GSTIN, state, address or note),
// 3 px below what stands above it; plain text, wrapping when long.
class InfoLine : public PlainLabel {
    Q_OBJECT
public:
    explicit InfoLine(const QString& text, QWidget* parent = nullptr);
};
