#pragma once

#include <QString>

#include <chrono>

class QWidget;

// Shows a transient bar on the window of `context` (nothing when it is on no navigator). With
// `replaceCurrent` the bar being shown goes first, so the answer to the user's last action is seen
// at once.
void showProfileMessage(const QWidget* context, const QString& text, bool replaceCurrent = false,
                        std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
