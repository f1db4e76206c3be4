#pragma once

#include "data/models/Bill.h"

#include <QString>
#include <QUrl>

#include <optional>

// The texts behind sharing an invoice: the bill's plain-text summary for WhatsApp and the share
// sheet, the customer's WhatsApp number and the click-to-chat link. The actions that print, save and
// share run over the platform seams (presentation's InvoiceActions); these stay plain functions.
namespace InvoiceShare {

// The bill as WhatsApp text: shop, number, customer, time, the first 15 items, total and payment,
// the balance, a cancelled note and "Thank you!" (no line feed after it).
[[nodiscard]] QString summary(const Bill& bill);

// 11 to 15 digits, country code first: a ten-digit number gets 91, a leading trunk "0" becomes 91,
// "+" or "00" keep their own code. None for anything else.
[[nodiscard]] std::optional<QString> whatsAppNumber(const std::optional<QString>& phone);

// "https://wa.me/<number>?text=<summary>", the summary percent-encoded as one query value; none
// without a usable number.
[[nodiscard]] std::optional<QUrl> whatsAppUri(const Bill& bill);

inline constexpr int kSummaryItems = 15;

} // namespace InvoiceShare
