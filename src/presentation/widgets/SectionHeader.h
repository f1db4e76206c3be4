#pragma once

#include <QWidget>

#include <functional>

class PlainLabel;
class TapTarget;

// A section title (display 17, ink) with an optional link at the end ("See all"). Without an action the
// link is shown but does nothing and is announced as disabled.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title, const QString& action = {},
                           std::function<void()> onAction = {}, QWidget* parent = nullptr);

    [[nodiscard]] TapTarget* actionTarget() const { return m_action; }

protected:
    void changeEvent(QEvent* event) override;

private:
    PlainLabel* m_title;
    TapTarget* m_action = nullptr;
};
