#pragma once

#include "theme/Glyph.h"

#include <QWidget>

#include <optional>

class PlainLabel;
class ProgressRing;
class QLabel;
class QVBoxLayout;

// The centred waiting display of the invoice scan screen: a spinner (or an icon once there is nothing
// to wait for), a large bold title, a grey text below it, and the actions the screen adds under them.
class ScanWaitingView : public QWidget {
    Q_OBJECT
public:
    explicit ScanWaitingView(QWidget* parent = nullptr);

    // No icon: the spinner turns above the title.
    void set(const QString& title, const QString& body, std::optional<Glyph> icon = std::nullopt);
    // Adds a control under the texts; the screen shows and hides it as the state asks.
    void addAction(QWidget* action);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString body() const;
    [[nodiscard]] bool isSpinning() const;

private:
    ProgressRing* m_spinner;
    QLabel* m_icon;
    PlainLabel* m_title;
    PlainLabel* m_body;
    QVBoxLayout* m_actions;
    std::optional<Glyph> m_glyph;
};
