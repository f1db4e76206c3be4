#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The shop as printed on a bill.
struct SellerDetails {
    QString name;
    std::optional<QString> legalName;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> gstin;
    std::optional<QString> stateCode;
    std::optional<QString> drugLicenseNo;
    std::optional<QString> email;
    std::optional<QString> pharmacistName;
    std::optional<QString> pharmacistRegNo;
    std::optional<QDateTime> pharmacistRegDate;
    std::optional<QString> pharmacistQualification;
    std::optional<QString> fssaiNo;

    // The optional header lines of the invoice (FSSAI licence, e-mail, pharmacist, registration),
    // each only when its data is present.
    [[nodiscard]] QStringList extraInvoiceLines() const;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<SellerDetails> fromJson(const Json& json);
};
