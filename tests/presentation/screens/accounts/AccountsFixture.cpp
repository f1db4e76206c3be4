/*
 * Test helpers for the accounts dialogs: they build JSON shaped like the server's party and
 * party-list replies, make a client for a fake server that can be stopped and restarted, and click
 * named widgets on the top page. The outage client is built only after its server exists, so it
 * takes that server's base URL.
 */
#include "AccountsFixture.h"

#include "support/WindowClicks.h"

std::unique_ptr<AccountsFixture::Outage> AccountsFixture::outage() {
    auto out = std::make_unique<Outage>();
    // down() stops the server and up() starts a new one on the recorded port, so the URL given
    // here still reaches the server after an outage ends.
    out->api = std::make_unique<AccountingApi>(ApiClientOptions{out->server->baseUrl(), 0.25}, boundSession(),
                                               m_clock);
    return out;
}

Json AccountsFixture::party(const QString& id, const QString& name, const char* type, qint64 balancePaise,
                            std::optional<QString> phone, std::optional<QString> gstin) {
    // The state code is the first two characters of the GSTIN, so a GSTIN starting "27" gives
    // "27". Without a GSTIN both fields are null, and the opening balance is always 0.
    return Json{{"id", id.toStdString()},
                {"type", type},
                {"name", name.toStdString()},
                {"phone", phone ? Json(phone->toStdString()) : Json(nullptr)},
                {"gstin", gstin ? Json(gstin->toStdString()) : Json(nullptr)},
                {"state_code", gstin ? Json(gstin->left(2).toStdString()) : Json(nullptr)},
                {"address", nullptr},
                {"opening_balance_paise", 0},
                {"notes", nullptr},
                {"balance_paise", balancePaise}};
}

Json AccountsFixture::partyPage(const Json& rows) {
    // The reply is always one page, with total and count both equal to the number of rows.
    // total_paise stays 0 whatever the rows' balances are.
    return Json{{"data", rows},
                {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", rows.size()}}},
                {"summary", {{"count", rows.size()}, {"total_paise", 0}}}};
}

void AccountsFixture::click(const QString& name) {
    QWidget* target = topPage()->findChild<QWidget*>(name);
    // A fatal failure here returns from click only, so the calling test goes on past it.
    ASSERT_NE(target, nullptr) << name.toStdString();
    // Layouts that the last keystroke asked for settle first, as they do before a user's click.
    QApplication::processEvents();
    testsupport::clickThroughWindow(target);
    // The second pass lets the slots that the click started run before the caller checks their
    // effects.
    QApplication::processEvents();
}
