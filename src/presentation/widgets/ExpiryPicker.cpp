/*
 * Implements the expiry month dialog. parseExpiryMonth turns typed text into the last day of that
 * month, and slashAfterMonth shapes the text as it is typed. ExpiryForm shows the field with a
 * note line carrying the hint or an error. pickExpiry wraps the form in a DialogCard, rewires OK
 * and Pick a day to the form, and awaits the route's result. The form closes the dialog itself
 * through its parent card, with either an end-of-month date or an exact picked day.
 */
#include "presentation/widgets/ExpiryPicker.h"

#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/InputFilter.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("As printed on the strip, e.g. 08/28");
const QString kUnreadable = QStringLiteral("Type the month and year, e.g. 08/28");
const QString kNotAfterMfg = QStringLiteral("Expiry must be after the manufacture date");
// Room for a month, the slash and a four-digit year, as in 08/2028.
constexpr int kMaxLength = 7;

// The body of the month dialog: the field and the line under it, which shows the guidance or the error.
class ExpiryForm : public QWidget {
public:
    ExpiryForm(std::optional<QDateTime> mfg, std::optional<QDateTime> expiry, QDate today)
        : m_mfg(std::move(mfg))
        , m_expiry(std::move(expiry))
        , m_today(today.isValid() ? today : QDate::currentDate())
        , m_text(new QLineEdit(this))
        , m_note(new PlainLabel(kHint, AppTheme::body(AppTheme::muted, 12, 500), this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        m_text->setObjectName(QStringLiteral("expiryMonthField"));
        m_text->setPlaceholderText(QStringLiteral("MM/YY"));
        m_text->setAccessibleName(QStringLiteral("Expiry month and year"));
        m_text->setInputMethodHints(Qt::ImhDigitsOnly);
        // The theme's style sheet sets the size of every line edit; this one is larger.
        m_text->setStyleSheet(QStringLiteral("QLineEdit { font-size: 22px; font-weight: 800; }"));
        m_text->setMinimumHeight(52);
        InputFilter::install(m_text, InputFilter::digitsAnd(QStringLiteral("/")), kMaxLength,
                             slashAfterMonth);
        // A current expiry is shown as MM/YY, e.g. 2028-08-31 as 08/28, and selected so that
        // typing replaces it.
        if (m_expiry && m_expiry->isValid()) {
            const QDate d = m_expiry->date();
            m_text->setText(QStringLiteral("%1/%2")
                                .arg(d.month(), 2, 10, QLatin1Char('0'))
                                .arg(d.year() % 100, 2, 10, QLatin1Char('0')));
            m_text->selectAll();
        }
        m_note->setObjectName(QStringLiteral("expiryMonthNote"));
        m_note->setWordWrap(true);
        layout->addWidget(m_text);
        layout->addWidget(m_note);
        setFocusProxy(m_text);
        // Any edit turns a shown error back into the hint.
        connect(m_text, &QLineEdit::textChanged, this, [this] { setError({}); });
        connect(m_text, &QLineEdit::returnPressed, this, [this] { done(); });
    }

    [[nodiscard]] QString error() const { return m_error; }

    void done() {
        const std::optional<QDateTime> month = parseExpiryMonth(m_text->text());
        if (!month) {
            setError(kUnreadable);
            return;
        }
        // The check is strict: with manufacture on 2028-08-31, typing 08/28 (also 2028-08-31) is
        // refused.
        if (!isAfterMfg(*month)) {
            setError(kNotAfterMfg);
            return;
        }
        finish(*month);
    }

    QCoro::Task<> pickDay() {
        // The form may be destroyed while the date dialog is awaited, so self is checked before
        // finishing.
        const QPointer<ExpiryForm> self(this);
        // The earliest pickable day is the day after manufacture, so a picked day needs no
        // isAfterMfg check. The start is the current expiry or a year from today, raised to that
        // earliest day.
        const QDate first = m_mfg && m_mfg->isValid() ? m_mfg->date().addDays(1) : QDate(2000, 1, 1);
        QDate initial = m_expiry && m_expiry->isValid() ? m_expiry->date() : m_today.addYears(1);
        if (initial < first)
            initial = first;
        const std::optional<QDate> day =
            co_await pickDate(this, initial, first, QDate(2100, 1, 1), QStringLiteral("Expiry date"));
        if (!day || !self)
            co_return;
        finish(QDateTime(*day, QTime(0, 0)));
    }

private:
    [[nodiscard]] bool isAfterMfg(const QDateTime& date) const {
        return !m_mfg || !m_mfg->isValid() || date.date() > m_mfg->date();
    }

    void setError(const QString& error) {
        m_error = error;
        m_note->setText(error.isEmpty() ? kHint : error);
        m_note->setStyle(AppTheme::body(error.isEmpty() ? AppTheme::muted : AppTheme::danger, 12, 600));
    }

    void finish(const QDateTime& answer) {
        // DialogCard reparents its body, so the form's parent is the card; outside one, nothing
        // happens.
        if (auto* card = qobject_cast<DialogCard*>(parentWidget()))
            card->finish(answer);
    }

    std::optional<QDateTime> m_mfg;
    std::optional<QDateTime> m_expiry;
    QDate m_today;
    QLineEdit* m_text;
    PlainLabel* m_note;
    QString m_error;
};

} // namespace

