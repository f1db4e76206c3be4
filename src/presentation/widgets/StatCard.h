#pragma once

#include "presentation/widgets/CardSurface.h"

#include <optional>

class PlainLabel;

// A figure card: a small muted label over a large value (display 25, tabular figures) and an optional
// sub-line in its own colour. Tappable only with an action.
class StatCard : public CardSurface {
    Q_OBJECT
public:
    StatCard(const QString& label, const QString& value, const QString& sub = {},
             std::optional<QColor> subColor = std::nullopt, std::function<void()> onTap = {},
             QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setSub(const QString& sub, std::optional<QColor> subColor = std::nullopt);
    [[nodiscard]] QString value() const;

private:
    PlainLabel* m_label;
    PlainLabel* m_value;
    PlainLabel* m_sub;
};
