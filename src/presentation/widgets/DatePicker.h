#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

// A modal calendar opened at `initial` (moved into first..last), allowing the days first to last; the
// chosen day (OK, or Enter, Space or a double click on a day), or nothing when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText = QStringLiteral("Select date"));
