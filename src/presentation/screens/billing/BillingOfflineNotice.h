#pragma once

#include <QScrollArea>

#include <functional>
#include <optional>

class PlainLabel;
class PrimaryButton;

// The full-page notice in place of a billing screen's content when the server read it needs failed:
// "Billing needs internet" when no answer came (`offline`), else "Couldn't reach Quillora" with the
// answer's sentence; "Try again" runs `onRetry`.
class BillingOfflineNotice : public QScrollArea {
    Q_OBJECT
public:
    BillingOfflineNotice(std::function<void()> onRetry, bool offline,
                         std::optional<QString> message = std::nullopt, QWidget* parent = nullptr);

    [[nodiscard]] PlainLabel* title() const { return m_title; }
    [[nodiscard]] PlainLabel* text() const { return m_text; }
    [[nodiscard]] PrimaryButton* retryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_box;
    PlainLabel* m_title;
    PlainLabel* m_text;
    PrimaryButton* m_retry;
};
