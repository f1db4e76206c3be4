// The note detail screen: a given note, a note fetched by id, its rows and totals, and its PDF jobs.
#include "AccountsFixture.h"

#include "AccountsFixtures.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "support/LogCapture.h"
#include "support/PlatformFakes.h"
#include "support/WindowClicks.h"

#include <QProgressBar>

namespace {

class NoteDetailScreenTest : public AccountsFixture {
protected:
    NoteDetailScreen* openNote(std::optional<ReturnNote> note, std::optional<QString> noteId, bool isCredit,
                               bool justSaved, AccountingApi* api = nullptr) {
        PlatformSeams seams;
        seams.share = m_share;
        seams.printer = m_printer;
        m_note = new NoteDetailScreen(std::move(note), std::move(noteId), isCredit, justSaved,
                                      api ? *api : *m_accounting, *m_auth,
                                      AccountingShare(seams, m_db.filePath(QStringLiteral("shared"))));
        openPage<bool>(m_note);
        return m_note;
    }
    [[nodiscard]] QString title() const { return m_note->findChild<AppBar*>()->title(); }
    [[nodiscard]] QStringList lines() const { return textsOn(m_note); }
    [[nodiscard]] bool hasRow(const QString& name) const {
        return m_note->findChild<QWidget*>(QStringLiteral("amount ") + name) != nullptr;
    }
    [[nodiscard]] QString rowValue(const QString& name) const {
        auto* row = m_note->findChild<QWidget*>(QStringLiteral("amount ") + name);
        return row ? row->findChild<PlainLabel*>(QStringLiteral("amountValue"))->text() : QString();
    }
    [[nodiscard]] QStringList itemLines() const {
        QStringList out;
        for (const PlainLabel* l : m_note->findChildren<PlainLabel*>(QStringLiteral("itemLine")))
            out << l->text();
        return out;
    }

