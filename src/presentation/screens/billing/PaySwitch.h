#pragma once

#include "data/models/PaymentMode.h"

#include <QWidget>

#include <functional>
#include <vector>

class PlainLabel;
class QVariantAnimation;
class TapTarget;

// The payment choice of the narrow new-bill screen: a rounded bar of four equal segments (cash,
// upi, card, credit), 40 px high. The selected one is filled dark with white text, the others show
// grey text; the fill slides over 150 ms. Each segment is an accessible button named by its label
// with its selected state; a tap runs the action with its mode.
class PaySwitch : public QWidget {
    Q_OBJECT
public:
    PaySwitch(PaymentMode selected, std::function<void(PaymentMode)> onChoose, QWidget* parent = nullptr);

    void setSelected(PaymentMode mode);
    [[nodiscard]] PaymentMode selected() const { return m_selected; }
    [[nodiscard]] TapTarget* segment(PaymentMode mode) const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    PaymentMode m_selected;
    std::function<void(PaymentMode)> m_onChoose;
    std::vector<TapTarget*> m_segments;
    std::vector<PlainLabel*> m_labels;
    qreal m_position; // the fill's segment index, fractional while it slides
    QVariantAnimation* m_animation;
};
