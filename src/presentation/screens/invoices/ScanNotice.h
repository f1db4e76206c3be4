#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

#include <QColor>

class PlainLabel;

// The invoice screens' notice box: an icon in its colour at the left, a bold title over the text, and
// an optional control at the right, on a rounded tinted background. Title and text are plain text.
class ScanNotice : public CardSurface {
    Q_OBJECT
public:
    struct Look {
        Glyph icon;
        QColor iconColor;
        QColor background;
        QColor border;
        QColor titleColor;
        QColor textColor;
    };

    // The dark introduction, the orange offline notice and the red error notice.
    [[nodiscard]] static Look dark();
    [[nodiscard]] static Look offline();
    [[nodiscard]] static Look error();

    ScanNotice(const Look& look, const QString& title, const QString& text, QWidget* control = nullptr,
               QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] PlainLabel* title() const { return m_title; }
    [[nodiscard]] PlainLabel* text() const { return m_text; }

private:
    PlainLabel* m_title;
    PlainLabel* m_text;
};
