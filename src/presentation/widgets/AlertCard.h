#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

class PlainLabel;

// A counter card tinted by meaning (expiring, expired, low stock): `tint` over white, a border of `color`
// at 28 %, an icon and label over the count. Read as "<label>: <count>".
class AlertCard : public CardSurface {
    Q_OBJECT
public:
    AlertCard(Glyph icon, int count, const QString& label, const QColor& color, const QColor& tint,
              std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // The text colour for a card colour: the warning orange and danger red are darkened to stay legible.
    [[nodiscard]] static QColor textColorFor(const QColor& color);

    void setCount(int count);
    // "–" in place of the count while the figures load; read as "<label>: loading".
    void setLoading();

private:
    QString m_label;
    PlainLabel* m_count;
};
