#pragma once

#include "presentation/widgets/StatusPill.h"
#include "theme/Glyph.h"

// A status pill that also carries an icon for callers that keep one with the state; it shows exactly
// what a StatusPill with the same label, colours and spoken text shows.
class StatusChip : public StatusPill {
    Q_OBJECT
public:
    StatusChip(const QString& label, Glyph icon, const QColor& color, const QColor& background,
               const QString& semanticsLabel = {}, QWidget* parent = nullptr);

    [[nodiscard]] Glyph icon() const { return m_icon; }

private:
    Glyph m_icon;
};
