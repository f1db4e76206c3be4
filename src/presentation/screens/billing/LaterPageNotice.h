#pragma once

#include "presentation/screens/billing/BillingOfflineNotice.h"

#include <QWidget>

#include <functional>
#include <optional>

class PlainLabel;
class QAbstractItemView;
class QLabel;
class SecondaryButton;

// The end of a paged list when its next page could not be read: the words the screen's full-page
// notice uses for a failed first page (`look`), beside "Try again", which asks for that page once more.
// It is the list's footer (FooterListView, DeskTable), after the rows already shown. Hidden until a
// failure is shown; a list that stands at its end keeps it whole in sight, through any relayout, by
// moves of its own that the screen must not take for a scroll of the user's that asks for the page
// again (listKeepsItInSight). It stays while the page is asked for again, so "Try again" keeps the
// keyboard's focus when the page fails once more.
//
//     m_moreFailed = new LaterPageNotice(OfflineNoticeLook::billing(), [this] { loadMore(); });
//     list->setFooter(m_moreFailed);
//     m_moreFailed->showFailure(outcome.status == 0, outcome.message);
//     ...
//     const bool keyboard = m_moreFailed->dismiss(*list); // the page came: before its rows
class LaterPageNotice : public QWidget {
    Q_OBJECT
public:
    LaterPageNotice(OfflineNoticeLook look, std::function<void()> onRetry, QWidget* parent = nullptr);

    void showFailure(bool offline, const std::optional<QString>& message);
    // The room at its left and right, to line it up with the content of its list's rows.
    void setInset(int px);
    // Hides the notice; when it held the keyboard's focus, `list` takes it (Qt would pass it on past the
    // list) and the answer is true.
    bool dismiss(QAbstractItemView& list);
    // True while its list moves by itself to keep the shown notice in sight.
    [[nodiscard]] bool listKeepsItInSight() const;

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
