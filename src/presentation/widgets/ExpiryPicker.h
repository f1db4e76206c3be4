#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

// The expiry of a medicine as printed on its strip: a month and a year typed as MM/YY, answered as the
// last day of that month at local midnight, with "Pick a day" for an exact day. Shared by the medicine
// form and the invoice review.
//
//     const auto picked = co_await pickExpiry(this, m_mfgDate, m_expiry);
//     if (picked && self)
//         m_expiry = *picked;
//
// Answers none when cancelled or dismissed; an answer is always after the manufacturing day when one
// is given. `today` (the system date when not given) seeds the day picker without a current expiry.
QCoro::Task<std::optional<QDateTime>> pickExpiry(QWidget* context, std::optional<QDateTime> mfg,
                                                 std::optional<QDateTime> expiry, QDate today = {});

// The last day of the typed month ("08/28", "8-2028", "0828", ...), or none when the text is not a
// month 1-12 with a two- or four-digit year in 2000-2099.
[[nodiscard]] std::optional<QDateTime> parseExpiryMonth(const QString& text);

// The last calendar day of the month, at local midnight (day 0 of the next month).
[[nodiscard]] QDateTime endOfMonth(int year, int month);

// The month field's formatter: once three characters are typed without a "/", one goes after the second
// and the cursor to the end (0828 shows as 08/28; deleting that slash puts it back).
void slashAfterMonth(QString& text, int& cursor);
