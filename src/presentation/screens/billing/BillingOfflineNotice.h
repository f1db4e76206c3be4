#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

class PlainLabel;
class PrimaryButton;
class QStackedWidget;

// What tells one server-backed part of the program's notice from another's: the wording when no answer
// came, and the shape (an icon on a tinted tile in a white box, or a bare icon).
struct OfflineNoticeLook {
    QString offlineTitle;
    QString offlineText;
    int iconSize = 28;
    bool iconTile = true; // the icon on a 60 x 60 tinted tile
    bool boxed = true;    // the content in a white bordered box
    QString objectName;

    // "Billing needs internet".
    [[nodiscard]] static OfflineNoticeLook billing();

    // The notice's words: the offline ones when no answer came, else "Couldn't reach Quillora" with the
    // answer's sentence (a general one when it has none).
    [[nodiscard]] QString title(bool offline) const;
    [[nodiscard]] QString text(bool offline, const std::optional<QString>& message) const;
};

// The full-page notice in place of a billing screen's content when the server read it needs failed:
// "Billing needs internet" when no answer came (`offline`), else "Couldn't reach Quillora" with the
// answer's sentence; "Try again" runs `onRetry`. Other parts of the program give their own look.
class BillingOfflineNotice : public QScrollArea {
    Q_OBJECT
public:
    BillingOfflineNotice(std::function<void()> onRetry, bool offline,
                         std::optional<QString> message = std::nullopt, QWidget* parent = nullptr);
    BillingOfflineNotice(const OfflineNoticeLook& look, std::function<void()> onRetry, bool offline,
                         std::optional<QString> message, QWidget* parent = nullptr);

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

// The notice page of a list screen's `body`: the one shown before (`notice`) goes, and `fresh`, when
// given, is named `name` and shown in its place. Answers whether a notice shows.
bool replaceNotice(QStackedWidget* body, QPointer<QWidget>& notice, QWidget* fresh, const QString& name);
