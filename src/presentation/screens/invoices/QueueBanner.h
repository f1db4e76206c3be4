#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

class PlainLabel;

// A small white notice of the supplier bills queue with a rounded grey border: an icon in its colour
// (or, while `busy`, a small spinner in its place) and a plain text.
class QueueBanner : public CardSurface {
    Q_OBJECT
public:
    QueueBanner(Glyph icon, const QString& text, const QColor& color, bool busy = false,
                QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;

private:
    PlainLabel* m_text;
};
