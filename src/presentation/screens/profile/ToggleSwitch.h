#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track (brand green when on) with a white knob. Checkable; `toggled`
// reports each change made by the user or by setChecked.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
