#pragma once

#include <QPushButton>

// A push button whose label is cut with "…" only when the button is narrower than its text (a long
// text must not widen a column). text() stays the whole label; while it is cut, the whole label is
// also the tooltip, and it is always the accessible name.
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedButton(QWidget* parent = nullptr);

    // Replaces QPushButton::setText, so the tooltip and the accessible name follow.
    void setText(const QString& text);
    // The label as drawn now.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int labelWidth() const;
    void updateTooltip();
};
