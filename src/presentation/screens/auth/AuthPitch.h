#pragma once

#include <QScrollArea>

class PlainLabel;

// The navy brand pane on the left of the sign-in pages in the desktop layout: the brand, a two-line
// headline, one line of pitch and three feature lines, centred in the spare height. It scrolls when the
// window is too short for it.
class AuthPitch : public QScrollArea {
    Q_OBJECT
public:
    explicit AuthPitch(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PlainLabel* m_headline = nullptr;
};
