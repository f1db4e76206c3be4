/*
 * Builds the range picker around a DayCalendar: its clicks and its `entered` signal both go to
 * choose, which moves a two-step selection (m_from, then m_to), and refresh pushes the span to the
 * calendar's shading and to the summary line. Cancel and Save each pop this route from the
 * Navigator, and only Save passes the current range along as a QVariant. pick opens the dialog as
 * a 420-wide Dialog route and awaits the navigator's result. After construction m_from is always
 * valid; an invalid m_to means the last day is still to be picked.
 */
#include "presentation/widgets/DateRangeDialog.h"

#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The C locale keeps the summary's format fixed whatever the user's locale: a two-digit day, the
// short English month name and a four-digit year.
QString dayText(QDate day) {
    return QLocale::c().toString(day, QStringLiteral("dd MMM yyyy"));
}

} // namespace

DateRangeDialog::DateRangeDialog(QDate first, QDate last, DateRange initial, QWidget* parent,
                                 const QString& helpText)
    : QWidget(parent)
    , m_calendar(nullptr)
    , m_summary(new PlainLabel({}, AppTheme::body(AppTheme::ink, 15, 700)))
    , m_save(new QPushButton(QStringLiteral("Save")))
    , m_first(first)
    , m_last(last) {
    setObjectName(QStringLiteral("dateRangeDialog"));
    // An invalid start falls back to `last`, and any start is clamped into first..last, so m_from
    // is valid from here on.
    m_from = qBound(first, initial.from.isValid() ? initial.from : last, last);
    // The end is clamped between m_from and `last`, so it never lies before the start; an invalid
    // end becomes m_from, a one-day span. An initial range of 10 to 5 of a month opens as 10 to
    // 10.
    m_to = qBound(m_from, initial.to.isValid() ? initial.to : m_from, last);
    // The calendar opens on the end day, which is where its ring stands.
    m_calendar = new DayCalendar(first, last, m_to);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto* title = new PlainLabel(helpText.isEmpty() ? QStringLiteral("Select range") : helpText,
                                 AppTheme::display(AppTheme::ink, 18));
    title->setObjectName(QStringLiteral("rangeTitle"));
    layout->addWidget(title);
    m_summary->setObjectName(QStringLiteral("rangeSummary"));
    layout->addWidget(m_summary);
    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    // Clicks and keyboard choices take the same path, so both obey isChoosable and the two-step
    // rule.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::choose);
    connect(m_calendar, &DayCalendar::entered, this, &DateRangeDialog::choose);
    layout->addWidget(m_calendar, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("rangeCancel"));
    cancel->setFlat(true);
    // Cancel pops the route without a value.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this);
    });
    m_save->setObjectName(QStringLiteral("rangeSave"));
    m_save->setFlat(true);
    // Save pops the route with range() wrapped in a QVariant, which the DateRange metatype makes
    // possible.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this, QVariant::fromValue(range()));
    });
    for (QPushButton* b : {cancel, m_save}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(AppTheme::bodyFont(14, 700));
        b->setStyleSheet(
            QStringLiteral("QPushButton { color: palette(link); border: none; padding: 8px 14px; }"));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // It opens on Save, which the navigator focuses: Return keeps the range shown.
    setFocusProxy(m_save);
    // One refresh here shows the initial span and summary before any day is chosen.
    refresh();
}

DateRange DateRangeDialog::range() const {
    // While the end is still unpicked, the range is the start day alone.
    return {m_from, m_to.isValid() ? m_to : m_from};
}

void DateRangeDialog::choose(QDate day) {
    // Invalid days and days outside first..last leave the selection as it was.
    if (!isChoosable(day))
        return;
    // With a span of 5 to 9 complete, a click on 12 starts over at 12 with no end; a click on 15
    // then ends it at 15. With no end yet, a click on 3 restarts at 3, and a click on the start
    // day itself ends the span there.
    if (m_to.isValid() || day < m_from) {
        // A new span begins.
        m_from = day;
        m_to = QDate();
    } else {
        m_to = day;
    }
    refresh();
}

bool DateRangeDialog::isChoosable(QDate day) const {
    return day.isValid() && day >= m_first && day <= m_last;
}

void DateRangeDialog::refresh() {
    m_calendar->setSpan(m_from, m_to);
    m_summary->setText(m_to.isValid() ? dayText(m_from) + QStringLiteral(" - ") + dayText(m_to)
                                      : dayText(m_from) + QStringLiteral(" - pick the last day"));
}

QCoro::Task<std::optional<DateRange>> DateRangeDialog::pick(QWidget* context, QDate first, QDate last,
                                                            DateRange initial, QString helpText) {
    // Without a navigator above `context`, nothing is shown and the result is empty.
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    // The dialog is created without a parent and handed to the navigator inside the route.
    co_return co_await nav->open<DateRange>(
        {new DateRangeDialog(first, last, initial, nullptr, helpText), RouteKind::Dialog, 420});
}
