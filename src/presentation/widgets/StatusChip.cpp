/*
 * Passes everything except the icon to StatusPill and keeps the icon only for icon() to return.
 */
#include "presentation/widgets/StatusChip.h"

StatusChip::StatusChip(const QString& label, Glyph icon, const QColor& color, const QColor& background,
                       const QString& semanticsLabel, QWidget* parent)
    : StatusPill(label, color, background, semanticsLabel, parent)
    , m_icon(icon) {}
