#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A left click at the centre of `widget` (or at `local` in it), sent to its top-level window so that
// Qt's own hit-testing picks the receiver, as it does for a real mouse. The window must be shown.
inline void clickThroughWindow(QWidget* widget, std::optional<QPoint> local = std::nullopt) {
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, local.value_or(widget->rect().center()));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}
