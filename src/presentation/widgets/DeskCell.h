#pragma once

#include <QWidget>

// A table cell of one or two lines, each cut with an ellipsis: `text` (14 px, ink bold when strong, else
// muted) and an optional `sub` (12 px muted) 2 px below; both aligned to the start or the end.
class DeskCell : public QWidget {
    Q_OBJECT
public:
    explicit DeskCell(const QString& text, bool strong = false, const QString& sub = {},
                      Qt::Alignment textAlign = Qt::AlignLeft, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString sub() const { return m_sub; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_sub;
    bool m_strong;
    Qt::Alignment m_align;
    QFont m_textFont;
    QFont m_subFont;
};
