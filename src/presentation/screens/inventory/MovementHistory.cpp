/*
 * Shows one batch's stock movements and keeps them current. refresh() bumps a request counter and
 * starts fetch() only when no fetch is running. fetch() reads from the stock store, and if the
 * counter moved during the read it reads again. It then hands the last answer to showRows(), which
 * rebuilds the whole body and emits shown(). A failed read counts as an empty answer, so the
 * section hides.
 */
#include "presentation/screens/inventory/MovementHistory.h"

#include "core/Fmt.h"
#include "core/Spawn.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Builds one row: a tinted square holding an arrow, then the movement's text taking the spare
// width, then its short date. A change of zero or more counts as up, with a success-coloured up
// arrow; a negative change gets a danger-coloured down arrow.
QWidget* movementRow(const StockMovement& m) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("movementRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    const bool up = m.change >= 0;
    const QColor colour = up ? AppTheme::success : AppTheme::danger;
    auto* arrow = new QLabel;
    arrow->setFixedSize(32, 32);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(AppIcons::pixmap(up ? Glyph::ArrowUpward : Glyph::ArrowDownward, colour, 18));
    arrow->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;")
            .arg(up ? QStringLiteral("rgba(18,164,124,31)") : QStringLiteral("rgba(229,72,77,31)")));
    layout->addWidget(arrow);
    auto* text = new PlainLabel(m.displayText(), AppTheme::body(AppTheme::ink, 14, 700));
    text->setObjectName(QStringLiteral("movementText"));
    layout->addWidget(text, 1);
    layout->addWidget(new PlainLabel(Fmt::dateShort(m.createdAt), AppTheme::body(AppTheme::muted, 12, 600)));
    return row;
}

} // namespace

MovementHistory::MovementHistory(MedicineProvider& stock, QString batchId, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_batchId(std::move(batchId))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("movementHistory"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    hide();
}

void MovementHistory::refresh() {
    // The counter is bumped even while a fetch is running. That fetch sees the change after its
    // await and reads again, so any number of calls during one read costs only one more read.
    ++m_asked;
    if (!m_inFlight)
        spawn(this, fetch());
}

QCoro::Task<> MovementHistory::fetch() {
    // After the await the widget may already be destroyed; the QPointer lets the coroutine detect
    // that and stop before touching any member.
    const QPointer<MovementHistory> self(this);
    m_inFlight = true;
    for (;;) {
        // For example, refresh() sets m_asked to 1 and the read starts; a second refresh() makes
        // it 2; the answer read for 1 is dropped and the loop reads again, this time remembering
        // 2.
        const quint64 asked = m_asked;
        std::vector<StockMovement> rows;
        try {
            rows = co_await m_stock.movementsFor(m_batchId);
        } catch (const std::exception& e) {
            // A failed read is logged and treated as no rows, which hides the section; a later
            // refresh() tries again.
            qWarning().noquote() << "[Stock] reading the stock history failed:" << e.what();
            rows.clear();
        }
        if (!self)
            co_return;
        if (asked != m_asked)
            continue; // asked again meanwhile: only the newest answer is shown
        // The flag is cleared before showRows(), so a refresh() made from a shown() handler starts
        // a new fetch rather than being absorbed by this finished one.
        m_inFlight = false;
        showRows(rows);
        co_return;
    }
}

void MovementHistory::showRows(const std::vector<StockMovement>& rows) {
    // Each answer replaces the previous body (header, card and rows) in one delete. On no rows the
    // widget hides but still emits shown().
    delete m_body;
    m_body = nullptr;
    m_texts.clear();
    if (rows.empty()) {
        hide();
        Q_EMIT shown();
        return;
    }
    m_body = new QWidget(this);
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new SectionHeader(QStringLiteral("Stock history")));
    auto* card = new CardSurface;
    card->setColors(Qt::white, AppTheme::line);
    auto* list = new QVBoxLayout(card);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    // Only the first kShown rows of the store's answer are used, e.g. 35 movements show 20, in the
    // order the store returned them.
    const size_t n = qMin(rows.size(), size_t(kShown));
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: palette(alternate-base);"));
            list->addWidget(divider);
        }
        list->addWidget(movementRow(rows[i]));
        // m_texts holds exactly the rows displayed, which is what rowTexts() reports.
        m_texts << rows[i].displayText();
    }
    col->addWidget(card);
    m_layout->addWidget(m_body);
    show();
    Q_EMIT shown();
}

QStringList MovementHistory::rowTexts() const {
    return m_texts;
}
