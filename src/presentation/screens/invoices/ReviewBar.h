#pragma once

#include <QWidget>

#include <functional>

class PrimaryButton;
class SecondaryButton;

// The bar along the bottom of the invoice review: "Start over" and the main button, which adds the
// lines to stock ("Add 3 items") or, with a supplier chosen, records the purchase ("Record purchase
// (3)"). While saving it reads "Adding…" or "Recording…" and nothing in it works.
class ReviewBar : public QWidget {
    Q_OBJECT
public:
    ReviewBar(std::function<void()> startOver, std::function<void()> save, QWidget* parent = nullptr);

    void display(int lineCount, bool withSupplier, bool saving);

    [[nodiscard]] SecondaryButton* startOverButton() const { return m_startOver; }
    [[nodiscard]] PrimaryButton* saveButton() const { return m_save; }

    // The main button's label.
    [[nodiscard]] static QString saveLabel(int lineCount, bool withSupplier, bool saving);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SecondaryButton* m_startOver;
    PrimaryButton* m_save;
};
