#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A small stadium-shaped pill of bold 11 px text: the one way stock and document states are shown.
// Green means good, orange attention, red a problem:
//     StatusPill::inStock(), StatusPill::low(), StatusPill::danger(tr("Expired")).
// A screen reader reads `semanticsLabel` when given, else the text.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(const QString& text, const QColor& color, const QColor& background,
               const QString& semanticsLabel = {}, QWidget* parent = nullptr);

    [[nodiscard]] static StatusPill* inStock(const QString& text = QStringLiteral("In stock"),
                                             QWidget* parent = nullptr);
    [[nodiscard]] static StatusPill* danger(const QString& text, const QString& semanticsLabel = {},
                                            QWidget* parent = nullptr);
    // Read as "Low stock" when the text is exactly "Low".
    [[nodiscard]] static StatusPill* low(const QString& text = QStringLiteral("Low"),
                                         QWidget* parent = nullptr);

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
