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
// It is the list's footer (FooterListView, DeskTable), after the rows already shown. Hidden until a
// failure is shown; a list that stood at its end then moves on to show it, which the screen must not
// take for a scroll of the user's that asks for the page again (isRevealing).
//
//     m_moreFailed = new LaterPageNotice(OfflineNoticeLook::billing(), [this] { loadMore(); });
//     list->setFooter(m_moreFailed);
//     m_moreFailed->showFailure(outcome.status == 0, outcome.message);
class LaterPageNotice : public QWidget {
    Q_OBJECT
public:
    LaterPageNotice(OfflineNoticeLook look, std::function<void()> onRetry, QWidget* parent = nullptr);

    void showFailure(bool offline, const std::optional<QString>& message);
    // The room at its left and right, to line it up with the content of its list's rows.
    void setInset(int px);
    // True while the list moves on to show the notice.
    [[nodiscard]] bool isRevealing() const { return m_revealing; }

    [[nodiscard]] PlainLabel* title() const { return m_title; }
    [[nodiscard]] PlainLabel* text() const { return m_text; }
    [[nodiscard]] SecondaryButton* retryButton() const { return m_retry; }

private:
    OfflineNoticeLook m_look;
    QLabel* m_icon;
    PlainLabel* m_title;
    PlainLabel* m_text;
    SecondaryButton* m_retry;
    bool m_revealing = false;
};
