// The actions of the medicine form: saving (checks, the duplicate question, the unit conversion),
// deleting with an undo, the date pickers and "Scan invoice".
#include "presentation/screens/medicine/AddEditMedicineScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/medicine/DeletedBar.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/ExpiryPicker.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QUuid>

#include <exception>
#include <limits>

namespace {

// Bounds to the range 0 to INT_MAX before narrowing, so a negative count becomes 0 and
// 3,000,000,000 becomes 2147483647 instead of wrapping.
int clampToInt(qint64 v) {
    return static_cast<int>(qBound(qint64{0}, v, qint64{std::numeric_limits<int>::max()}));
}

// An information dialog with one "OK" button.
QCoro::Task<> tellUnit(QWidget* context, QString title, QString text) {
    // With no navigator nothing is shown, and the caller carries on as if the dialog had been
    // closed.
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return;
    auto* body = new PlainLabel(text, AppTheme::body(QColor(), 14, 500));
    body->setWordWrap(true);
    auto* card = new DialogCard(title, body);
    card->setObjectName(QStringLiteral("unitInfoDialog"));
    // The button's value is an empty QVariant; the push result is not read, and only its
    // completion is awaited.
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QVariant());
    ok->setObjectName(QStringLiteral("unitInfoOk"));
    card->setDefaultButton(ok);
    // askConversion awaits this before it reports the refusal to save().
    co_await nav->push({card, RouteKind::Dialog, 440});
}

} // namespace

// Without a manufacture date there is nothing to check. Only calendar days are compared: a
// manufacture date on the expiry day itself is refused, and so is one after today.
std::optional<QString> AddEditMedicineScreen::dateError() const {
    if (!m_mfg)
        return std::nullopt;
    const QDate mfgDay = m_mfg->date();
    if (mfgDay > m_clock.today())
        return QStringLiteral("Manufacture date can't be in the future.");
    if (mfgDay >= m_expiry.date())
        return QStringLiteral("Expiry date must be after the manufacture date.");
    return std::nullopt;
}

Medicine AddEditMedicineScreen::record() const {
    const QDateTime now = m_clock.now();
    // In Edit mode the stored record is the base, so its id and creation time survive. Otherwise a
    // fresh id and the "Tablets" unit are set, with created and updated both at now, before the
    // form's values are laid over them.
    const Medicine base = m_inputs.medicine
                              ? *m_inputs.medicine
                              : Medicine{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                         .name = m_name->text().trimmed(),
                                         .unit = QStringLiteral("Tablets"),
                                         .expiryDate = m_expiry,
                                         .createdAt = now,
                                         .updatedAt = now};
    // One snapshot feeds quantity, pack size, threshold and prices, so they all come from the same
    // counting state.
    const PackCounting c = counting();
    // Unreadable prices become 0 here; save() runs validateFields before record(), and that
    // refuses them first. With no rate chosen, clearGstRate removes a stored rate.
    Medicine out = base.copyWith(clampToInt(c.quantityValue()),
                                 Medicine::Changes{
                                     .name = m_name->text().trimmed(),
                                     .brand = m_brand->text().trimmed(),
                                     .category = m_category,
                                     .batchNo = m_batch->text().trimmed(),
                                     .barcode = m_barcode->text().trimmed(),
                                     .unit = m_unit,
                                     .packSize = c.packSizeValue(),
                                     .lowStockThreshold = clampToInt(c.lowStockValue()),
                                     .purchasePrice = PackCounting::readPrice(c.purchase).value_or(0),
                                     .sellingPrice = PackCounting::readPrice(c.selling).value_or(0),
                                     .mfgDate = m_mfg,
                                     .expiryDate = m_expiry,
                                     .notes = m_notes->text().trimmed(),
                                     .updatedAt = now,
                                     .hsn = m_hsn->text().trimmed(),
                                     .gstRateBp = m_gstRate,
                                     .clearGstRate = !m_gstRate,
                                 });
    // copyWith keeps a manufacturing date it is not given; a date cleared on screen is cleared here.
    if (!m_mfg)
        out.mfgDate.reset();
    return out;
}

