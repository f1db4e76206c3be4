#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

class PlainLabel;
class QLabel;

// A counter card tinted by meaning (expiring, expired, low stock): `tint` over the card's surface, a border
// of `color` at 28 %, an icon and label over the count. Read as "<label>: <count>".
class AlertCard : public CardSurface {
    Q_OBJECT
public:
    AlertCard(Glyph icon, int count, const QString& label, const QColor& color, const QColor& tint,
              std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // The text colour for a card colour: on the light theme's pale tints the warning orange and danger
    // red are darkened to stay legible; on the dark theme's dark tints they are legible as they are.
    [[nodiscard]] static QColor textColorFor(const QColor& color);

    void setCount(int count);
    // "–" in place of the count while the figures load; read as "<label>: loading".
    void setLoading();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    Glyph m_glyph;
    QColor m_color;
    QColor m_tint;
    QString m_label;
    QLabel* m_icon;
    PlainLabel* m_labelText;
    PlainLabel* m_count;
};
