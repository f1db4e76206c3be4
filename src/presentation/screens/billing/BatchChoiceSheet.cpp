/*
 * Builds a sheet for choosing which stock batch of an item to sell from, or leaving the choice
 * automatic. choiceRow makes each radio-style row. The constructor adds the automatic row first,
 * then one row per batch, and disables expired or out-of-stock batches. The rows go into a scroll
 * area sized to them but capped by the sheet's height. Tapping an enabled row pops the sheet from
 * its Navigator with that row's result, the batch id for a batch row.
 */
#include "presentation/screens/billing/BatchChoiceSheet.h"

#include "core/Inr.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kDisabledMark(0xB8, 0xC2, 0xCC);

// The mark shows the selected state. The detail line is added only when it has text. A disabled
// row gets a grey mark, a muted title and no action.
TapTarget* choiceRow(const QString& title, const QString& detail, const QColor& detailColor, bool selected,
                     bool enabled, std::function<void()> onTap) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    auto* mark = new QLabel;
    // The mark is rendered at a fixed pixel ratio of 2.0, whatever the screen's ratio.
    mark->setPixmap(AppIcons::pixmap(selected ? Glyph::RadioButtonChecked : Glyph::RadioButtonUnchecked,
                                     enabled ? AppTheme::text(AppTheme::ink) : kDisabledMark, 22, 2.0));
    layout->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading =
        new PlainLabel(title, AppTheme::body(enabled ? AppTheme::ink : AppTheme::muted, 14.5, 600));
    heading->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(heading);
    if (!detail.isEmpty()) {
        auto* second = new PlainLabel(detail, AppTheme::body(detailColor, 12.5, 500));
        second->setObjectName(QStringLiteral("rowDetail"));
        texts->addWidget(second);
    }
    layout->addLayout(texts, 1);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A disabled row gets an empty action, so tapping it does nothing.
    auto* target = new TapTarget(title, enabled ? std::move(onTap) : std::function<void()>(), row, false,
                                 selected, Qt::Alignment());
    target->setMinimumHeight(52);
    return target;
}

} // namespace

// An expired batch shows only its expiry, since it cannot be sold. Otherwise the line joins
// expiry, formatted MRP and stock: qty 0 gives "no stock", and qty 12 gives "12 in stock".
QString BatchChoiceSheet::detailOf(const SaleBatch& batch, const QDateTime& now) {
    const QString expiry = batch.expiry.toString(QStringLiteral("dd MMM yyyy"));
    if (batch.isExpiredOn(now))
        return QStringLiteral("Expired %1 - can't be sold").arg(expiry);
    const QString stock = batch.qty <= 0 ? QStringLiteral("no stock")
                                         : QStringLiteral("%1 in stock").arg(QString::number(batch.qty));
    return QStringLiteral("Exp %1 · MRP %2 · %3").arg(expiry, Inr::format(batch.mrpPaise), stock);
}

BatchChoiceSheet::BatchChoiceSheet(const QString& itemName, const std::vector<SaleBatch>& batches,
                                   const std::optional<QString>& pinnedBatchId, const QDateTime& now,
                                   int maxHeight, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("batchSheet"));
    setMaximumHeight(maxHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 8);
    layout->setSpacing(0);
    auto* title =
        new PlainLabel(QStringLiteral("Sell %1 from").arg(itemName), AppTheme::body(AppTheme::ink, 16, 700));
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setContentsMargins(16, 0, 16, 8);
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    TapTarget* automatic = choiceRow(QStringLiteral("Earliest expiry first (automatic)"), {}, AppTheme::muted,
                                     !pinnedBatchId, true, [this] { choose(QStringLiteral("")); });
    automatic->setObjectName(QStringLiteral("batchRowAuto"));
    rows->addWidget(automatic);
    for (const SaleBatch& batch : batches) {
        const bool expired = batch.isExpiredOn(now);
        // A batch can be chosen only when it is not expired and has qty above 0. Expired batches
        // also get a danger-coloured detail line.
        const bool enabled = !expired && batch.qty > 0;
        TapTarget* row = choiceRow(batch.batchNo.isEmpty() ? QStringLiteral("No batch no.")
                                                           : QStringLiteral("Batch ") + batch.batchNo,
                                   detailOf(batch, now), expired ? AppTheme::danger : AppTheme::muted,
                                   pinnedBatchId == batch.id, enabled, [this, id = batch.id] { choose(id); });
        // Each batch row gets its own object name, built from its batch id.
        row->setObjectName(QStringLiteral("batchRow_") + batch.id);
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("batchList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // As tall as the rows, until the sheet's limit; then the list scrolls.
    scroll->setMinimumHeight(
        std::min(list->sizeHint().height(), std::max(0, maxHeight - title->sizeHint().height() - 32)));
    layout->addWidget(scroll, 1);
    layout->addSpacing(8);
}

void BatchChoiceSheet::choose(const QString& result) {
    // Without a Navigator the tap does nothing.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, result);
}
