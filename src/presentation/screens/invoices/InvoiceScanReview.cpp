// The review stage of InvoiceScanScreen: the lines, the supplier, the duplicate check, and starting
// over or leaving.

#include "presentation/screens/invoices/InvoiceScanScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "domain/InvoiceDraftMapper.h"
#include "presentation/screens/invoices/InvoiceLineEditor.h"
#include "presentation/screens/invoices/InvoiceReviewView.h"
#include "presentation/screens/invoices/ReviewBar.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "state/MedicineProvider.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A blank line for a bill typed in: a new id, unit "Tablets", one piece a pack, nothing else.
InvoiceDraftLine blankLine() {
    InvoiceDraftLine line;
    line.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    line.unit = QStringLiteral("Tablets");
    line.unitsPerPack = 1;
    return line;
}

} // namespace

// Replaces the draft's lines and tells the review model only about the row that changed, so the
// list is not rebuilt each time. For replaced and inserted, change.row indexes the new list; for
// removed, it indexes the old one. Bumping m_draftNumber makes a supplier look-up already in
// flight drop its match. A fresh duplicate check is spawned each time, and it supersedes any
// earlier check.
void InvoiceScanScreen::setLines(QList<InvoiceDraftLine> lines, LineChange change) {
    // With no draft to copy, the given lines are dropped and nothing is redrawn.
    if (!m_draft)
        return;
    m_draft = m_draft->copyWith(std::move(lines));
    ++m_draftNumber;
    ReviewLinesModel& model = m_reviewView->model();
    // The model takes the current time before it takes the rows, so the rows it redraws are judged
    // against the same moment.
    model.setNow(m_clock.now());
    switch (change.kind) {
    case LineChange::replaced:
        model.replaceAt(change.row, m_draft->lines.at(change.row));
        break;
    case LineChange::inserted:
        model.insertAt(change.row, m_draft->lines.at(change.row));
        break;
    case LineChange::removed:
        model.removeAt(change.row);
        break;
    case LineChange::all:
        model.reset(m_draft->lines);
        break;
    }
    refreshReview();
    spawn(this, checkDuplicates());
}

// Pushes the whole review state to the bar and the view. The bar is updated even with no draft,
// showing a count of 0. Example: 3 lines of which 1 is invalid gives lineCount 3 and toFix 1.
// newMedicines is how many of those lines the stock counts as new products.
void InvoiceScanScreen::refreshReview() {
    const bool saving = m_stage == Stage::saving;
    const int lineCount = m_draft ? int(m_draft->lines.size()) : 0;
    m_reviewBar->display(lineCount, m_supplier.has_value(), saving);
    if (!m_draft)
        return;
    InvoiceReviewView::Display shown;
    shown.manual = m_manual;
    // The header is the draft copied with an empty line list, so the view gets the bill's fields
    // without a second copy of its lines.
    shown.header = m_draft->copyWith({});
    shown.lineCount = lineCount;
    const QDateTime now = m_clock.now();
    QList<Medicine> medicines;
    medicines.reserve(lineCount);
    for (const InvoiceDraftLine& line : m_draft->lines) {
        // Each line becomes a Medicine under its own id and the same time, only so the stock can
        // count new products.
        medicines.append(line.toMedicine(line.id, now));
        if (!line.isValid())
            ++shown.toFix;
    }
    shown.newMedicines = m_stock.countNewProducts(medicines);
    // The purchase card shows only after accounts have answered a look-up or a supplier has been
    // picked.
    shown.showPurchaseCard = m_accountsOnline;
    shown.supplier = m_supplier;
    shown.invoiceNo = m_invoiceNo;
    shown.invoiceDate = m_invoiceDate;
    shown.editable = !saving;
    m_reviewView->display(shown);
}

// Bumping both counters makes every awaited task and UNDO closure from the earlier bill see a
// mismatch and stop. The undo message is hidden only if it is still the one showing, so a newer
// message stays.
void InvoiceScanScreen::forgetBill() {
    ++m_billNumber;
    ++m_draftNumber;
    if (!m_undoText)
        return;
    MessageBars* bars = MessageBars::of(this);
    if (bars && bars->currentText() == *m_undoText)
        bars->hideCurrent();
    m_undoText.reset();
}

