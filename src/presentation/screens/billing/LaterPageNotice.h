#pragma once

#include "presentation/screens/billing/BillingOfflineNotice.h"

#include <QWidget>

#include <functional>
#include <optional>

class PlainLabel;
class QLabel;
class SecondaryButton;

// The end of a paged list when its next page could not be read: the words the screen's full-page
// notice uses for a failed first page (`look`), beside "Try again", which asks for that page once more.
// The rows already shown stay above it. Hidden until a failure is shown.
//
//     m_moreFailed = new LaterPageNotice(OfflineNoticeLook::billing(), [this] { loadMore(); });
//     m_moreFailed->showFailure(outcome.status == 0, outcome.message);
class LaterPageNotice : public QWidget {
    Q_OBJECT
public:
    LaterPageNotice(OfflineNoticeLook look, std::function<void()> onRetry, QWidget* parent = nullptr);

    void showFailure(bool offline, const std::optional<QString>& message);

    [[nodiscard]] PlainLabel* title() const { return m_title; }
    [[nodiscard]] PlainLabel* text() const { return m_text; }
    [[nodiscard]] SecondaryButton* retryButton() const { return m_retry; }

private:
    OfflineNoticeLook m_look;
    QLabel* m_icon;
    PlainLabel* m_title;
    PlainLabel* m_text;
    SecondaryButton* m_retry;
};
