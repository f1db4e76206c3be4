/*
 * A primary button that shows a centred progress ring instead of its label while busy. refresh
 * rebuilds the text, press action, accessible name and ring visibility from the busy flag, the
 * idle label and the stored action, so every setter calls it.
 */
#include "presentation/screens/auth/BusyButton.h"

#include "presentation/screens/auth/ProgressRing.h"
#include "theme/AppTheme.h"

BusyButton::BusyButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : PrimaryButton(label, {}, std::nullopt, true, parent)
    , m_label(label)
    , m_action(std::move(onPressed))
    , m_ring(new ProgressRing(22, AppTheme::brand, this)) {
    m_ring->hide();
    refresh();
}

void BusyButton::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    refresh();
}

void BusyButton::setIdleLabel(const QString& label) {
    m_label = label;
    refresh();
}

void BusyButton::setAction(std::function<void()> onPressed) {
    m_action = std::move(onPressed);
    refresh();
}

void BusyButton::resizeEvent(QResizeEvent* event) {
    PrimaryButton::resizeEvent(event);
    // The ring is a child placed by hand rather than by a layout, so it is recentred at every
    // resize.
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

void BusyButton::refresh() {
    setText(m_busy ? QString() : m_label);
    setAccessibleName(m_label);
    // While busy the press action is replaced by an empty function. The accessible name keeps the
    // idle label even while the visible text is blank.
    setOnPressed(m_busy ? std::function<void()>() : m_action);
    m_ring->setVisible(m_busy);
}
