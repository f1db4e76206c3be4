#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The bottom sheet of the photo change: "Choose a picture" and, only when the user has a photo,
// "Remove photo" in red. Completes with the choice, or nothing when the sheet is dismissed.
class PhotoSheet {
public:
    enum class Choice { Choose, Remove };

    [[nodiscard]] static QCoro::Task<std::optional<Choice>> ask(QWidget* context, bool hasPhoto);
};
