#pragma once

#include "presentation/widgets/DialogCard.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TapTarget;

// "Send feedback": five stars and a message box. "Send" is enabled once a star is chosen and closes
// the dialog with the trimmed message and the rating; "Cancel" (or Escape) closes it with nothing.
class FeedbackDialog : public DialogCard {
    Q_OBJECT
public:
    struct Result {
        QString message;
        int rating = 0;
    };

    explicit FeedbackDialog(QWidget* parent = nullptr);

    [[nodiscard]] static QCoro::Task<std::optional<Result>> ask(QWidget* context);

    [[nodiscard]] int rating() const { return m_rating; }
    void setRating(int rating);
    [[nodiscard]] TapTarget* star(int i) const { return m_stars.at(i - 1); }
    [[nodiscard]] QPlainTextEdit* messageBox() const { return m_message; }
    [[nodiscard]] QPushButton* sendButton() const { return m_send; }

private:
    int m_rating = 0;
    QList<TapTarget*> m_stars;
    QList<QLabel*> m_starIcons;
    QPlainTextEdit* m_message = nullptr;
    QPushButton* m_send = nullptr;
};
