#include "presentation/widgets/DayCalendar.h"

#include "input/EnterPress.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTextCharFormat>

namespace {

// The weeks a month page shows: six rows, the first with at least one day of the month before.
constexpr int kWeekRows = 6;

} // namespace

DayCalendar::DayCalendar(QDate first, QDate last, QDate selected, QWidget* parent)
    : QCalendarWidget(parent)
    , m_days(findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))) {
    setDateRange(first, last);
    setSelectedDate(qBound(first, selected, last));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setMinimumSize(320, 280);
    m_days->installEventFilter(this);
    connect(m_days->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DayCalendar::selectRingedDay);
    connect(this, &QCalendarWidget::currentPageChanged, this, &DayCalendar::markDays);
    markDays();
}

QDate DayCalendar::ringedDay() const {
    const QModelIndex cell = m_days->currentIndex();
    const int week = cell.row() - (horizontalHeaderFormat() == NoHorizontalHeader ? 0 : 1);
    const int day = cell.data(Qt::DisplayRole).toInt();
    if (!cell.isValid() || week < 0 || week >= kWeekRows || day < 1)
        return {};
    // A page runs from the end of the month before to the start of the one after; the day's number
    // tells which month its cell belongs to.
    QDate month(yearShown(), monthShown(), 1);
    if (week == 0 && day > 7)
        month = month.addMonths(-1);
    else if (week >= 4 && day < 15)
        month = month.addMonths(1);
    return QDate(month.year(), month.month(), day);
}

void DayCalendar::setSpan(QDate from, QDate to) {
    m_spanFrom = from;
    m_spanTo = to.isValid() ? to : from;
    markDays();
}

QColor DayCalendar::greyedColour() const {
    return m_days->palette().color(QPalette::Disabled, QPalette::Text);
}

bool DayCalendar::event(QEvent* event) {
    const bool handled = QCalendarWidget::event(event);
    if (event->type() == QEvent::LocaleChange)
        ringSelectedDay();
    return handled;
}

bool DayCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_days) {
        // The days take their grey from the view's palette, which a new theme's style sheet sets.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
            markDays();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            const bool enters = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
            if (enters && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                key->accept();
                if (!key->isAutoRepeat()) {
                    // A key still held once the picker closed must not act on what lies under it.
                    EnterPress::holdAfter(*key);
                    Q_EMIT entered(selectedDate());
                }
                return true;
            }
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void DayCalendar::selectRingedDay() {
    // The month buttons and the year field move the ring to the same day of another month and leave
    // the selection behind: the ringed day becomes the selected one.
    const QDate ringed = ringedDay();
    if (ringed.isValid() && ringed != selectedDate() && ringed >= minimumDate() && ringed <= maximumDate())
        setSelectedDate(ringed);
}

void DayCalendar::ringSelectedDay() {
    if (ringedDay() == selectedDate())
        return;
    // Selecting the day again puts the current cell back on it: Qt looks at the cell, not the day.
    setSelectedDate(selectedDate());
}

void DayCalendar::markDays() {
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat greyed;
    greyed.setForeground(greyedColour());
    const QDate page(yearShown(), monthShown(), 1);
    for (QDate d = page.addDays(-7); d <= page.addMonths(1).addDays(14); d = d.addDays(1))
        if (d < minimumDate() || d > maximumDate())
            setDateTextFormat(d, greyed);
    if (m_spanFrom.isValid()) {
        QTextCharFormat shaded;
        shaded.setBackground(AppTheme::successTint);
        for (QDate d = m_spanFrom; d <= m_spanTo; d = d.addDays(1))
            setDateTextFormat(d, shaded);
    }
}
