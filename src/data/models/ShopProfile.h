#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The shop's invoice settings kept on the server, read for the shop settings form and sent back
// when it is saved.
struct ShopProfile {
    QString name;
    std::optional<QString> legalName;
    std::optional<QString> gstin;
    std::optional<QString> stateCode;
    std::optional<QString> drugLicenseNo;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> invoicePrefix;
    qint64 defaultGstRateBp = 500;
    std::optional<QString> email;
    std::optional<QString> pharmacistName;
    std::optional<QString> pharmacistRegNo;
    std::optional<QDateTime> pharmacistRegDate;
    std::optional<QString> pharmacistQualification;
    std::optional<QString> fssaiNo;

    // The shop may issue GST invoices: GSTIN, state code and a non-empty address are set.
    [[nodiscard]] bool invoiceReady() const;

    // The fifteen keys in field order; none as null, the registration date as "yyyy-MM-dd".
    [[nodiscard]] Json toJson() const;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<ShopProfile> fromJson(const Json& json);
};
