#pragma once

#include <QScrollArea>

#include <functional>
#include <optional>

class KitButton;
class QPushButton;
class ScanNotice;

// The invoice scan screen's first view, one scrolling column: what the screen does, the offline and
// error notices when they apply, the button that picks a bill, and tips for a good photo. It holds no
// state of its own: the screen tells it what to show.
class InvoicePickView : public QScrollArea {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> choose;
        // The offline notice's "Try again".
        std::function<void()> reconnect;
        // The error notice's "Try again", offered for a failed scan that may be read again.
        std::function<void()> retryScan;
    };

    // What the view shows. The offline notice disables the pick button; the error notice stands
    // beside it unless the screen's own last request found no connection (its sentence then waits
    // behind the offline notice).
    struct Shown {
        bool offline = false;
        bool syncing = false;
        std::optional<QString> error;
        bool canRetry = false;
        bool failedOffline = false;
    };

    explicit InvoicePickView(Actions actions, QWidget* parent = nullptr);

    void display(const Shown& shown);

    [[nodiscard]] ScanNotice* offlineNotice() const { return m_offline; }
    [[nodiscard]] ScanNotice* errorNotice() const { return m_error; }
    [[nodiscard]] KitButton* chooseButton() const { return m_choose; }
    [[nodiscard]] QPushButton* reconnectButton() const { return m_reconnect; }
    [[nodiscard]] KitButton* retryButton() const { return m_retry; }

private:
    Actions m_actions;
    ScanNotice* m_offline;
    QPushButton* m_reconnect;
    ScanNotice* m_error;
    KitButton* m_retry;
    KitButton* m_choose;
};
