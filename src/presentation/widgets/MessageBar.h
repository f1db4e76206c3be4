#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The floating bar that MessageBars shows: white bold text on deep navy, an optional action in the
// accent green. The action is the last Tab stop of the route on top: Tab from it goes round that route
// again from its first control, Shift+Tab from its last.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);

    void setMessage(const QString& text, const QString& actionLabel);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QPushButton* actionButton() const { return m_action; }

Q_SIGNALS:
    void actionPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QLabel* m_text;
    QPushButton* m_action;
};
