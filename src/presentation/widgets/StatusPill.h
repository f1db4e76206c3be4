#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A small stadium-shaped pill of bold 11 px text: the one way stock and document states are shown.
// Green means good, orange attention, red a problem:
//     StatusPill::inStock(), StatusPill::low(), StatusPill::danger(tr("Expired")).
// A screen reader reads `semanticsLabel` when given, else the text.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    // The three states a pill shows: green good, orange attention, red a problem.
    enum class Tone { Good = 1, Attention, Problem };

    StatusPill(const QString& text, const QColor& color, const QColor& background,
               const QString& semanticsLabel = {}, QWidget* parent = nullptr);

    [[nodiscard]] static StatusPill* inStock(const QString& text = QStringLiteral("In stock"),
                                             QWidget* parent = nullptr);
    [[nodiscard]] static StatusPill* danger(const QString& text, const QString& semanticsLabel = {},
                                            QWidget* parent = nullptr);
    // Read as "Low stock" when the text is exactly "Low".
    [[nodiscard]] static StatusPill* low(const QString& text = QStringLiteral("Low"),
                                         QWidget* parent = nullptr);

    [[nodiscard]] static StatusPill* ofTone(Tone tone, const QString& text,
                                            const QString& semanticsLabel = {}, QWidget* parent = nullptr);
    struct Colors {
        QColor text;
        QColor background;
    };
    [[nodiscard]] static Colors toneColors(Tone tone);

    // A pill drawn without a widget (a table cell): its size, and its drawing within `rect`.
    [[nodiscard]] static QFont pillFont();
    [[nodiscard]] static QSize pillSize(const QString& text);
    static void paintPill(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color,
                          const QColor& background);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] QColor background() const { return m_background; }
    [[nodiscard]] QString semanticsLabel() const { return m_semanticsLabel; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    QColor m_background;
    QString m_semanticsLabel;
};
