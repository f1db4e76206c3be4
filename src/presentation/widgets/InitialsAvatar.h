#pragma once

#include <QColor>
#include <QWidget>

// A size x size rounded square with initials in the display font. Hidden from screen readers: the tile
// around it carries the name.
class InitialsAvatar : public QWidget {
    Q_OBJECT
public:
    InitialsAvatar(const QString& text, qreal size, const QColor& color, const QColor& background,
                   QWidget* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    qreal m_size;
    QColor m_color;
    QColor m_background;
};
