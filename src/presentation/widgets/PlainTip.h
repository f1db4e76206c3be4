#pragma once

#include <QString>

// A tooltip that shows `text` exactly as written. Qt reads a tooltip as rich text when a tag or an
// entity comes early in it, so a supplier called "<img src=x>Dolo" would lose its tag (or load a
// picture) and "&lt;" would turn into "<". Text that Qt would read that way is handed over as
// escaped HTML; any other text is returned as it is. Every tooltip that carries a name or a text
// from the server, a file or the user goes through here (item views' Qt::ToolTipRole included).
[[nodiscard]] QString plainTip(const QString& text);
