#pragma once

#include "presentation/widgets/DeskSurface.h"

#include <QMargins>

// A titled panel on a DeskSurface: a heading row at least 48 high with the title 20 px from the left,
// then the content inside `padding`.
class DeskPanel : public DeskSurface {
    Q_OBJECT
public:
    DeskPanel(const QString& title, QWidget* child, const QMargins& padding = QMargins(8, 0, 8, 8),
              QWidget* parent = nullptr);
};
