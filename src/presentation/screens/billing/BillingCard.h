#pragma once

#include "presentation/widgets/CardSurface.h"

#include <QMargins>

// A billing section's card: the kit's white panel (radius 18, 1 px light border) holding `child`
// inside `padding` (16 on every side in most sections, none where the child draws its own rows).
class BillingCard : public CardSurface {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;

    explicit BillingCard(QWidget* child,
                         const QMargins& padding = QMargins(kPadding, kPadding, kPadding, kPadding),
                         QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};