// Searches the accounts' suppliers by GSTIN when the draft has one, else by name, and with no
// query when both are empty. GSTINs are compared after trimming and upper-casing, so " 29abc "
// matches "29ABC". Names are compared case-insensitively after trimming.
QCoro::Task<> InvoiceScanScreen::findSupplier() {
    if (!m_draft || !m_auth.isLoggedIn())
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const quint64 draft = m_draftNumber;
    const quint64 bill = m_billNumber;
    const QString gstin = m_draft->supplierGstin.trimmed().toUpper();
    const QString name = m_draft->supplierName.trimmed();
    std::optional<QString> query = !gstin.isEmpty() ? unlessEmpty(gstin) : unlessEmpty(name);
    ++m_supplierLookUps;
    const ApiOutcome<ApiPage<Party>> answer =
        co_await m_accounts.parties(std::move(query), PartyType::Supplier);
    if (!self)
        co_return;
    --m_supplierLookUps;
    // Lines changed meanwhile: the answer still tells whether accounts answered, but its match is
    // for another draft. A bill put under review since runs its own look-up.
    if (bill != m_billNumber || (m_stage != Stage::review && m_stage != Stage::saving))
        co_return;
    std::optional<Party> match;
    // The match is taken only while the lines are the ones the search was made for. If several
    // parties match, the last one in the page wins.
    if (answer.value && draft == m_draftNumber) {
        for (const Party& party : answer.value->items) {
            const bool same =
                !gstin.isEmpty()
                    ? party.gstin.value_or(QString()).trimmed().toUpper() == gstin
                    : !name.isEmpty() && party.name.trimmed().compare(name, Qt::CaseInsensitive) == 0;
            if (same)
                match = party;
        }
    }
    // This follows whether accounts answered at all, even when nothing matched.
    m_accountsOnline = answer.value.has_value();
    // A supplier the user chose while the look-up was out is kept; a match only fills an empty
    // choice.
    if (!m_supplier && match)
        m_supplier = std::move(match);
    refreshReview();
}

// Sends only lines with a batch number, as pairs of the matched product's name (or the line's own
// name) and the trimmed batch. ids holds the line id at the same index, so answers map back to
// lines. Example: A (batch B1), B (no batch), C (batch C7) sends 2 pairs; an answer of {true,
// false} marks only A.
QCoro::Task<> InvoiceScanScreen::checkDuplicates() {
    if (!m_draft)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const int run = ++m_duplicateRun;
    std::vector<std::pair<QString, QString>> pairs;
    QStringList ids;
    for (const InvoiceDraftLine& line : m_draft->lines) {
        const QString batch = line.batchNo.trimmed();
        if (batch.isEmpty())
            continue;
        const ProductStock* product = line.matched();
        pairs.emplace_back(product ? product->name() : line.name, batch);
        ids << line.id;
    }
    ++m_duplicateChecks;
    std::vector<bool> found;
    try {
        // A failed query is only logged and leaves found empty, so the size check below keeps the
        // earlier duplicates.
        found = co_await m_stock.repository().existsNameBatches(std::move(pairs));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[InvoiceScan] duplicate check failed: ") +
                                    QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    --m_duplicateChecks;
    // Stops if a later check has started, or if the answer does not have one entry for each line
    // sent.
    if (run != m_duplicateRun || found.size() != size_t(ids.size()))
        co_return;
    QSet<QString> duplicates;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (found[size_t(i)])
            duplicates.insert(ids.at(i));
    }
    m_duplicates = duplicates;
    m_reviewView->model().setDuplicates(m_duplicates);
}

