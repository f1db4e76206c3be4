#pragma once

#include "presentation/widgets/Navigator.h"
#include "theme/Glyph.h"
#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

class QWidget;

// Modal sheets rising from the bottom of the window; a click on the dimmed area or Escape closes them
// with no result.
class BottomSheet {
public:
    // Shows `content` in a sheet at most `maxHeightPercent` of the window high; completes with the T the
    // content closes its route with (Navigator::of(content)->popRoute(content, value)), empty when
    // dismissed.
    template <class T>
    static QCoro::Task<std::optional<T>> open(QWidget* context, QWidget* content,
                                              int maxHeightPercent = Route::kSheetHeightPercent);
    // A titled list of choices with a check mark at `current`, which has the focus as it opens; the chosen
    // index, or nothing when dismissed.
    static QCoro::Task<std::optional<int>> pickOne(QWidget* context, QString title, QStringList options,
                                                   int current = -1);

    // One row of pickChoice: a title, a muted line under it and an icon in front.
    struct Choice {
        QString title;
        QString subtitle;
        Glyph icon = Glyph::Check;
    };
    // A titled list of choices with icons and subtitles; the chosen index, or nothing when dismissed.
    static QCoro::Task<std::optional<int>> pickChoice(QWidget* context, QString title, QList<Choice> choices);
};

template <class T>
QCoro::Task<std::optional<T>> BottomSheet::open(QWidget* context, QWidget* content, int maxHeightPercent) {
    Navigator* nav = Navigator::of(context);
    if (!nav) {
        delete content;
        co_return std::nullopt;
    }
    co_return co_await nav->open<T>({content, RouteKind::Sheet, 640, maxHeightPercent});
}
