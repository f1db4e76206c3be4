/*
 * Turns a theme's colours into what standard Qt widgets read. palette() fills the colour roles;
 * styleSheet() formats each colour once as an rgba() string, then builds rules for buttons by
 * their kind property, for fields, drop-downs, menus, tabs, progress and scroll bars, check boxes
 * and the calendar. The brand, danger and tooltip colours are the same in both themes. Both
 * methods only read the struct's fields, so calling them again after a field changes gives the new
 * result.
 */
#include "theme/ThemeData.h"

#include "theme/AppTheme.h"

#include <QStringList>

namespace {

// Writes every channel as an integer from 0 to 255, alpha included.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The colour is taken by value and the copy is returned, so the theme's own colour keeps its
// alpha; for example, withAlpha(onSurface, 0.12) gives onSurface at 12% opacity.
QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// These are shared by both themes; only the members of ThemeData change with brightness.
const QColor kBrand = QColor::fromRgba(0xFF007056);
const QColor kDanger = QColor::fromRgba(0xFFE5484D);
const QColor kDeepNavy = QColor::fromRgba(0xFF04132A);
const QColor kAccent = QColor::fromRgba(0xFF00B88D);

} // namespace

QPalette ThemeData::palette() const {
    QPalette p;
    // Disabled text is the normal text colour faded to AppTheme::disabledOpacity, the same fade
    // the style sheet gives disabled buttons and fields.
    const QColor disabledText = withAlpha(onSurface, AppTheme::disabledOpacity);
    // setColor without a group sets the role in every group; the loop at the end overrides only
    // the disabled text roles.
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, soft);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::BrightText, Qt::white);
    // Selections stay the brand colour with white text in both themes.
    p.setColor(QPalette::Highlight, kBrand);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, textButton);
    p.setColor(QPalette::LinkVisited, textButton);
    p.setColor(QPalette::PlaceholderText, muted);
    // Tooltips are dark in both themes, matching the QToolTip rule of the style sheet.
    p.setColor(QPalette::ToolTipBase, kDeepNavy);
    p.setColor(QPalette::ToolTipText, Qt::white);
    // In the dark theme, lighter(130) multiplies the surface's value by 1.3 for the bevel
    // highlight; the light theme uses plain white.
    p.setColor(QPalette::Light, isDark() ? surface.lighter(130) : Qt::white);
    // Midlight and Mid both take the divider colour, so frames drawn from either role match.
    p.setColor(QPalette::Midlight, line);
    p.setColor(QPalette::Mid, line);
    p.setColor(QPalette::Dark, muted);
    // A translucent black, so a shadow darkens whatever lies under it.
    p.setColor(QPalette::Shadow, withAlpha(Qt::black, 0.3));
    // Only these three roles change when a widget is disabled; the placeholder, highlight and
    // other roles keep their single colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

