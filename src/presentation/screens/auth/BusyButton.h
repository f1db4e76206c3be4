#pragma once

#include "presentation/widgets/PrimaryButton.h"

class ProgressRing;

// The full-width main button of a sign-in page. While busy it is disabled and shows a progress ring in
// place of its label, so a second press cannot send a second request.
class BusyButton : public PrimaryButton {
    Q_OBJECT
public:
    BusyButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The label shown when idle.
    void setIdleLabel(const QString& label);
    void setAction(std::function<void()> onPressed);
    [[nodiscard]] ProgressRing* ring() const { return m_ring; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_label;
    std::function<void()> m_action;
    bool m_busy = false;
    ProgressRing* m_ring;
};
