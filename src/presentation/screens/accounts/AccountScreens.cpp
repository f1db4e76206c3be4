/*
 * Registers one factory per accounts screen on the shared ScreenRegistry. Each factory unpacks the
 * QVariant argument into the request type its screen expects, uses the request's own API client
 * when one is set and otherwise the app's accounting service, and passes along the auth, clock,
 * screen registry, sync and stock services that screen needs. The list and tab screens ignore
 * their argument.
 */
#include "presentation/screens/accounts/AccountScreens.h"

#include "presentation/AppServices.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/GstReportsScreen.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PartiesScreen.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/screens/accounts/PurchaseDetailScreen.h"
#include "presentation/screens/accounts/PurchasesScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "presentation/screens/billing/AccountScreenRequests.h"
#include "presentation/screens/billing/NewBillScreen.h"

namespace {

// Turns an empty id into no id, so an empty string and a missing id reach the screens the same
// way.
std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

void registerAccountScreens(ScreenRegistry& screens) {
    screens.set(ScreenId::Parties, [](AppServices& s, const QVariant&) { return new PartiesScreen(s); });
    screens.set(ScreenId::GstReports, [](AppServices& s, const QVariant&) {
        AccountingShare share(s.plugins ? s.plugins->seams() : PlatformSeams{});
        return new GstReportsScreen(*s.accounting, *s.auth, *s.clock, std::move(share));
    });
    screens.set(ScreenId::PartyPicker, [](AppServices& s, const QVariant& argument) {
        // QVariant::value gives a default-constructed request when the argument holds none, which
        // asks for customers with no prefilled details.
        const auto request = argument.value<PartyPickRequest>();
        return new PartyPicker(request.api ? *request.api : *s.accounting, *s.auth, request);
    });
    screens.set(ScreenId::Payment, [](AppServices& s, const QVariant& argument) {
        const auto request = argument.value<PaymentRequest>();
        // The party, its open documents and the incoming flag all come from the request; an empty
        // docId is passed on as no document id.
        return new PaymentScreen(request.party.party, request.incoming, request.party.openDocuments,
                                 unlessEmpty(request.docId), request.api ? *request.api : *s.accounting,
                                 *s.auth, *s.clock);
    });
    screens.set(ScreenId::NoteDetail, [](AppServices& s, const QVariant& argument) {
        const auto request = argument.value<NoteDetailRequest>();
        AccountingShare share(s.plugins ? s.plugins->seams() : PlatformSeams{});
        return new NoteDetailScreen(request.note, unlessEmpty(request.noteId), request.isCredit,
                                    request.justSaved, request.api ? *request.api : *s.accounting, *s.auth,
                                    std::move(share));
    });
    screens.set(ScreenId::Purchases, [](AppServices& s, const QVariant&) {
        return new PurchasesScreen(*s.accounting, *s.auth, *s.screens, *s.clock);
    });
    screens.set(ScreenId::PurchaseDetail, [](AppServices& s, const QVariant& argument) {
        // The argument is the purchase id as a string; a value that does not convert gives an
        // empty id.
        return new PurchaseDetailScreen(argument.toString(), *s.accounting, *s.auth, *s.screens, s.sync);
    });
    // A bare Bill (bill detail's "Return items") or a ReturnRequest.
    screens.set(ScreenId::SaleReturn, [](AppServices& s, const QVariant& argument) {
        // The exact metatype check decides the shape: a Bill fills only the bill part and leaves
        // the rest of the request default, while any other argument is read as a ReturnRequest,
        // default-constructed if it is not one.
        ReturnRequest request;
        if (argument.metaType() == QMetaType::fromType<Bill>())
            request.bill = argument.value<Bill>();
        else
            request = argument.value<ReturnRequest>();
        return new ReturnScreen(std::move(request.purchase), std::move(request.bill),
                                request.api ? *request.api : *s.accounting, *s.auth, *s.screens, s.sync,
                                s.stock);
    });
}
