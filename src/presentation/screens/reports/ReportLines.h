#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPointF;

// Wrapping of the report elements' bold titles: a text broken into at most `maxLines` lines of
// `width`, the last one cut with "…" when the text goes on. Painted line by line.
struct ReportLines {
    QStringList lines;
    qreal lineHeight = 0;

    [[nodiscard]] static ReportLines wrap(const QString& text, const QFont& font, qreal width,
                                          int maxLines = 2);
    [[nodiscard]] qreal height() const { return lines.size() * lineHeight; }
    void paint(QPainter& painter, const QPointF& topLeft, qreal width,
               Qt::Alignment align = Qt::AlignLeft) const;
};