// Runs only in review and only when a supplier picker was supplied. The draft's trimmed GSTIN and
// name are passed to it as hints. A picked party replaces any match and sets m_accountsOnline,
// which shows the purchase card.
QCoro::Task<> InvoiceScanScreen::chooseSupplier() {
    if (!m_draft || m_stage != Stage::review || !m_pickSupplier)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    std::optional<QString> gstin = unlessEmpty(m_draft->supplierGstin.trimmed().toUpper());
    std::optional<QString> name = unlessEmpty(m_draft->supplierName.trimmed());
    QCoro::Task<std::optional<Party>> picking = m_pickSupplier(this, std::move(gstin), std::move(name));
    std::optional<Party> party = co_await std::move(picking);
    if (!self || !party || !m_draft)
        co_return;
    m_supplier = std::move(party);
    m_accountsOnline = true;
    refreshReview();
}

// The supplier cannot be cleared during saving, since recordPurchase still reads it then.
void InvoiceScanScreen::clearSupplier() {
    if (m_stage != Stage::review)
        return;
    m_supplier.reset();
    refreshReview();
}

// Offers dates from the fixed first day up to today. std::max keeps that range non-empty even if
// the clock reads an earlier day. Example: a read invoice date after today opens the picker on
// today.
QCoro::Task<> InvoiceScanScreen::pickInvoiceDate() {
    if (m_stage != Stage::review)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const QDate today = m_clock.today();
    const QDate first(2020, 1, 1);
    QDate initial = m_invoiceDate.value_or(today);
    // Whatever date was read, the picker opens within the days it offers.
    initial = std::clamp(initial, first, std::max(first, today));
    const std::optional<QDate> picked = co_await pickDate(this, initial, first, std::max(first, today));
    if (!self || !picked)
        co_return;
    m_invoiceDate = picked;
    refreshReview();
}

// A line already linked to a product is returned unchanged. Otherwise it is matched against stock
// by barcode, manufacturer and name. On a match, the line takes the product and its unit.
InvoiceDraftLine InvoiceScanScreen::matchedToStock(InvoiceDraftLine line, bool takePackSize) const {
    if (line.product)
        return line;
    const std::optional<ProductStock> product =
        InvoiceDraftMapper::matchProduct(line.barcode, line.manufacturer, line.name, m_stock.products());
    if (!product)
        return line;
    InvoiceDraftLine::Changes changes;
    changes.product = product;
    const int packSize = product->first().packSize;
    // Only a new item takes the product's pack size. Example: a blank line with 1 piece a pack and
    // a product packed in 10 becomes 10; an edit keeps the pack size the user typed. Sizes of 0 or
    // 1 are not copied.
    if (takePackSize && packSize >= 2)
        changes.unitsPerPack = packSize;
    return line.copyWith(product->unit(), changes);
}

QCoro::Task<> InvoiceScanScreen::addItem() {
    if (!m_draft || m_stage != Stage::review)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const quint64 bill = m_billNumber;
    InvoiceDraftLine blank = blankLine();
    const std::optional<InvoiceDraftLine> added =
        co_await InvoiceLineEditor::open(this, std::move(blank), m_clock.today());
    // The user may have started over, saved or left while the editor was open, so the result is
    // applied only to the same bill, still in review.
    if (!self || !added || !m_draft || bill != m_billNumber || m_stage != Stage::review)
        co_return;
    QList<InvoiceDraftLine> lines = m_draft->lines;
    lines.append(matchedToStock(*added, true));
    // The size is read before setLines replaces the list, so it is the new row's index: 4 lines
    // give row 4.
    setLines(std::move(lines), {LineChange::inserted, int(m_draft->lines.size())});
}

QCoro::Task<> InvoiceScanScreen::edit(QString lineId) {
    if (!m_draft || m_stage != Stage::review)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const quint64 bill = m_billNumber;
    // Lines are found by id, the form the view's row taps are turned into when they are made.
    const auto at = std::find_if(m_draft->lines.cbegin(), m_draft->lines.cend(),
                                 [&](const InvoiceDraftLine& line) { return line.id == lineId; });
    if (at == m_draft->lines.cend())
        co_return;
    InvoiceDraftLine current = *at;
    const std::optional<InvoiceDraftLine> edited =
        co_await InvoiceLineEditor::open(this, std::move(current), m_clock.today());
    // The same checks as addItem. applyEdit looks the id up again in the current lines, so an edit
    // to a line that is gone by then changes nothing.
    if (!self || !edited || !m_draft || bill != m_billNumber || m_stage != Stage::review)
        co_return;
    applyEdit(*edited);
}

