/*
 * Builds the Expiry tab from a load that runs in two stages. First, fetch reads stock rows and
 * write-offs through the stock view's report repository. Then prepare runs on a background pool
 * and makes the ExpiryLoss figures, the export document and both batch-line lists in one pass. The
 * closure that fetch returns installs all four members together, after first passing the previous
 * set to retire so it is freed off the UI thread. buildContent draws the body only once m_loss
 * holds a value, and writeOff asks, marks the section busy, calls the stock view and reports the
 * outcome in a message bar.
 */
#include "presentation/screens/reports/ExpirySection.h"

#include "core/BackgroundPool.h"
#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/ReportCard.h"
#include "presentation/screens/reports/ReportNote.h"
#include "presentation/screens/reports/ReportTexts.h"
#include "presentation/screens/reports/StatPair.h"
#include "presentation/screens/reports/ValueBar.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "services/ReportExport.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace {

// Returns the widget it was given, so a named widget can be built inside an addWidget call.
QWidget* expiryNamed(QWidget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Singular only for exactly one: 1 gives "1 unit", while 0 and 2 give "0 units" and "2 units".
QString unitsText(qint64 units) {
    return QString::number(units) + (units == 1 ? QStringLiteral(" unit") : QStringLiteral(" units"));
}

// One card per expiry window: the window's length and its batch and unit counts on the left, the
// cost value large and the MRP value small on the right, both right-aligned. The accessible name
// repeats the figures so a screen reader reads the whole card as one line.
ReportCard* windowCard(const ExpiryWindow& window) {
    const QString days = QStringLiteral("Next ") + QString::number(window.days) + QStringLiteral(" days");
    const StockValue& v = window.value;
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(new PlainLabel(days, AppTheme::body(AppTheme::ink, 14.5, 700)));
    left->addWidget(new ReportNote(
        QString::number(v.count) + (v.count == 1 ? QStringLiteral(" batch") : QStringLiteral(" batches")) +
        QStringLiteral(" · ") + QString::number(v.units) + QStringLiteral(" units")));
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    auto* cost = new PlainLabel(Inr::format(v.costValuePaise), AppTheme::display(AppTheme::ink, 20));
    cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(cost);
    auto* mrp = new ReportNote(QStringLiteral("MRP ") + Inr::format(v.mrpValuePaise));
    mrp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(mrp);
    row->addLayout(right);
    // The row widget built above becomes the card's content, inside 14-pixel margins on every
    // side.
    auto* card = new ReportCard(inner, QMargins(14, 14, 14, 14));
    card->setObjectName(QStringLiteral("windowCard"));
    card->setAccessibleName(days + QStringLiteral(": ") + Inr::format(v.costValuePaise) +
                            QStringLiteral(" at cost, ") + Inr::format(v.mrpValuePaise) +
                            QStringLiteral(" at MRP, ") + QString::number(v.count) +
                            QStringLiteral(" batches"));
    return card;
}

} // namespace

ExpirySection::ExpirySection(MedicineProvider& stock, const Clock& clock, std::shared_ptr<ShareSheet> sheet,
                             QString shareFolder, QWidget* parent)
    : ReportSection(stock, "Expiry", parent)
    , m_clock(clock)
    , m_sheet(std::move(sheet))
    , m_shareFolder(std::move(shareFolder)) {
    setObjectName(QStringLiteral("expirySection"));
    // The page is built once with m_loss empty, so only the status line shows until the first load
    // has been applied; reload is called after that.
    rebuildNow();
    reload();
}

ExpirySection::~ExpirySection() {
    retire();
}

// Moves each piece of the shown report into releaseInBackground and leaves the members empty, so a
// later buildContent draws no body until new data is set.
void ExpirySection::retire() {
    // The optional cannot be handed off as it is, so its value is moved into a new shared pointer;
    // reset then clears the moved-from optional, which would otherwise still report a value.
    if (m_loss)
        releaseInBackground(std::make_shared<ExpiryLoss>(std::move(*m_loss)));
    m_loss.reset();
    releaseInBackground(std::move(m_doc));
    releaseInBackground(std::move(m_expiredLines));
    releaseInBackground(std::move(m_expiringLines));
}

