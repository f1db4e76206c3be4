#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariant>

#include <optional>

class QWidget;

// Modal sheets rising from the bottom of the window; a click on the dimmed area or Escape closes them
// with no result.
class BottomSheet {
public:
    // Shows `content` in a sheet; completes with what the content closes its route with
    // (Navigator::of(content)->popRoute(content, result)).
    static QCoro::Task<QVariant> open(QWidget* context, QWidget* content);
    // A titled list of choices with a check mark at `current`; the chosen index, or nothing when dismissed.
    static QCoro::Task<std::optional<int>> pickOne(QWidget* context, QString title, QStringList options,
                                                   int current = -1);
};
