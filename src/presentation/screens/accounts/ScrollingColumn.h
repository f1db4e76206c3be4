#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;

// The body of the accounts forms and pages: a vertical scroll area whose content is one column at
// most `maxWidth` wide, centred at the top, `margins` around it. Widgets go into `column`.
struct ScrollingColumn {
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;

    [[nodiscard]] static ScrollingColumn make(int maxWidth, const QMargins& margins);
};
