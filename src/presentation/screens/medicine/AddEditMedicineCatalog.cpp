// The catalogue side of the medicine form: the prefill from an entry, a chosen name suggestion and
// the look-up of a submitted barcode.
#include "presentation/screens/medicine/AddEditMedicineScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/CatalogEntry.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/MedicineCatalog.h"
#include "state/MedicineProvider.h"

#include <QLineEdit>
#include <QPointer>

// The name is set only when the entry has one, but the brand is always replaced by the
// manufacturer. The counting changes are made on a copy and written back once by setCounting.
void AddEditMedicineScreen::applyCatalog(const Json& json) {
    const CatalogEntry entry = CatalogEntry::read(json);
    if (entry.name)
        m_name->setText(*entry.name);
    m_brand->setText(entry.manufacturer);

    PackCounting c = counting();
    if (entry.price)
        c.selling = CatalogEntry::priceText(*entry.price);
    std::optional<QString> fromUnit;
    // fromUnit is set only when the unit really changes, which tells syncMode that a unit switch
    // happened.
    if (entry.unit && *entry.unit != m_unit) {
        fromUnit = m_unit;
        m_unit = *entry.unit;
        c.unit = m_unit;
    }
    if (entry.packSize)
        c.packSize = *entry.packSize >= 2 ? QString::number(*entry.packSize) : QString();
    // The catalogue's MRP is per pack already: switching to packs must not multiply it.
    const QString notice = c.syncMode(fromUnit, entry.price.has_value());
    setCounting(c);

    // A barcode that is already typed or scanned is never replaced by the catalogue's.
    if (entry.barcode && m_barcode->text().trimmed().isEmpty())
        m_barcode->setText(*entry.barcode);
    if (entry.hsn)
        m_hsn->setText(*entry.hsn);
    if (entry.gstRateBp)
        m_gstRate = *entry.gstRateBp;
    // Run after m_unit and m_gstRate change, so the lists show the new values even when they lie
    // outside the fixed ones.
    refreshChoices();
    if (!notice.isEmpty())
        showPlainMessage(notice);
}

void AddEditMedicineScreen::onNameSelected(const Json& entry) {
    applyCatalog(entry);
    m_name->lineEdit()->clearFocus();
}

QCoro::Task<bool> AddEditMedicineScreen::confirmAddBatch(const Medicine& first) {
    QString question = first.name + QStringLiteral(" has this barcode. Add a new batch to it instead?");
    co_return co_await confirmDialog(this, QStringLiteral("Already in inventory"), std::move(question),
                                     QStringLiteral("Add batch"), QStringLiteral("Cancel"));
}

QCoro::Task<> AddEditMedicineScreen::lookupBarcode(QString text) {
    const QString code = text.trimmed();
    // The lookup runs only for a new product, and blank input is ignored.
    if (m_mode != Mode::NewProduct || code.isEmpty())
        co_return;
    const QPointer<AddEditMedicineScreen> self(this);
    // A barcode already in stock offers a batch form instead: confirming replaces this form with
    // one templated on the product's first batch.
    if (const std::optional<ProductStock> product = m_stock.productByBarcode(code)) {
        const Medicine first = product->first();
        const bool addBatch = co_await confirmAddBatch(first);
        if (!self || !addBatch)
            co_return;
        Navigator* nav = Navigator::of(this);
        if (!nav)
            co_return;
        QWidget* form = m_screens.create(ScreenId::AddEditMedicine,
                                         QVariant::fromValue(MedicineFormInputs{.templateBatch = first}));
        // What was typed here is dropped with this form.
        spawn(nav, nav->pushReplacement(AdaptiveLayout::route(this, form, AdaptiveLayout::kFormWidth)));
        co_return;
    }
    // Only when local stock has no match is the catalogue asked. The form may be gone, or the
    // entry missing, once the lookup returns.
    const std::optional<Json> entry = co_await m_catalog.lookupBarcode(code);
    if (!self || !entry)
        co_return;
    // An empty name means nothing typed would be lost, so the entry is applied at once.
    if (m_name->text().trimmed().isEmpty()) {
        applyCatalog(*entry);
        co_return;
    }
    // The typed entries are not overwritten unasked.
    MessageBars* bars = MessageBars::of(this);
    if (!bars)
        co_return;
    const QString name = CatalogEntry::read(*entry).name.value_or(QStringLiteral("a catalog medicine"));
    bars->clear();
    bars->show(QStringLiteral("Barcode matches ") + name,
               MessageBars::Action{QStringLiteral("Use"), [self, entry = *entry] {
                                       if (self)
                                           self->applyCatalog(entry);
                                   }});
}