// The style sheet only styles standard widgets by class and by the "kind" property the kit sets; it never
// sets a colour or font on plain labels, so the kit's own text styles (given through palette and font) win.
QString ThemeData::styleSheet() const {
    // Each colour is formatted once here and then reused by every rule that needs it.
    const QString page = rgba(pageBackground);
    const QString surf = rgba(surface);
    const QString text = rgba(onSurface);
    const QString mute = rgba(muted);
    const QString ln = rgba(line);
    const QString tb = rgba(textButton);
    const QString brand = rgba(kBrand);
    const QString danger = rgba(kDanger);
    // 12% of the text colour: a faint fill that a disabled primary button takes in place of the
    // brand colour.
    const QString disabledFill = rgba(withAlpha(onSurface, 0.12));
    const QString disabledText = rgba(withAlpha(onSurface, AppTheme::disabledOpacity));
    // hover and soft come from the theme, so the secondary button's hover and press fills follow
    // the brightness.
    const QString hoverFill = rgba(hover);
    const QString pressFill = rgba(soft);
    const QString textHover = rgba(withAlpha(textButton, 0.10));
    // Scroll bar handles use the muted colour at 40% opacity.
    const QString handle = rgba(withAlpha(muted, 0.40));
    // This selector list serves the shared field rule. The focus rule below spells out each type,
    // because a pseudo-state applies only to the selector it is attached to.
    const QString field = QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, "
                                         "QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox");

    // Rules are gathered in order and joined into one sheet; when two rules of equal specificity
    // set the same property, the later one wins.
    QStringList s;
    s << QStringLiteral("QMainWindow, QDialog { background: %1; }").arg(page);
    s << QStringLiteral("QToolTip { background: %1; color: white; border: none; padding: 6px 9px; "
                        "border-radius: 8px; font-size: 12px; font-weight: 600; }")
             .arg(rgba(kDeepNavy));

    // Filled and outlined buttons (PrimaryButton, SecondaryButton) and text buttons.
    s << QStringLiteral("QPushButton[kind=\"primary\"] { background: %1; color: white; border: none; "
                        "border-radius: 16px; min-height: 54px; padding: 0px 22px; font-size: 16px; "
                        "font-weight: 700; }")
             .arg(brand);
    // darker(112) divides the brand colour's value by 1.12 for hover, and darker(125) divides it
    // by 1.25 for press, so a pressed button looks darker still.
    s << QStringLiteral("QPushButton[kind=\"primary\"]:hover { background: %1; }")
             .arg(rgba(kBrand.darker(112)));
    s << QStringLiteral("QPushButton[kind=\"primary\"]:pressed { background: %1; }")
             .arg(rgba(kBrand.darker(125)));
    s << QStringLiteral("QPushButton[kind=\"primary\"]:disabled { background: %1; color: %2; }")
             .arg(disabledFill, disabledText);
    // The outlined button: a surface fill, the text colour, and a 1.5 px border in the line
    // colour.
    s << QStringLiteral(
             "QPushButton[kind=\"secondary\"] { background: %1; color: %2; border: 1.5px solid %3; "
             "border-radius: 16px; min-height: 54px; padding: 0px 16px; font-size: 15px; "
             "font-weight: 700; }")
             .arg(surf, text, ln);
    s << QStringLiteral("QPushButton[kind=\"secondary\"]:hover { background: %1; }").arg(hoverFill);
    s << QStringLiteral("QPushButton[kind=\"secondary\"]:pressed { background: %1; }").arg(pressFill);
    // When disabled, this button keeps its fill and border, and only its text fades.
    s << QStringLiteral("QPushButton[kind=\"secondary\"]:disabled { color: %1; }").arg(disabledText);
    s << QStringLiteral("QPushButton[kind=\"text\"] { background: transparent; color: %1; border: none; "
                        "border-radius: 10px; padding: 8px 12px; font-size: 14px; font-weight: 700; }")
             .arg(tb);
    s << QStringLiteral("QPushButton[kind=\"text\"]:hover { background: %1; }").arg(textHover);
    s << QStringLiteral("QPushButton[kind=\"text\"]:disabled { color: %1; }").arg(disabledText);
    s << QStringLiteral("QPushButton[kind=\"danger\"] { background: transparent; color: %1; border: none; "
                        "border-radius: 10px; padding: 8px 12px; font-size: 14px; font-weight: 700; }")
             .arg(danger);
    s << QStringLiteral("QPushButton[kind=\"danger\"]:hover { background: rgba(229, 72, 77, 0.12); }");
    // A 20 px radius with 8 px padding rounds the icon button's hover and press fill.
    s << QStringLiteral(
        "QToolButton[kind=\"icon\"] { background: transparent; border: none; border-radius: 20px; "
        "padding: 8px; }");
    // Hover and press tint with the text colour at 8% and 14%, so the tint follows the theme.
    s << QStringLiteral("QToolButton[kind=\"icon\"]:hover { background: %1; }")
             .arg(rgba(withAlpha(onSurface, 0.08)));
    s << QStringLiteral("QToolButton[kind=\"icon\"]:pressed { background: %1; }")
             .arg(rgba(withAlpha(onSurface, 0.14)));

    // Text fields and pickers: filled with the surface, 12 px corners, brand border when focused.
    s << QStringLiteral(
             "%1 { background: %2; color: %3; border: 1.5px solid %4; border-radius: 12px; "
             "padding: 12px 14px; font-size: 14px; font-weight: 600; selection-background-color: %5; "
             "selection-color: white; }")
             .arg(field, surf, text, ln, brand);
    // Only the border colour changes on focus, so the field keeps its size.
    s << QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, "
                        "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, "
                        "QComboBox:focus { border-color: %1; }")
             .arg(brand);
    // This rule comes after the focus rule and has the same specificity, so a field with
    // error="true" keeps its danger border even while focused.
    s << QStringLiteral("QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"] { border-color: %1; }")
             .arg(danger);
    // Disabled fields take the page background instead of the surface.
    s << QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QSpinBox:disabled, QComboBox:disabled "
                        "{ color: %1; background: %2; }")
             .arg(disabledText, page);
    s << QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }");
    // A drop-down's list opens as a scrolled list under the box, at most its visible rows high, rather
    // than a menu over the box as high as all its items; its items keep a menu's room (with a border
    // of their own, none, the sheet draws them, so the room reaches the text too).
    s << QStringLiteral("QComboBox { combobox-popup: 0; }");
    // The open list marks its current item with the press fill and keeps the text colour, rather
    // than using the brand selection the fields use.
    s << QStringLiteral("QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3; "
                        "selection-background-color: %4; selection-color: %2; outline: none; padding: 0px; }")
             .arg(surf, text, ln, pressFill);
    s << QStringLiteral("QComboBox QAbstractItemView::item { padding: 8px 14px; border: none; }");
    s << QStringLiteral("QComboBox QAbstractItemView::item:selected { background: %1; color: %2; }")
             .arg(pressFill, text);
    // Zero width and no border remove the step buttons of these spin, time and date fields.
    s << QStringLiteral("QSpinBox::up-button, QSpinBox::down-button, QTimeEdit::up-button, "
                        "QTimeEdit::down-button, QDateEdit::up-button, QDateEdit::down-button { width: 0px; "
                        "border: none; }");

    // Menus, tabs, progress and scroll bars.
    s << QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; "
                        "padding: 6px; }")
             .arg(surf, text, ln);
    s << QStringLiteral("QMenu::item { padding: 8px 18px; border-radius: 8px; }");
    s << QStringLiteral("QMenu::item:selected { background: %1; }").arg(pressFill);
    // Each tab carries a transparent 2 px bottom border, so the selected tab's brand underline
    // takes no extra room and the tabs do not shift.
    s << QStringLiteral(
             "QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; border: none; "
             "border-bottom: 2px solid transparent; font-size: 14px; font-weight: 700; }")
             .arg(mute);
    s << QStringLiteral("QTabBar::tab:selected { color: %1; border-bottom: 2px solid %2; }").arg(text, brand);
    s << QStringLiteral("QTabWidget::pane { border: none; }");
    // A 6 px track in the line colour; the transparent text colour hides the progress text.
    s << QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; max-height: 6px; "
                        "text-align: center; color: transparent; }")
             .arg(ln);
    s << QStringLiteral("QProgressBar::chunk { background: %1; border-radius: 3px; }").arg(brand);
    s << QStringLiteral("QScrollArea { background: transparent; border: none; }");
    // The viewport is transparent too, so the page background shows through scrolled content.
    s << QStringLiteral("QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }");
    s << QStringLiteral("QScrollBar:vertical { background: transparent; width: 12px; margin: 2px; }");
    s << QStringLiteral("QScrollBar:horizontal { background: transparent; height: 12px; margin: 2px; }");
    s << QStringLiteral("QScrollBar::handle { background: %1; border-radius: 4px; min-height: 32px; "
                        "min-width: 32px; }")
             .arg(handle);
    // Zero-sized arrow buttons leave the bar with only its handle.
    s << QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }");
    s << QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    s << QStringLiteral("QCheckBox, QRadioButton { color: %1; spacing: 10px; font-size: 14px; }").arg(text);
    s << QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }").arg(surf);
    s << QStringLiteral("QCalendarWidget QToolButton { color: %1; background: transparent; border: none; "
                        "font-weight: 700; padding: 6px; }")
             .arg(text);
    // No "outline: none" on the days: the current one shows the ring while the keyboard is in use.
    s << QStringLiteral("QCalendarWidget QAbstractItemView { background: %1; color: %2; "
                        "selection-background-color: %3; selection-color: white; }")
             .arg(surf, text, brand);
    // The calendar greys the days of the months around the shown one, and days that cannot be chosen,
    // in its view's disabled text colour: without this rule that is the same as its text colour.
    s << QStringLiteral("QCalendarWidget QAbstractItemView:disabled { color: %1; }").arg(disabledText);
    return s.join(QLatin1Char('\n'));
}
