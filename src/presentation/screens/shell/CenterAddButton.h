#pragma once

#include <QAbstractButton>

#include <functional>

// The raised green add button in the middle of the phone's bottom bar.
class CenterAddButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CenterAddButton(std::function<void()> onTap, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {64, 72}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {56, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
