#pragma once

#include <QWidget>

// One category of the overview: the label on one line (cut with "…") and the count at the right,
// over a 10 px track in which a bar of the track's width × count / max (0 when max is 0) grows from
// the left. Painted; sits on a white report card. Screen readers get "<label>: <count>".
class BarRow : public QWidget {
    Q_OBJECT
public:
    BarRow(QString label, qint64 count, qint64 max, QWidget* parent = nullptr);

    // The share of the track the bar fills.
    [[nodiscard]] double fraction() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    qint64 m_count;
    qint64 m_max;
};
