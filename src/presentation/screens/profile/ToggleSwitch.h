#pragma once

#include <QCheckBox>

// An on/off switch: a rounded track (brand green when on) with a white knob. A check box drawn as a
// switch, so it keeps a check box's keys (Space flips it, Enter is left to the page or dialog around it)
// and is announced as one; `toggled` reports each change made by the user or by setChecked.
class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole switch takes the press, not a check box's indicator and label.
    [[nodiscard]] bool hitButton(const QPoint& pos) const override;
};
