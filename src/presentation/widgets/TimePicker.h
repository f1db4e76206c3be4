#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

// A modal time picker opened at `initial`; the chosen time, or nothing when cancelled.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial,
                                           QString title = QStringLiteral("Select time"));
