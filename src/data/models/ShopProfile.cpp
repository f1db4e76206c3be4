/*
 * Carries the shop's invoice settings both ways. fromJson reads the server's form with a
 * BillJsonReader, and toJson writes the same keys back for saving. invoiceReady tells whether the
 * settings are enough for GST invoices.
 */
#include "data/models/ShopProfile.h"

#include "data/models/BillJsonReader.h"

namespace {

// An unset field goes out as JSON null rather than being left out, so every key is present in the
// output.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

} // namespace

bool ShopProfile::invoiceReady() const {
    // Only the address must be non-empty; a GSTIN or state code that is set to an empty string
    // still counts as present.
    return gstin && stateCode && address && !address->isEmpty();
}

Json ShopProfile::toJson() const {
    Json json = Json::object();
    json["name"] = name.toStdString();
    json["legal_name"] = textOrNull(legalName);
    json["gstin"] = textOrNull(gstin);
    json["state_code"] = textOrNull(stateCode);
    json["drug_license_no"] = textOrNull(drugLicenseNo);
    json["address"] = textOrNull(address);
    json["phone"] = textOrNull(phone);
    json["invoice_prefix"] = textOrNull(invoicePrefix);
    json["default_gst_rate_bp"] = defaultGstRateBp;
    json["email"] = textOrNull(email);
    json["pharmacist_name"] = textOrNull(pharmacistName);
    json["pharmacist_reg_no"] = textOrNull(pharmacistRegNo);
    // Only the calendar date is sent; any time of day held in pharmacistRegDate is dropped.
    json["pharmacist_reg_date"] =
        pharmacistRegDate
            ? Json(pharmacistRegDate->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString())
            : Json(nullptr);
    json["pharmacist_qualification"] = textOrNull(pharmacistQualification);
    json["fssai_no"] = textOrNull(fssaiNo);
    return json;
}

std::optional<ShopProfile> ShopProfile::fromJson(const Json& json) {
    BillJsonReader r(json);
    ShopProfile shop;
    // An absent name reads as an empty string, which toJson then sends back as an empty string,
    // not null.
    shop.name = r.textOr("name", QString());
    shop.legalName = r.text("legal_name");
    shop.gstin = r.text("gstin");
    shop.stateCode = r.text("state_code");
    shop.drugLicenseNo = r.text("drug_license_no");
    shop.address = r.text("address");
    shop.phone = r.text("phone");
    shop.invoicePrefix = r.text("invoice_prefix");
    // Without the key, the default rate is 500 basis points, the same as the field's initial
    // value.
    shop.defaultGstRateBp = r.integer("default_gst_rate_bp", 500);
    shop.email = r.text("email");
    shop.pharmacistName = r.text("pharmacist_name");
    shop.pharmacistRegNo = r.text("pharmacist_reg_no");
    shop.pharmacistRegDate = r.date("pharmacist_reg_date");
    shop.pharmacistQualification = r.text("pharmacist_qualification");
    shop.fssaiNo = r.text("fssai_no");
    if (r.failed())
        return std::nullopt;
    return shop;
}