    QPointer<NoteDetailScreen> m_note;
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
    std::shared_ptr<FakeDocumentPrinter> m_printer = std::make_shared<FakeDocumentPrinter>();
};

Json creditNote() {
    return accountsfixtures::noteJson();
}

TEST_F(NoteDetailScreenTest, AJustSavedNoteShowsAtOnceWithoutARequest) {
    openNote(accountsfixtures::note(creditNote()), std::nullopt, true, true);
    EXPECT_EQ(title(), QStringLiteral("CN/24-25/0007"));
    EXPECT_EQ(m_note->findChild<PlainLabel*>(QStringLiteral("savedText"))->text(),
              QStringLiteral("Credit note saved. The items are back in stock."));
    EXPECT_EQ(m_note->findChild<PlainLabel*>(QStringLiteral("noteTitle"))->text(),
              QStringLiteral("Credit note CN/24-25/0007"));
    EXPECT_EQ(m_note->findChild<PlainLabel*>(QStringLiteral("noteTotal"))->text(), QStringLiteral("₹433.00"));
    for (const char* line :
         {"25 Mar 2026", "Anand Kumar", "Bill 24-25/0042", "Place of supply: 29 - Karnataka",
          "Refunded by BANK", "Reason: Wrong strength dispensed", "ITEMS (2)"})
        EXPECT_TRUE(lines().contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(itemLines(), (QStringList{QStringLiteral("10 × ₹32.00 · Batch DL2401 · GST 12%"),
                                        QStringLiteral("1 × ₹145.00 · GST 18%")}));
    QApplication::processEvents();
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(testsupport::unreachableControls(m_note).isEmpty());

    Json debit = creditNote();
    debit["kind"] = "debit_note";
    debit["note_no"] = "DN/7";
    debit["supplier_invoice_no"] = "KPD/2291";
    openNote(accountsfixtures::note(debit), std::nullopt, true, true);
    EXPECT_EQ(m_note->findChild<PlainLabel*>(QStringLiteral("savedText"))->text(),
              QStringLiteral("Debit note saved. The items left stock."));
    EXPECT_TRUE(lines().contains(QStringLiteral("Supplier invoice KPD/2291")));
    for (const QString& line : lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Refunded")) ||
                     line.startsWith(QStringLiteral("Adjusted")))
            << "a debit note has no refund line";
}

TEST_F(NoteDetailScreenTest, RowsAndTotalsFollowTheShopsRegistrationAndTheNote) {
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        QStringList rows;
        QString firstItem;
        std::optional<QString> refund;
    } cases[] = {
        {"registered, within the state",
         [](Json&) {},
         {"Taxable value", "CGST", "SGST", "Round off", "Total"},
         QStringLiteral("10 × ₹32.00 · Batch DL2401 · GST 12%"),
         QStringLiteral("Refunded by BANK")},
        {"unregistered",
         [](Json& n) { n["seller"] = accountsfixtures::shop(false); },
         {"Round off", "Total"},
         QStringLiteral("10 × ₹32.00 · Batch DL2401"),
         QStringLiteral("Refunded by BANK")},
        {"an empty GSTIN",
         [](Json& n) { n["seller"]["gstin"] = "  "; },
         {"Round off", "Total"},
         QStringLiteral("10 × ₹32.00 · Batch DL2401"),
         QStringLiteral("Refunded by BANK")},
        {"inter-state, refund by UPI, no round-off",
         [](Json& n) {
             n["is_inter_state"] = true;
             n["igst_paise"] = 5299;
             n["round_off_paise"] = 0;
             n["refund_mode"] = "upi";
         },
         {"Taxable value", "IGST", "Total"},
         QStringLiteral("10 × ₹32.00 · Batch DL2401 · GST 12%"),
         QStringLiteral("Refunded by UPI")},
        {"on the customer's account, rounded up",
         [](Json& n) {
             n["refund_mode"] = "credit";
             n["round_off_paise"] = 40;
             n["items"][0].erase("batch_no");
         },
         {"Taxable value", "CGST", "SGST", "Round off", "Total"},
         QStringLiteral("10 × ₹32.00 · GST 12%"),
         QStringLiteral("Adjusted on the customer’s account")},
    };
    const QStringList all{"Taxable value", "CGST", "SGST", "IGST", "Round off", "Total"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json json = creditNote();
        c.change(json);
        openNote(accountsfixtures::note(json), std::nullopt, true, false);
        QStringList shown;
        for (const QString& row : all) {
            if (hasRow(row))
                shown << row;
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(itemLines().value(0), c.firstItem);
        if (c.refund) {
            EXPECT_TRUE(lines().contains(*c.refund)) << lines().join(" | ").toStdString();
        }
        EXPECT_EQ(m_note->findChild<QWidget*>(QStringLiteral("noteSavedBanner")), nullptr);
        m_nav->popRoute(m_note);
    }
    Json rounded = creditNote();
    rounded["round_off_paise"] = 40;
    openNote(accountsfixtures::note(rounded), std::nullopt, true, false);
    EXPECT_EQ(rowValue(QStringLiteral("Round off")), QStringLiteral("+₹0.40"));
    EXPECT_EQ(rowValue(QStringLiteral("Total")), QStringLiteral("₹433.00"));
    EXPECT_EQ(rowValue(QStringLiteral("CGST")), QStringLiteral("₹26.50"));

    // A bare note: the title line and the date only.
    Json bare = creditNote();
    for (const char* key : {"bill_invoice_no", "party_name", "place_of_supply", "refund_mode", "reason"})
        bare.erase(key);
    openNote(accountsfixtures::note(bare), std::nullopt, true, false);
    QStringList header;
    for (const PlainLabel* l :
         m_note->findChild<QWidget*>(QStringLiteral("noteHeader"))->findChildren<PlainLabel*>())
        header << l->text();
    EXPECT_EQ(header, (QStringList{QStringLiteral("Credit note CN/24-25/0007"), QStringLiteral("25 Mar 2026"),
                                   QStringLiteral("₹433.00")}));
}

TEST_F(NoteDetailScreenTest, ANoteFetchedOfflineComesWithTryAgain) {
    const std::unique_ptr<Outage> net = outage();
    net->down();
    openNote(std::nullopt, QStringLiteral("cn-7"), true, false, net->api.get());
    EXPECT_EQ(title(), QStringLiteral("Credit note"));
    ASSERT_TRUE(waitUntil([&] { return m_note->findChild<AccountsOfflineNotice*>() != nullptr; }));
    auto* notice = m_note->findChild<AccountsOfflineNotice*>();
    EXPECT_EQ(notice->title()->text(), QStringLiteral("Accounts need internet"));

    net->up();
    net->server->on("GET", "/sale-returns/cn-7", FakeReply::json(200, {{"sale_return", creditNote()}}));
    testsupport::clickThroughWindow(notice->retryButton());
    ASSERT_TRUE(waitUntil([&] { return m_note->note().has_value(); }));
    EXPECT_EQ(title(), QStringLiteral("CN/24-25/0007"));
    EXPECT_NE(m_note->findChild<QWidget*>(QStringLiteral("noteItems")), nullptr);
    EXPECT_EQ(net->server->requestsTo("GET", "/sale-returns/cn-7").size(), 1u);

    // A debit note is read from the supplier returns; without a session nothing is asked.
    m_server.on("GET", "/purchase-returns/dn-2",
                FakeReply::json(404, {{"message", "This debit note was not found."}}));
    openNote(std::nullopt, QStringLiteral("dn-2"), false, false);
    EXPECT_EQ(title(), QStringLiteral("Debit note"));
    ASSERT_TRUE(waitUntil([&] { return m_note->findChild<AccountsOfflineNotice*>() != nullptr; }));
    EXPECT_EQ(m_note->findChild<AccountsOfflineNotice*>()->text()->text(),
              QStringLiteral("This debit note was not found."));

    signIn(false);
    m_server.clearRequests();
    openNote(std::nullopt, QStringLiteral("cn-7"), true, false);
    ASSERT_TRUE(waitUntil([&] { return m_note->findChild<AccountsOfflineNotice*>() != nullptr; }));
    notice = m_note->findChild<AccountsOfflineNotice*>();
    EXPECT_EQ(notice->title()->text(), QStringLiteral("Couldn't reach Quillora"));
    EXPECT_EQ(notice->text()->text(), QStringLiteral("Please log in again."));
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(NoteDetailScreenTest, PrintAndShareRunThroughTheSeamsAndAFailureIsTold) {
    openNote(accountsfixtures::note(creditNote()), std::nullopt, true, false);
    click(QStringLiteral("shareNote"));
    ASSERT_TRUE(waitUntil([&] { return !m_note->isBusy(); }));
    ASSERT_EQ(m_share->requests.size(), 1);
    EXPECT_TRUE(m_share->requests[0].files.value(0).contains(QStringLiteral("/Credit-note-")))
        << m_share->requests[0].files.value(0).toStdString();

    m_share->hold = std::make_shared<RouteCompletion>();
    click(QStringLiteral("shareNote"));
    ASSERT_TRUE(waitUntil([&] { return m_note->isBusy(); }));
    EXPECT_TRUE(m_note->findChild<QProgressBar*>(QStringLiteral("noteBusy"))->isVisible());
    EXPECT_FALSE(m_note->findChild<KitButton*>(QStringLiteral("printNote"))->isEnabled());
    EXPECT_FALSE(m_note->findChild<KitButton*>(QStringLiteral("shareNote"))->isEnabled());
    m_share->hold->complete({});
    ASSERT_TRUE(waitUntil([&] { return !m_note->isBusy(); }));
    EXPECT_FALSE(m_note->findChild<QProgressBar*>(QStringLiteral("noteBusy"))->isVisible());

    m_printer->fail = true;
    testsupport::LogCapture log;
    click(QStringLiteral("printNote"));
    ASSERT_TRUE(waitUntil([&] { return !barText().isEmpty() && !m_note->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Could not open printing."));
    EXPECT_TRUE(log.joined().contains(QStringLiteral("[Note PDF] "))) << log.joined().toStdString();
    EXPECT_TRUE(m_note->findChild<KitButton*>(QStringLiteral("printNote"))->isEnabled());

    m_nav->messages()->clear();
    m_share->fail = true;
    click(QStringLiteral("shareNote"));
    ASSERT_TRUE(waitUntil([&] { return !barText().isEmpty() && !m_note->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Could not share the note."));
}

} // namespace
