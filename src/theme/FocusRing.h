#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QPainter;
class QRectF;
class QStyleOptionViewItem;
class QWidget;

// The mark of the control that has the keyboard focus: a 2 px ring with a halo of the opposite tone
// inside it. The ring stands out at least 3:1 from the page and from the teal of a filled button in
// both themes (a near-black navy on the light theme, a pale mint on the dark one); the halo (white, or
// the deep navy) sets it apart from any other fill, such as a chosen chip. It shows only while the
// keyboard is in use: from a move of the focus by Tab or Shift+Tab until the next press of the mouse, so
// a click never leaves a ring behind, while a page that hands the focus on after a key (the bill's
// search after Enter added a medicine) keeps it in view.
//
// One filter on the application draws it for every button, drop-down and text field after the control
// has painted itself, round the current tab of a tab bar, and for a scroll area of text that is a Tab
// stop on a see-through pane over it; controls draw no focus marks of their own. Every Tab stop is such a
// control (input/TabStops keeps the others out of the Tab chain). A control whose shape is not its box names
// it:
//
//     FocusRing::setShape(this, 16);           // a rounded rectangle of radius 16
//     FocusRing::setShape(this, -1);           // a circle
//     FocusRing::setShape(this, 20, m_face);   // the ring goes round the child `m_face`
class FocusRing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

    // The shape the ring follows for `control`: the box of `shape` (the control itself when none), with
    // corners of `radius` (below 0: a circle).
    static void setShape(QWidget* control, qreal radius, QWidget* shape = nullptr);

    // Whether `control` shows the ring now: it has the focus and the keyboard is in use.
    [[nodiscard]] static bool shows(const QWidget* control);
    // Whether `widget` is a control that shows the ring when it has the keyboard's focus.
    [[nodiscard]] static bool marks(const QWidget* widget);
    // Shows the ring on `control`, which has the focus, as if the keyboard had brought it there: a
    // dialog that opens on one of its buttons shows which one Enter or Space presses.
    static void showOn(QWidget* control);

    // Whether the keyboard is in use: from a move of the focus by Tab or Shift+Tab until the next press
    // of the mouse.
    [[nodiscard]] static bool keyboardInUse();
    // Draws the ring inside `box` for the row `option` paints, when that is the current row of a list
    // that has the focus (QStyle::State_HasFocus) and the keyboard is in use.
    static void paintOnRow(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& box,
                           qreal radius);

    // Draws the ring inside `box`, with corners of `radius` (below 0: a circle): the mark of a part that
    // its control paints itself, such as the current row of a list.
    static void paint(QPainter& painter, const QRectF& box, qreal radius);

    struct Colours {
        QColor ring;
        QColor halo;
    };
    // The ring's colours on the light or the dark theme.
    [[nodiscard]] static Colours colours(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKeyboard(bool keyboard);
    void follow(QWidget* control);
    void paintRing(QWidget* shape) const;

    bool m_keyboard = false;
    bool m_painting = false;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_shape;
};
