/*
 * Reads a barcode in a dialog and opens what it names. A product already in stock opens its
 * product page; otherwise the catalog is asked, and the add-medicine form opens with the barcode
 * and any catalog entry filled in.
 */
#include "presentation/screens/inventory/BarcodeLookup.h"

#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/MedicineFormInputs.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/MedicineCatalog.h"
#include "state/MedicineProvider.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QCoro::Task<std::optional<QString>> readBarcode(QWidget* context) {
    Navigator* nav = Navigator::of(context);
    // Without a navigator there is nowhere to show the dialog, so no code is read.
    if (!nav)
        co_return std::nullopt;
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("barcodeInput"));
    field->setPlaceholderText(QStringLiteral("Scan with USB scanner or type"));
    field->setMinimumWidth(300);
    auto* card = new DialogCard(QStringLiteral("Scan barcode"), field);
    card->setObjectName(QStringLiteral("barcodeDialog"));
    card->addButton(QStringLiteral("Cancel"), QVariant())->setObjectName(QStringLiteral("barcodeCancel"));
    QPushButton* find = card->addButton(QStringLiteral("Find"), QVariant());
    find->setObjectName(QStringLiteral("barcodeFind"));
    // Find and Enter answer the field's text as it is then.
    find->disconnect(card);
    const auto submit = [card, field] {
        card->finish(field->text());
    };
    QObject::connect(find, &QPushButton::clicked, card, submit);
    QObject::connect(field, &QLineEdit::returnPressed, card, submit);
    const std::optional<QString> answer = co_await nav->open<QString>({card, RouteKind::Dialog, 440});
    // No answer, or only blanks, counts as no code; what is kept is trimmed, so " 4006 " gives
    // "4006".
    if (!answer || answer->trimmed().isEmpty())
        co_return std::nullopt;
    co_return answer->trimmed();
}

QCoro::Task<> scanAndOpen(QWidget* context, const MedicineProvider& stock, const MedicineCatalog& catalog,
                          const ScreenRegistry& screens) {
    // Held weakly, because the caller may close while the dialog or the catalog request is
    // waiting.
    const QPointer<QWidget> caller(context);
    const std::optional<QString> code = co_await readBarcode(context);
    if (!code || !caller)
        co_return;
    // The caller's navigator, taken before the server call: the opened page belongs to its window.
    const QPointer<Navigator> nav(Navigator::of(caller));
    if (!nav)
        co_return;
    // A barcode known to the local stock opens that product without asking the catalog.
    if (const std::optional<ProductStock> product = stock.productByBarcode(*code)) {
        spawn(nav,
              AdaptiveLayout::open(caller, screens.create(ScreenId::ProductDetail, product->productId())));
        co_return;
    }
    const std::optional<Json> entry = co_await catalog.lookupBarcode(*code);
    // Checked again after the await, since either may have gone while the catalog answered.
    if (!caller || !nav)
        co_return;
    // An unknown barcode still opens the form, but with a message first and no catalog data.
    if (!entry) {
        if (MessageBars* bars = nav->messages()) {
            bars->clear();
            bars->show(QStringLiteral("New barcode - enter the medicine details"));
        }
    }
    QWidget* form =
        screens.create(ScreenId::AddEditMedicine,
                       QVariant::fromValue(MedicineFormInputs{.initialBarcode = *code, .catalog = entry}));
    spawn(nav, nav->push(AdaptiveLayout::route(caller, form, AdaptiveLayout::kFormWidth)));
}
