#pragma once

#include "presentation/widgets/CardSurface.h"

#include <QMargins>

#include <optional>

// The white card that frames a block of a report tab: full width, a light border, radius 18, the
// child inside at `inset` (16 left, top and right and 6 at the bottom when none is given). The card
// stays white in the dark theme too, so whatever it holds sets its own text colours.
class ReportCard : public CardSurface {
    Q_OBJECT
public:
    static constexpr QMargins kDefaultInset{16, 16, 16, 6};

    explicit ReportCard(QWidget* child, std::optional<QMargins> inset = std::nullopt,
                        QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};
