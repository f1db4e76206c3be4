#pragma once

#include "theme/TextStyle.h"

#include <QLabel>

// A label for user and server text: always plain text (never rich text), styled by a TextStyle, and
// optionally kept to one line cut with an ellipsis. The full text stays the accessible name and, when
// cut, the tooltip.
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

private:
    void updateTooltip();
    bool m_elided = false;
};
