#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// What a labelled proportional bar shows and how it is painted: the label (bold, at most two lines,
// cut with "…") and the value (extra-bold) on one row, the caption under them, then a rounded track
// with a navy bar of the track's width × the fraction (0 when not a number, else clamped to 0..1),
// filled or outlined. It sits on a white report card, so its colours are the card's in either theme.
// Painted by the ValueBar widget and, for long lists, by ValueBarView's delegate.
struct ValueBarLine {
    QString label;
    QString value;
    double fraction = 0;
    QString caption;
    bool outlined = false;

    // The fraction drawn: 0 for NaN, else `fraction` clamped to 0..1.
    [[nodiscard]] static double shownFraction(double fraction);
    // The height at this width, the space below included.
    [[nodiscard]] qreal height(qreal width) const;
    // The height of a line whose label takes two lines: every row of a ValueBarView.
    [[nodiscard]] static qreal uniformHeight();
    // Where the track lies inside a box of this width whose top is 0.
    [[nodiscard]] QRectF trackRect(qreal width) const;
    // "<label>: <value>, <caption>".
    [[nodiscard]] QString accessibleText() const;
    void paint(QPainter& painter, const QRectF& box) const;
};

// One ValueBarLine as a widget. Screen readers get it as one element.
class ValueBar : public QWidget {
    Q_OBJECT
public:
    ValueBar(QString label, QString value, double fraction, QString caption, bool outlined = false,
             QWidget* parent = nullptr);

    [[nodiscard]] static double shownFraction(double fraction) {
        return ValueBarLine::shownFraction(fraction);
    }
    [[nodiscard]] double shownFraction() const { return shownFraction(m_line.fraction); }
    // Where the bar is drawn inside its track (empty for a fraction of 0).
    [[nodiscard]] QRectF barRect() const;
    [[nodiscard]] QRectF trackRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ValueBarLine m_line;
};
