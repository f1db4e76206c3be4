#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

// Makes any child an accessible button: one button for assistive technology labelled `label`, enabled
// exactly when there is an action, checked when `selected`; a tooltip with the label when asked; the hand
// cursor only when tappable; a box at least 48 x 48 in which a tap anywhere (also on transparent parts)
// runs the action; the child placed at `alignment`, keeping its own size.
class TapTarget : public QAbstractButton {
    Q_OBJECT
public:
    TapTarget(const QString& label, std::function<void()> onTap, QWidget* child, bool showTooltip = true,
              std::optional<bool> selected = std::nullopt, Qt::Alignment alignment = Qt::AlignCenter,
              QWidget* parent = nullptr);

    static constexpr int kMinSize = 48;

    [[nodiscard]] QWidget* child() const { return m_child; }
    void setOnTap(std::function<void()> onTap);
    void setSelected(bool selected);
    // The hover shade and the focus ring follow the child's own rounded shape (its box with this corner
    // radius; half its height for a pill) instead of the whole target's rounded square.
    void setHighlightRadius(qreal radius);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
    std::function<void()> m_onTap;
    qreal m_highlightRadius = -1;
};
