#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class IconButton;
class PlainLabel;
class QPushButton;

// A caption above a bordered box showing a date (or a muted "Not set") behind a calendar icon. The whole
// box is one button whose accessible name is the caption without " *", ": " and the shown value; with
// onClear given, a small close button at the right end clears the date while one is set.
class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& label, std::function<void()> onPick, std::function<void()> onClear = {},
              QWidget* parent = nullptr);

    // An empty text shows "Not set".
    void setValue(const QString& text);
    [[nodiscard]] QString value() const { return m_value; }
    [[nodiscard]] QPushButton* box() const { return m_box; }
    [[nodiscard]] IconButton* clearButton() const { return m_clear; }

private:
    QString m_label;
    QString m_value;
    QPushButton* m_box;
    PlainLabel* m_text;
    IconButton* m_clear = nullptr;
};
