#pragma once

#include <QList>
#include <QWidget>

// A row of pills or chips (any fixed-size widgets) at their own size, 8 apart, going on to a new
// line 8 below when the row is too narrow. Its height follows its width.
class PillWrap : public QWidget {
    Q_OBJECT
public:
    explicit PillWrap(const QList<QWidget*>& items = {}, QWidget* parent = nullptr);

    // Shows these items in place of the current ones, which are deleted.
    void setItems(const QList<QWidget*>& items);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the items out at this width (moving them when `apply`); the height they take.
    int place(int width, bool apply) const;

    QList<QWidget*> m_items;
};
