#pragma once

#include "theme/Glyph.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;
class TapTarget;

// The shape of a pill: billing's compact pills by default; the accounts screens' pills are rounder,
// taller and let a long label wrap.
struct PillMetrics {
    int radius = 20;
    int minHeight = 40;
    // When space is short the label wraps onto more lines and the pill grows taller, rather than
    // keeping its one line.
    bool wrapLabel = false;
};

// One choice among a few (date ranges, the payment modes): a rounded pill with an optional 16 px
// icon and a 13 px bold label. Selected: navy fill, white label and icon; not selected: white fill
// with a light border. The look changes over 150 ms. The whole pill is one accessible button (a
// TapTarget carrying the label and the selected state, without a tooltip).
class PillChoice : public QWidget {
    Q_OBJECT
public:
    PillChoice(const QString& label, bool selected, std::function<void()> onTap,
               std::optional<Glyph> icon = std::nullopt, PillMetrics metrics = {}, QWidget* parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] TapTarget* target() const { return m_target; }
    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] bool hasIcon() const { return m_icon.has_value(); }
    // 0 for the unselected look, 1 for the selected one; in between while it changes.
    [[nodiscard]] qreal selection() const { return m_selection; }

    [[nodiscard]] QSize sizeHint() const override;

private:
    class Face;

    QString m_label;
    std::optional<Glyph> m_icon;
    PillMetrics m_metrics;
    bool m_selected;
    qreal m_selection;
    Face* m_face;
    TapTarget* m_target;
    QVariantAnimation* m_animation;
};
