#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// A confirmation that takes an optional reason: the sentence, a "Reason (optional)" field of at most
// 255 characters (object name "cancelReason"), a keep button, which it opens on, and a red confirming one
// ("confirmCancel").
// Answers the reason typed (possibly empty) when confirmed, none when kept or dismissed.
//
//     ReasonQuestion question{tr("Cancel this bill?"), sentence, tr("Keep bill"), "keepBill", tr("Cancel
//     bill")}; const std::optional<QString> reason = co_await ReasonDialog::ask(this, std::move(question));
struct ReasonQuestion {
    QString title;
    QString sentence;
    QString keepLabel;
    QString keepName;
    QString confirmLabel;
};

class ReasonDialog {
public:
    ReasonDialog() = delete;

    static constexpr int kReasonLimit = 255;

    static QCoro::Task<std::optional<QString>> ask(QWidget* context, ReasonQuestion question);
};