// m_saving blocks a second save, or a save during a delete, while one is suspended. The pack size
// is committed first, so a value still being edited converts before it is validated and recorded.
QCoro::Task<> AddEditMedicineScreen::save() {
    if (m_saving)
        co_return;
    commitPackSize();
    if (!validateFields(true))
        co_return;
    if (const std::optional<QString> error = dateError()) {
        showPlainMessage(*error);
        co_return;
    }
    // The screen can be destroyed while suspended, so self is checked after every co_await. When
    // it is gone, the method returns without touching any member.
    const QPointer<AddEditMedicineScreen> self(this);
    const QPointer<MessageBars> bars(MessageBars::of(this));
    // Built before the first await, so the saved values are the ones on screen when Save was
    // pressed.
    Medicine medicine = record();
    m_saving = true;
    m_saveButton->setEnabled(false);
    try {
        // Both NewProduct and AddBatch go through the duplicate check; only Edit skips it.
        if (m_mode != Mode::Edit) {
            bool skipCheck = false;
            const bool duplicate = co_await m_stock.isDuplicate(medicine.name, medicine.batchNo);
            if (duplicate) {
                if (!self)
                    co_return;
                const bool addAnyway = co_await confirmDuplicate();
                if (!self)
                    co_return;
                // On Cancel the button comes back, so the user can change the name or batch and
                // save again.
                if (!addAnyway) {
                    m_saving = false;
                    m_saveButton->setEnabled(true);
                    co_return;
                }
                skipCheck = true;
            }
            if (!self)
                co_return;
            // After the user has confirmed a duplicate, add receives skipCheck set to true.
            const AddResult result = co_await m_stock.add(medicine, skipCheck);
            if (!self)
                co_return;
            m_saving = false;
            m_saveButton->setEnabled(true);
            // Any result other than success keeps the form open and shows "Duplicate medicine".
            if (result == AddResult::success)
                leave();
            else if (bars)
                bars->show(QStringLiteral("Duplicate medicine"));
            co_return;
        }

        // Reached only in Edit mode, where the constructor guarantees that m_inputs.medicine is
        // set.
        const Medicine& stored = *m_inputs.medicine;
        const std::optional<std::pair<int, int>> conversion = co_await askConversion(stored);
        if (!self)
            co_return;
        // No answer means the conversion was refused or cancelled, so nothing is written and the
        // form stays editable.
        if (!conversion) {
            m_saving = false;
            m_saveButton->setEnabled(true);
            co_return;
        }
        const auto [num, den] = *conversion;
        // Only the change made on screen is written: a sale synced from another device while the form
        // was open stays counted.
        const std::optional<Medicine> current = m_stock.findById(stored.id);
        const qint64 currentQty = current ? current->quantity : stored.quantity;
        // A unit conversion scales the current stock: 25 with num 10 and den 1 gives 250, while
        // num 1 and den 10 gives 2 by integer division. Without a conversion, the on-screen change
        // is added: opened at 20, typed 30, current 18 after a sale gives 28.
        if (num != 1 || den != 1)
            medicine.quantity = clampToInt(currentQty * num / den);
        else
            medicine.quantity = clampToInt(currentQty + (counting().quantityValue() - m_openedQuantity));
        co_await m_stock.update(medicine, den, num);
        if (!self)
            co_return;
        leave();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Stock] saving a medicine failed:" << e.what();
        if (!self)
            co_return;
        m_saving = false;
        m_saveButton->setEnabled(true);
        showPlainMessage(QStringLiteral("Couldn't save the medicine. Please try again."));
    }
}

QCoro::Task<bool> AddEditMedicineScreen::confirmDuplicate() {
    co_return co_await confirmDialog(this, QStringLiteral("Possible duplicate"),
                                     QStringLiteral("A medicine with the same name and batch already exists. "
                                                    "Add anyway?"),
                                     QStringLiteral("Add anyway"), QStringLiteral("Cancel"));
}

