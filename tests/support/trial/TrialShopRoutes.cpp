/*
 * Serves the trial server's shop endpoints: a public config answer, plus reading and partly
 * updating the signed-in account's shop. updateShop works on a copy of the stored shop and applies
 * only the listed keys that the body contains. It collects every field error instead of stopping
 * at the first one, and writes the copy back only when there are none, marking the call as
 * changed. A valid GSTIN is stored in normalized form and also sets state_code from its first two
 * characters.
 */
#include "support/trial/TrialRoutes.h"

#include "domain/Gstin.h"

namespace trial {

namespace {

// The keys a client may change, in the order of the shop object.
const std::vector<std::string>& shopKeys() {
    static const std::vector<std::string> keys{"name",
                                               "legal_name",
                                               "gstin",
                                               "state_code",
                                               "drug_license_no",
                                               "address",
                                               "phone",
                                               "invoice_prefix",
                                               "default_gst_rate_bp",
                                               "email",
                                               "pharmacist_name",
                                               "pharmacist_reg_no",
                                               "pharmacist_reg_date",
                                               "pharmacist_qualification",
                                               "fssai_no"};
    return keys;
}

// Accepts only JSON integers equal to one of the five slab rates in basis points, so 1800 (18 per
// cent) passes while 18 or 1800.0 fails.
bool validRate(const Json& value) {
    if (!value.is_number_integer())
        return false;
    const qint64 bp = value.get<qint64>();
    return bp == 0 || bp == 500 || bp == 1200 || bp == 1800 || bp == 2800;
}

// has_data tells the client whether the account's stock holds any product without a deleted_at.
FakeReply currentShop(Call& call) {
    return FakeReply::json(
        200, Json{{"shop", call.account->shop}, {"has_data", call.account->stock.hasLiveProducts()}});
}

FakeReply updateShop(Call& call) {
    const Json body = call.body();
    // Edits go to a copy so that a rejected request leaves the stored shop untouched.
    Json shop = call.account->shop;
    std::vector<std::pair<std::string, std::string>> errors;
    // Keys outside shopKeys are ignored, so a body cannot add fields to the shop.
    for (const std::string& key : shopKeys()) {
        const auto it = body.find(key);
        if (it == body.end())
            continue;
        if (key == "default_gst_rate_bp") {
            if (validRate(*it))
                shop[key] = *it;
            else
                errors.emplace_back(key, "Choose a GST rate of 0, 5, 12, 18 or 28 per cent.");
        } else if (it->is_null() || (it->is_string() && it->get<std::string>().empty())) {
            // Null and the empty string both clear the field, so "" and null store the same null.
            shop[key] = nullptr;
        } else if (it->is_string()) {
            shop[key] = *it;
        } else {
            errors.emplace_back(key, "This value must be text.");
        }
    }
    // Checked on the merged shop, so a body that omits name keeps the stored one, but sending null
    // or "" for name fails here.
    if (!shop["name"].is_string())
        errors.emplace_back("name", "Enter the shop's name.");
    // Runs on the merged value, so a stored GSTIN is checked again even when the body did not send
    // one, and a state_code sent alongside a valid GSTIN is replaced by the GSTIN's first two
    // characters.
    if (shop["gstin"].is_string()) {
        const QString gstin = Gstin::normalize(QString::fromStdString(shop["gstin"].get<std::string>()));
        if (!Gstin::isValid(gstin)) {
            errors.emplace_back("gstin", "Enter a valid 15-character GSTIN.");
        } else {
            shop["gstin"] = gstin.toStdString();
            shop["state_code"] = gstin.left(2).toStdString();
        }
    }
    // One bad field discards the whole request, including its valid fields.
    if (!errors.empty())
        return invalid(errors);
    call.account->shop = std::move(shop);
    call.changed = true;
    return FakeReply::json(200, Json{{"shop", call.account->shop}});
}

// Open route that needs no account and answers a fixed support contact.
FakeReply config(Call&) {
    return FakeReply::json(200, Json{{"support_whatsapp", "+919822012345"}});
}

} // namespace

void addShopRoutes(RouteTable& routes) {
    routes.add("GET", "/config", Access::Open, config);
    routes.add("GET", "/shops/current", Access::Account, currentShop);
    routes.add("PATCH", "/shops/current", Access::Account, updateShop);
}

} // namespace trial