// Replaces the first line whose id matches the edited line. It re-matches without taking the pack
// size, so the edited pack size stands. An unknown id changes nothing and redraws nothing.
void InvoiceScanScreen::applyEdit(const InvoiceDraftLine& edited) {
    if (!m_draft)
        return;
    QList<InvoiceDraftLine> lines = m_draft->lines;
    for (int row = 0; row < lines.size(); ++row) {
        if (lines.at(row).id == edited.id) {
            lines[row] = matchedToStock(edited, false);
            setLines(std::move(lines), {LineChange::replaced, row});
            return;
        }
    }
}

// Removes the first line with this id, then offers an UNDO for it. The closure keeps the removed
// line and its row, and acts only on the same bill while it is still in review.
void InvoiceScanScreen::remove(const QString& lineId) {
    if (!m_draft || m_stage != Stage::review)
        return;
    const QList<InvoiceDraftLine>& current = m_draft->lines;
    int row = -1;
    for (int i = 0; i < current.size() && row < 0; ++i) {
        if (current.at(i).id == lineId)
            row = i;
    }
    if (row < 0)
        return;
    const InvoiceDraftLine removed = current.at(row);
    QList<InvoiceDraftLine> lines = current;
    lines.removeAt(row);
    setLines(std::move(lines), {LineChange::removed, row});

    MessageBars* bars = MessageBars::of(this);
    if (!bars)
        return;
    const QString text = QStringLiteral("Removed ") + removed.name;
    const QPointer<InvoiceScanScreen> self(this);
    const quint64 bill = m_billNumber;
    // Any message showing is hidden so the offer shows at once. m_undoText lets forgetBill and
    // toast drop the offer later.
    bars->hideCurrent();
    m_undoText = text;
    bars->show(text, MessageBars::Action{QStringLiteral("UNDO"), [self, bill, removed, row] {
                                             if (!self || !self->m_draft || self->m_billNumber != bill ||
                                                 self->m_stage != Stage::review)
                                                 return;
                                             self->m_undoText.reset();
                                             QList<InvoiceDraftLine> restored = self->m_draft->lines;
                                             // The row is clamped to the current size. Example:
                                             // row 5 was removed from 6 lines and another removal
                                             // leaves 4, so the line goes back at row 4.
                                             const int at = std::min(row, int(restored.size()));
                                             restored.insert(at, removed);
                                             self->setLines(std::move(restored), {LineChange::inserted, at});
                                         }});
}

QCoro::Task<bool> InvoiceScanScreen::confirmDiscard() {
    co_return co_await confirmDialog(this, QStringLiteral("Discard this invoice?"),
                                     QStringLiteral("Its items haven't been added to your stock."),
                                     QStringLiteral("Discard"), QStringLiteral("Keep reviewing"), true);
}

// The stage is checked again after the dialog, since a save may have started while it was open. A
// manual bill restarts as a new empty manual bill; a scanned one goes back to picking a file.
QCoro::Task<> InvoiceScanScreen::startOverAfterConfirm() {
    if (m_stage != Stage::review)
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const bool discard = co_await confirmDiscard();
    if (!self || !discard || m_stage != Stage::review)
        co_return;
    if (m_manual)
        startManual();
    else
        startOver();
}

// Called from mayPop, which allows this only in review. If saving began while the dialog was open,
// the screen stays.
QCoro::Task<> InvoiceScanScreen::leaveAfterConfirm() {
    const QPointer<InvoiceScanScreen> self(this);
    const bool discard = co_await confirmDiscard();
    if (!self || !discard || m_stage == Stage::saving)
        co_return;
    // The discarded bill's UNDO goes with it, not onto the screen below.
    forgetBill();
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}
