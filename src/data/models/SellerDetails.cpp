/*
 * Holds the shop's details as printed on a bill. fromJson reads them with a BillJsonReader.
 * extraInvoiceLines turns the optional fields into header lines in a fixed order: FSSAI licence,
 * e-mail, pharmacist, then registration.
 */
#include "data/models/SellerDetails.h"

#include "core/Fmt.h"
#include "data/models/BillJsonReader.h"

QStringList SellerDetails::extraInvoiceLines() const {
    QStringList lines;
    if (fssaiNo)
        lines.append(QStringLiteral("FSSAI Lic. No.: ") + *fssaiNo);
    if (email)
        lines.append(QStringLiteral("Email: ") + *email);
    // Name and qualification share one line when both are set, as "Pharmacist: name
    // (qualification)"; either one alone gets that line by itself.
    if (pharmacistName && pharmacistQualification)
        lines.append(QStringLiteral("Pharmacist: %1 (%2)").arg(*pharmacistName, *pharmacistQualification));
    else if (pharmacistName)
        lines.append(QStringLiteral("Pharmacist: ") + *pharmacistName);
    else if (pharmacistQualification)
        lines.append(QStringLiteral("Pharmacist: ") + *pharmacistQualification);
    // When set, the registration date is appended to the number as " dt. " plus the formatted
    // date. With no number, the date still gets its own "Reg. date:" line.
    if (pharmacistRegNo) {
        QString line = QStringLiteral("Reg. No.: ") + *pharmacistRegNo;
        if (pharmacistRegDate)
            line += QStringLiteral(" dt. ") + Fmt::date(*pharmacistRegDate);
        lines.append(line);
    } else if (pharmacistRegDate) {
        lines.append(QStringLiteral("Reg. date: ") + Fmt::date(*pharmacistRegDate));
    }
    return lines;
}

std::optional<SellerDetails> SellerDetails::fromJson(const Json& json) {
    BillJsonReader r(json);
    SellerDetails seller;
    // The name is not optional: an absent name reads as an empty string.
    seller.name = r.textOr("name", QString());
    seller.legalName = r.text("legal_name");
    seller.address = r.text("address");
    seller.phone = r.text("phone");
    seller.gstin = r.text("gstin");
    seller.stateCode = r.text("state_code");
    seller.drugLicenseNo = r.text("drug_license_no");
    seller.email = r.text("email");
    seller.pharmacistName = r.text("pharmacist_name");
    seller.pharmacistRegNo = r.text("pharmacist_reg_no");
    seller.pharmacistRegDate = r.date("pharmacist_reg_date");
    seller.pharmacistQualification = r.text("pharmacist_qualification");
    seller.fssaiNo = r.text("fssai_no");
    if (r.failed())
        return std::nullopt;
    return seller;
}