// The product's batches are passed along, or an empty list if the product is not found.
// unitConversion decides what the change from the stored unit and pack size to the form's values
// means.
QCoro::Task<std::optional<std::pair<int, int>>> AddEditMedicineScreen::askConversion(const Medicine& stored) {
    const std::optional<ProductStock> product = m_stock.productById(stored.productId);
    const QList<Medicine> batches = product ? product->batchList() : QList<Medicine>{};
    const UnitConversion answer =
        PackCounting::unitConversion(stored, batches, m_unit, counting().packSizeValue());
    // NoChange gives (1, 1), so save() adds the on-screen difference. Refusal shows the reason and
    // returns nothing, which aborts the save. Only Question goes on to the confirm dialog.
    switch (answer.kind) {
    case UnitConversion::Kind::NoChange:
        co_return std::pair(1, 1);
    case UnitConversion::Kind::Refusal:
        co_await tellUnit(this, answer.title, answer.text);
        co_return std::nullopt;
    case UnitConversion::Kind::Question:
        break;
    }
    const bool yes = co_await confirmDialog(this, answer.title, answer.text, QStringLiteral("Convert stock"),
                                            QStringLiteral("Cancel"));
    if (!yes)
        co_return std::nullopt;
    co_return std::pair(answer.num, answer.den);
}

QCoro::Task<> AddEditMedicineScreen::deleteMedicine() {
    // Runs only for a stored medicine, and not while a save or another delete is under way.
    if (!m_inputs.medicine || m_saving)
        co_return;
    const Medicine stored = *m_inputs.medicine;
    const QPointer<AddEditMedicineScreen> self(this);
    QCoro::Task<bool> asking = askToDeleteMedicine(this, stored.name);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const QPointer<MessageBars> bars(MessageBars::of(this));
    // The save button is not disabled here, but save() returns at once while m_saving is set.
    m_saving = true;
    try {
        co_await m_stock.remove(stored.id);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Stock] deleting a medicine failed:" << e.what();
        if (self) {
            m_saving = false;
            showPlainMessage(QStringLiteral("Couldn't delete the medicine. Please try again."));
        }
        co_return;
    }
    if (!self)
        co_return;
    leave();
    if (!bars)
        co_return;
    // The undo bar goes on the shared message bars, taken before the delete, because the form has
    // already left.
    showDeletedBar(*bars, m_stock, stored.id, stored.name);
}

void AddEditMedicineScreen::scanInvoice() {
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    // The form goes; going back from the supplier bills does not return to it.
    spawn(nav, nav->pushReplacement(AdaptiveLayout::route(this, m_screens.create(ScreenId::SupplierBills),
                                                          AdaptiveLayout::kWideWidth)));
}

QCoro::Task<> AddEditMedicineScreen::pickMfgDate() {
    const QDate first(2000, 1, 1);
    // The latest allowed day is today or the day before expiry, whichever is earlier. An expiry of
    // 2000-01-01 makes that 1999-12-31, before the first allowed day, so the picker is not opened.
    const QDate last = qMin(m_clock.today(), m_expiry.date().addDays(-1));
    if (last < first) {
        showPlainMessage(QStringLiteral("Set a later expiry date first."));
        co_return;
    }
    // A stored date outside the range is moved to its nearer end; with no date, the picker opens
    // on the latest allowed day.
    const QDate initial = m_mfg ? qBound(first, m_mfg->date(), last) : last;
    const QPointer<AddEditMedicineScreen> self(this);
    const std::optional<QDate> picked =
        co_await pickDate(this, initial, first, last, QStringLiteral("Manufacture date"));
    if (!self || !picked)
        co_return;
    // Stored at midnight; dateError compares only the day.
    m_mfg = QDateTime(*picked, QTime(0, 0));
    refreshDates();
}

QCoro::Task<> AddEditMedicineScreen::pickExpiryDate() {
    const QPointer<AddEditMedicineScreen> self(this);
    // The picked value replaces the whole expiry, time included, and the dates are shown again
    // only if the form still exists.
    const std::optional<QDateTime> picked = co_await pickExpiry(this, m_mfg, m_expiry, m_clock.today());
    if (!self || !picked)
        co_return;
    m_expiry = *picked;
    refreshDates();
}

void AddEditMedicineScreen::showPlainMessage(const QString& text) {
    // Earlier messages are cleared, so only this one shows; without message bars the text is
    // dropped.
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->clear();
        bars->show(text);
    }
}

void AddEditMedicineScreen::leave() {
    // Pops this form's own route, so saving, deleting, Back and Cancel all leave the same way.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}
