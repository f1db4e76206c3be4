#pragma once

#include "theme/Glyph.h"

#include <QToolButton>

#include <functional>

// A round 40 px icon button with a tooltip and an accessible name (back, close, more).
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(Glyph glyph, const QString& tooltip, std::function<void()> onPressed = {},
               const QColor& color = QColor(), QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateIcon();

    Glyph m_glyph;
    QColor m_color;
};
