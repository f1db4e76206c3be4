#pragma once

#include <QWidget>

class QVBoxLayout;

// The form card of the sign-in pages: a bordered, rounded card with a soft shadow that holds the page's
// fields and buttons stretched to its width. Add them with addWidget().
class AuthCard : public QWidget {
    Q_OBJECT
public:
    explicit AuthCard(QWidget* parent = nullptr);

    void addWidget(QWidget* widget, Qt::Alignment alignment = {});
    void addSpacing(int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kShadow = 10;
    QVBoxLayout* m_column;
};
