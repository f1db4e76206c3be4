#pragma once

#include <QString>
#include <QWidget>

// A labelled proportional bar: the label (bold, at most two lines, cut with "…") and the value
// (extra-bold) on one row, the caption under them, then a rounded track with a navy bar of the
// track's width × the fraction (0 when not a number, else clamped to 0..1), filled or outlined.
// Painted; screen readers get it as one element, "<label>: <value>, <caption>". It sits on a
// white report card, so its colours are the card's in either theme.
class ValueBar : public QWidget {
    Q_OBJECT
public:
    ValueBar(QString label, QString value, double fraction, QString caption, bool outlined = false,
             QWidget* parent = nullptr);

    // The fraction drawn: 0 for NaN, else `fraction` clamped to 0..1.
    [[nodiscard]] static double shownFraction(double fraction);
    [[nodiscard]] double shownFraction() const { return shownFraction(m_fraction); }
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
    struct Geometry;
    [[nodiscard]] Geometry geometry(int width) const;

    QString m_label;
    QString m_value;
    double m_fraction;
    QString m_caption;
    bool m_outlined;
};
