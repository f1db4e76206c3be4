#pragma once

#include "presentation/widgets/CardSurface.h"
#include "theme/Glyph.h"

#include <QColor>

class PlainLabel;
class QLabel;

// The invoice screens' notice box: an icon in its colour at the left, a bold title over the text, and
// an optional control at the right, on a rounded tinted background. Title and text are plain text.
// A look's pale background and border are the light theme's; on the dark theme the box is the icon's
// colour tinted over the dark surface instead, so its texts (which follow the theme) stay legible.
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

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    Look m_look;
    QLabel* m_icon;
    PlainLabel* m_title;
    PlainLabel* m_text;
};
