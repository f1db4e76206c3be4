#pragma once

#include "theme/TextStyle.h"

#include <QLabel>

// A label for user and server text: always plain text (never rich text), styled by a TextStyle, and
// optionally kept to one line cut with an ellipsis. The full text stays the accessible name and, when
// cut, the tooltip. The style's colour is one of the light theme (AppTheme::ink, muted, brand): the
// label shows what stands for it in the current theme (AppTheme::text), and follows a change of theme.
class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(const QString& text = {}, const TextStyle& style = {}, QWidget* parent = nullptr);

    void setStyle(const TextStyle& style);
    // One line, cut at the end with "…" when too long.
    void setElided(bool elided);
    [[nodiscard]] bool isElided() const { return m_elided; }

    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTooltip();
    void showColour();
    QColor m_colour; // as the style gave it; none keeps the colour the label inherits
    bool m_elided = false;
};