QDateTime endOfMonth(int year, int month) {
    // Day 0 of the next month: the first of the next month less one day.
    const QDate firstOfNext = QDate(year, month, 1).addMonths(1);
    return QDateTime(firstOfNext.addDays(-1), QTime(0, 0));
}

std::optional<QDateTime> parseExpiryMonth(const QString& text) {
    // [0-9] rather than \d: \d would also take Arabic-Indic and other Unicode digits.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,2})\\s*[/\\-. ]?\\s*([0-9]{2}|[0-9]{4})$"));
    // The separator is optional and one of / - . or space, so 08/28, 8-2028 and 0828 all match.
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int month = match.captured(1).toInt();
    int year = match.captured(2).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    // Two digits always land in 2000-2099 after this, so the range check only rejects four-digit
    // years such as 1999.
    if (year < 100)
        year += 2000;
    if (year < 2000 || year > 2099)
        return std::nullopt;
    return endOfMonth(year, month);
}

void slashAfterMonth(QString& text, int& cursor) {
    // Unchanged while a slash is present or fewer than three characters are typed; e.g. 082
    // becomes 08/2 with the cursor at 4.
    if (text.contains(u'/') || text.size() < 3)
        return;
    text = text.left(2) + u'/' + text.mid(2);
    cursor = static_cast<int>(text.size());
}

QCoro::Task<std::optional<QDateTime>> pickExpiry(QWidget* context, std::optional<QDateTime> mfg,
                                                 std::optional<QDateTime> expiry, QDate today) {
    Navigator* nav = Navigator::of(context);
    // Without a Navigator nothing is built and the answer is none at once.
    if (!nav)
        co_return std::nullopt;
    auto* form = new ExpiryForm(std::move(mfg), std::move(expiry), today);
    auto* card = new DialogCard(QStringLiteral("Expiry (month / year)"), form);
    card->setObjectName(QStringLiteral("expiryDialog"));
    QPushButton* pickDay = card->addButton(QStringLiteral("Pick a day"), QVariant());
    pickDay->setObjectName(QStringLiteral("expiryPickDay"));
    // addButton connected clicked to the card's finish with an empty result. Removing that
    // connection stops Pick a day and OK from closing the dialog unanswered; their new handlers
    // close it only with a date.
    QObject::disconnect(pickDay, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(pickDay, &QPushButton::clicked, form, [form] { (void)form->pickDay(); });
    // Cancel keeps addButton's handler, whose empty result becomes none below.
    card->addButton(QStringLiteral("Cancel"), QVariant())->setObjectName(QStringLiteral("expiryCancel"));
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QVariant());
    ok->setObjectName(QStringLiteral("expiryOk"));
    QObject::disconnect(ok, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->done(); });
    // The card's focus proxy is the form and the form's is the field, so focusing the card lands
    // in the field.
    card->setFocusProxy(form);
    QCoro::Task<QVariant> shown = nav->push({card, RouteKind::Dialog, 420});
    // Typing starts at once, replacing the selected month of the current expiry.
    form->setFocus(Qt::OtherFocusReason);
    const QVariant result = co_await std::move(shown);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toDateTime();
}
