#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

class QVBoxLayout;

// A card in place of the "Needs attention" list: an icon on a soft tile of its colour, a title and a
// muted line under it, read as the title and the line.
class AttentionNoticeCard : public CardSurface {
    Q_OBJECT
protected:
    AttentionNoticeCard(Glyph glyph, const QColor& colour, const QString& title, const QString& line,
                        QWidget* parent);

    // The column of the title and the line, for more below them.
    [[nodiscard]] QVBoxLayout* texts() const { return m_texts; }

private:
    QVBoxLayout* m_texts;
};

// Stands in for the "Needs attention" list when nothing is expired, expiring, out of stock or low.
class AllGoodCard : public AttentionNoticeCard {
    Q_OBJECT
public:
    explicit AllGoodCard(QWidget* parent = nullptr);
};