// Zero is the only special case; any other value takes the count, with "day" for 1 and "days"
// otherwise.
QString ExpirySection::daysText(qint64 days) {
    if (days == 0)
        return QStringLiteral("expires today");
    return QStringLiteral("expires in ") + QString::number(days) +
           (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// rows must not be empty, because the one-row title reads rows.front(); writeOff returns before
// calling this on an empty list. With one row of 10 units, the title names that medicine and the
// text starts "10 units in 1 batch". With several rows, the title asks about all expired stock and
// the text sums units, cost and MRP over them.
std::pair<QString, QString> ExpirySection::question(const std::vector<StockRow>& rows) {
    const StockValue totals = StockValue::of(rows);
    const bool single = rows.size() == 1;
    QString title = single ? QStringLiteral("Write off ") + rows.front().name + QLatin1Char('?')
                           : QStringLiteral("Write off all expired stock?");
    QString text = unitsText(totals.units) + QStringLiteral(" in ") + QString::number(rows.size()) +
                   (single ? QStringLiteral(" batch") : QStringLiteral(" batches")) +
                   QStringLiteral(" will be removed from stock and recorded as an expiry loss of ") +
                   Inr::format(totals.costValuePaise) + QStringLiteral(" at cost (") +
                   Inr::format(totals.mrpValuePaise) +
                   QStringLiteral(" at MRP). This syncs to your other devices.");
    return {std::move(title), std::move(text)};
}

QCoro::Task<std::function<void()>> ExpirySection::fetch() {
    // Taken before the first co_await, so the clock is reached through a local reference once the
    // coroutine resumes.
    const Clock& clock = m_clock;
    // Held by value in the coroutine frame, so both reads go through the same repository across
    // the suspensions.
    const ReportRepository reports = stock().reports();
    // The two reads are awaited one after the other; write-offs are read only once the stock rows
    // have arrived.
    QCoro::Task<std::vector<StockRow>> readingStock = reports.stockAsOf();
    std::vector<StockRow> rows = co_await std::move(readingStock);
    QCoro::Task<std::vector<WriteOff>> readingWriteOffs = reports.writeOffs();
    std::vector<WriteOff> writeOffs = co_await std::move(readingWriteOffs);
    // The present time when the answer arrives; the clock outlives every screen. Everything made per
    // batch is made on a worker: the UI thread only puts it on screen.
    const QDateTime now = clock.now();
    // Handed over as a pointer: awaiting a future copies its result.
    QFuture<std::shared_ptr<Loaded>> preparing = QtConcurrent::run(
        &backgroundPool(),
        [now](const std::vector<StockRow>& read, const std::vector<WriteOff>& offs) {
            return freedInBackground(prepare(read, now, offs));
        },
        std::move(rows), std::move(writeOffs));
    std::shared_ptr<Loaded> loaded = co_await preparing;
    // The closure captures this and the shared Loaded, and applies the result where it is run.
    // retire comes first so the old report is handed off before the new pieces overwrite the
    // members. All four are replaced together, so m_loss, m_doc and both line lists come from the
    // same load.
    co_return [this, loaded] {
        retire();
        m_loss = std::move(loaded->loss);
        m_doc = std::move(loaded->doc);
        m_expiredLines = std::move(loaded->expiredLines);
        m_expiringLines = std::move(loaded->expiringLines);
    };
}

// Static and free of widgets, so it can run on a worker. The line lists are built in the same
// order as loss.expiredRows and loss.expiringRows, which lets a tapped line index pick the
// matching row in buildBody.
ExpirySection::Loaded ExpirySection::prepare(const std::vector<StockRow>& rows, const QDateTime& now,
                                             const std::vector<WriteOff>& writeOffs) {
    Loaded loaded;
    loaded.loss = ExpiryLoss::build(rows, now, writeOffs);
    const ExpiryLoss& loss = loaded.loss;
    // The export document is made from the same ExpiryLoss, so the exported report matches what is
    // on screen.
    loaded.doc = std::make_shared<const ReportDoc>(ReportExport::expiry(loss));
    auto expired = std::make_shared<std::vector<BatchLine>>();
    expired->reserve(loss.expiredRows.size());
    for (const StockRow& row : loss.expiredRows) {
        BatchLine line = ReportTexts::batchLine(
            row, ReportTexts::batchText(row.batchNo) + QStringLiteral(" · ") + QString::number(row.qty) +
                     QStringLiteral(" units · expired ") + ReportTexts::dmy(row.expiry.date()));
        // The trailing label names the medicine and, when the batch number is not empty, the
        // batch, as in "Write off X, batch B12". An empty batch number leaves just "Write off X".
        line.trailingLabel = QStringLiteral("Write off ") + row.name +
                             (row.batchNo.isEmpty() ? QString() : QStringLiteral(", batch ") + row.batchNo);
        expired->push_back(std::move(line));
    }
    loaded.expiredLines = std::move(expired);
    auto expiring = std::make_shared<std::vector<BatchLine>>();
    expiring->reserve(loss.expiringRows.size());
    // Days left are counted from loss.day, the day the loss was built for, not from the moment the
    // lines are drawn.
    for (const StockRow& row : loss.expiringRows)
        expiring->push_back(ReportTexts::batchLine(
            row, ReportTexts::batchText(row.batchNo) + QStringLiteral(" · ") + QString::number(row.qty) +
                     QStringLiteral(" units · ") + daysText(row.daysLeft(loss.day))));
    loaded.expiringLines = std::move(expiring);
    return loaded;
}

// rows is taken by value, so it stays valid across the dialog and the stock write. An empty list,
// or a write-off already under way, returns at once without asking.
QCoro::Task<> ExpirySection::writeOff(std::vector<StockRow> rows) {
    if (rows.empty() || m_busy)
        co_return;
    // The section can be deleted while the dialog or the write is awaited; self turns null then,
    // and each check below stops before members are touched.
    QPointer<ExpirySection> self(this);
    auto [title, text] = question(rows);
    QCoro::Task<bool> asking = confirmDialog(this, std::move(title), std::move(text),
                                             QStringLiteral("Write off"), QStringLiteral("Cancel"), true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    // Busy is set and the page is rebuilt before the write, so the per-line buttons and the "Write
    // off all expired" action are drawn inert while it runs.
    m_busy = true;
    rebuildNow();
    QStringList batchIds;
    for (const StockRow& row : rows)
        batchIds.append(row.batchId);
    MedicineProvider& stockView = stock();
    qint64 units = 0;
    bool failed = false;
    try {
        // Any exception from the write is caught, logged and turned into the failure message
        // instead of escaping the spawned task.
        QCoro::Task<qint64> writing = stockView.writeOffExpired(std::move(batchIds));
        units = co_await std::move(writing);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Expiry] write-off failed:" << error.what();
        failed = true;
    } catch (...) {
        qWarning().noquote() << "[Expiry] write-off failed";
        failed = true;
    }
    if (!self)
        co_return;
    // Busy is cleared and the page rebuilt on failure as well, so the write-off actions come back
    // either way.
    m_busy = false;
    rebuildNow();
    // Any message already showing is hidden first so the result appears at once. When
    // MessageBars::of finds no bars for this widget, nothing is shown.
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(failed ? kWriteOffFailure
                          : QStringLiteral("Wrote off ") + unitsText(units) +
                                QStringLiteral(" of expired stock."));
    }
}

void ExpirySection::buildContent(QVBoxLayout* column) {
    // statusLine is told whether a load has been applied; the body needs m_loss.
    statusLine(column, m_loss.has_value());
    if (m_loss)
        buildBody(column, *m_loss);
}

void ExpirySection::buildBody(QVBoxLayout* column, const ExpiryLoss& loss) {
    const QColor pageMuted = AppTheme::muted;
    column->addWidget(new SectionHeader(QStringLiteral("About to expire"), {}, {}, this));
    column->addWidget(
        new ReportNote(QStringLiteral("Value of stock expiring soon - return it to the supplier or sell "
                                      "it at a discount while you can."),
                       pageMuted));
    // One card per window, in loss.windows order.
    for (const ExpiryWindow& window : loss.windows)
        column->addWidget(windowCard(window));

    auto* expired = new StatCard(QStringLiteral("Expired, not written off"),
                                 Inr::format(loss.expired.costValuePaise), ReportTexts::atCost(loss.expired));
    auto* writtenOff =
        new StatCard(QStringLiteral("Written off so far"), Inr::format(loss.writtenOff.costValuePaise),
                     ReportTexts::atCost(loss.writtenOff));
    column->addWidget(expiryNamed(new StatPair(expired, writtenOff), QStringLiteral("lossCards")));
    // The note appears when either card's figure includes batches without a purchase rate.
    if (loss.expired.noCostCount > 0 || loss.writtenOff.noCostCount > 0)
        column->addWidget(expiryNamed(
            new ReportNote(QStringLiteral("Some batches have no purchase rate; they count at MRP only."),
                           pageMuted),
            QStringLiteral("noCostNote")));

    if (!loss.expiredRows.empty()) {
        column->addWidget(new SectionHeader(QStringLiteral("Expired stock to write off"), {}, {}, this));
        column->addWidget(new ReportNote(
            QStringLiteral(
                "Writing off removes the stock (so it leaves the stock value) and records the loss."),
            pageMuted));
        auto* view = new BatchLineView;
        view->setObjectName(QStringLiteral("expiredList"));
        // m_expiredLines was made in the same load as m_loss, so its lines line up with
        // loss.expiredRows. The model takes the shared vector and its size.
        view->lines()->setLines(m_expiredLines, m_expiredLines->size());
        view->setTrailingEnabled(!m_busy);
        // A tapped index is checked against m_loss as it is at the time of the tap, and an index
        // outside expiredRows is ignored. A valid index writes off just that row, copied into a
        // one-element vector.
        connect(view, &BatchLineView::trailingTapped, this, [this](int row) {
            if (m_loss && row >= 0 && size_t(row) < m_loss->expiredRows.size())
                spawn(this, writeOff({m_loss->expiredRows.at(size_t(row))}));
        });
        column->addWidget(new ReportCard(view));
        // The all-at-once action appears only for two or more expired batches; with one batch, the
        // line's own button covers it.
        if (loss.expiredRows.size() > 1) {
            std::function<void()> all;
            // While busy, the button gets an empty action, so pressing it starts nothing.
            if (!m_busy)
                all = [this] {
                    if (m_loss)
                        spawn(this, writeOff(m_loss->expiredRows));
                };
            auto* button = new SecondaryButton(QStringLiteral("Write off all expired"), std::move(all),
                                               Glyph::CleaningServices, true);
            button->setObjectName(QStringLiteral("writeOffAll"));
            column->addWidget(button);
        }
    }

    column->addWidget(new SectionHeader(QStringLiteral("Expiry loss by month"), {}, {}, this));
    column->addWidget(new ReportNote(
        QStringLiteral("Stock that expired unsold, by the month it expired (at MRP; cost below)."),
        pageMuted));
    QWidget* months = nullptr;
    if (loss.months.empty()) {
        months = expiryNamed(new ReportNote(QStringLiteral("Nothing has expired unsold yet.")),
                             QStringLiteral("noLoss"));
    } else {
        months = new QWidget;
        auto* bars = new QVBoxLayout(months);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(0);
        // At most kMonthsShown (12) months are drawn, taken from the front of loss.months.
        const size_t shown = std::min<size_t>(loss.months.size(), kMonthsShown);
        // Bars are scaled against the largest MRP total among the shown months only. For months of
        // ₹500 and ₹2,000 at MRP, largest is 200000 paise and the bars get 0.25 and 1.0.
        qint64 largest = 0;
        for (size_t i = 0; i < shown; ++i)
            largest = std::max(largest, loss.months[i].writtenOff.mrpValuePaise +
                                            loss.months[i].expired.mrpValuePaise);
        for (size_t i = 0; i < shown; ++i) {
            const ExpiryMonth& m = loss.months[i];
            const qint64 mrp = m.writtenOff.mrpValuePaise + m.expired.mrpValuePaise;
            QString caption = QStringLiteral("Cost ") +
                              Inr::format(m.writtenOff.costValuePaise + m.expired.costValuePaise) +
                              QStringLiteral(" · ") + QString::number(m.writtenOff.units + m.expired.units) +
                              QStringLiteral(" units");
            // The "not written off" part appears only for months that still hold expired batches.
            if (m.expired.count != 0)
                caption += QStringLiteral(" · ") + QString::number(m.expired.units) +
                           QStringLiteral(" not written off");
            // When every shown month totals zero at MRP, largest stays 0 and all bars are empty,
            // instead of dividing by zero.
            const double fraction = largest == 0 ? 0.0 : double(mrp) / double(largest);
            bars->addWidget(
                new ValueBar(ReportTexts::month(m.month.date()), Inr::format(mrp), fraction, caption));
        }
    }
    column->addWidget(expiryNamed(new ReportCard(months), QStringLiteral("monthCard")));

    if (!loss.expiringRows.empty()) {
        // The header uses the last window's length, or 90 when there are no windows.
        const int horizon = loss.windows.empty() ? 90 : loss.windows.back().days;
        column->addWidget(new SectionHeader(QStringLiteral("Expiring in the next ") +
                                                QString::number(horizon) + QStringLiteral(" days"),
                                            {}, {}, this));
        auto* view = new BatchLineView;
        view->setObjectName(QStringLiteral("expiringList"));
        view->lines()->setLines(m_expiringLines, m_expiringLines->size());
        column->addWidget(new ReportCard(view));
    }
    column->addSpacing(4);
    // The export row shares m_doc, the document built with the shown m_loss.
    column->addWidget(expiryNamed(new ExportRow(m_doc, m_sheet, m_shareFolder), QStringLiteral("exportRow")));
}
