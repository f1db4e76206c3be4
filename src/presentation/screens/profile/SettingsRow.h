#pragma once

#include "theme/Glyph.h"

#include <QAbstractButton>

#include <functional>

class PlainLabel;
class ToggleSwitch;

// One line of a settings card: an icon, the title, then either an optional value (right-aligned,
// one line, cut with an ellipsis) and a chevron, or a switch. A click anywhere on the line runs its
// action; on a switch line it flips the switch.
//     auto* row = new SettingsRow(Glyph::Lock, tr("Change password"), [this] { ... });
//     auto* row = SettingsRow::withSwitch(Glyph::EventBusy, tr("Expiry notifications"), on,
//                                         [this](bool v) { ... });
class SettingsRow : public QAbstractButton {
    Q_OBJECT
public:
    SettingsRow(Glyph glyph, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);
    [[nodiscard]] static SettingsRow* withSwitch(Glyph glyph, const QString& title, bool on,
                                                 std::function<void(bool)> onToggle);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString value() const;
    void setValue(const QString& value);
    // The switch of a switch line (nullptr otherwise).
    [[nodiscard]] ToggleSwitch* toggle() const { return m_switch; }
    // Shows `on` without running the action.
    void setSwitchOn(bool on);
    // A line that cannot be used on this computer: disabled, its switch shown off, and `reason` in a
    // muted line under the title. An empty reason makes it usable again (the caller sets the switch).
    void setUnavailable(const QString& reason);
    [[nodiscard]] QString unavailableReason() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SettingsRow(Glyph glyph, const QString& title, QWidget* parent);

    PlainLabel* m_title;
    PlainLabel* m_note;
    PlainLabel* m_value = nullptr;
    ToggleSwitch* m_switch = nullptr;
    std::function<void()> m_onTap;
    std::function<void(bool)> m_onToggle;
};
