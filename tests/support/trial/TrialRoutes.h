#pragma once

#include "core/Json.h"
#include "support/FakeServer.h"
#include "support/trial/TrialStore.h"

#include <QDateTime>

#include <functional>
#include <string>
#include <vector>

// How the trial server's route groups plug in. Each group (sign-in and account, shop and
// catalogue, sync; later bills, accounts, import and reports) is one file with one register
// function that adds its routes to a RouteTable:
//
//     void addBillRoutes(RouteTable& routes) {
//         routes.add("POST", "/bills", Access::Account, [](Call& call) { ... return reply; });
//     }
//
// A handler runs under the server's lock with the state at hand. For an Access::Account route
// the server has checked the bearer token already (401 otherwise) and `account` is set. A handler
// that changes the state says so with call.changed = true, so the server saves it.
namespace trial {

enum class Access { Open, Account };

struct Call {
    const RecordedRequest& request;
    std::vector<std::string> params; // the path pattern's captured groups
    Store& store;
    Account* account = nullptr; // set for Access::Account routes
    std::string token;          // the bearer token sent, empty when none
    QDateTime now;
    QString baseUrl; // "http://127.0.0.1:<port>/api/v1"
    std::function<void(const std::string&)> console;
    bool changed = false;

    // The request body as a JSON object; an empty object when it is none.
    [[nodiscard]] Json body() const;
};

using Handler = std::function<FakeReply(Call&)>;

struct Route {
    std::string method;
    std::string pattern; // a regular expression over the path below /api/v1
    Access access = Access::Open;
    Handler handler;
};

class RouteTable {
public:
    void add(std::string method, std::string pattern, Access access, Handler handler);
    [[nodiscard]] const std::vector<Route>& routes() const { return m_routes; }

private:
    std::vector<Route> m_routes;
};

// Answers in the server's error format.
[[nodiscard]] FakeReply message(int status, const std::string& text);
// 422 with {"message": first text, "errors": {field: [text]}} for each pair, in order.
[[nodiscard]] FakeReply invalid(const std::vector<std::pair<std::string, std::string>>& fieldErrors);

// A text value of `json`, or none when it is absent or not a text.
[[nodiscard]] std::optional<std::string> textField(const Json& json, const char* key);
// A GSTIN field that may be left out or null, as the party and bill routes take it: its trimmed text,
// empty when there is none (null, or blanks); none when it is not a text or not a valid GSTIN.
[[nodiscard]] std::optional<std::string> gstinField(const Json& json, const char* key);
// Whether a stored row carries a deletion time.
[[nodiscard]] bool isDeleted(const Json& row);

void addAuthRoutes(RouteTable& routes);
void addShopRoutes(RouteTable& routes);
void addCatalogueRoutes(RouteTable& routes);
void addSyncRoutes(RouteTable& routes);
void addBillRoutes(RouteTable& routes);
// GET /bills (the list with its figures), GET /bills/{id} and POST /bills/{id}/cancel.
void addBillQueryRoutes(RouteTable& routes);
// Parties (list, one with its open documents, create, edit), payments, and reading notes.
void addPartyRoutes(RouteTable& routes);
// The invoice reader: POST /invoices/scan, GET /invoices/scan/{id}, its retry and close, GET /invoices/scans.
void addInvoiceScanRoutes(RouteTable& routes);
// GET /reports/profit, worked out from the bills, their credit notes and the batches' purchase rates.
void addReportRoutes(RouteTable& routes);
// POST /purchases: a supplier bill recorded, its stock added for the next pull.
void addPurchaseRoutes(RouteTable& routes);
// GET /purchases (from a first day, searched, paged, with the summary), GET /purchases/{id} and its cancel.
void addPurchaseListRoutes(RouteTable& routes);
// POST /sale-returns and POST /purchase-returns: numbered notes that move the stock.
void addReturnRoutes(RouteTable& routes);
// Moves `delta` units of the batch and records the movement, so that the pull hands both out; false
// when there is no such batch.
bool moveBatchUnits(Account& account, const std::string& batchId, qint64 delta, const char* reason,
                    const char* refType, const std::string& refId, const std::string& now);
// GET /parties/{id}/ledger, POST /payments/{id}/cancel and DELETE /parties/{id}.
void addLedgerRoutes(RouteTable& routes);
// GET /gst/gstr1 and /gst/gstr3b of a month, worked out from its bills, notes and purchases.
void addGstRoutes(RouteTable& routes);

} // namespace trial
