/*
 * LedgerModel turns one Ledger into a flat table: row 0 is the opening balance, rows 1 to n are
 * the entries, and row n + 1 is the closing balance. data works out every role from which kind of
 * row it is. LedgerRowDelegate reads the amount, balance, sub-line, strong-row and entry roles
 * from the index it paints, so one call draws a whole phone row. setLedger and clear reset the
 * model, and any view on it follows.
 */
#include "presentation/screens/accounts/LedgerRows.h"

#include "core/Inr.h"
#include "domain/BalanceText.h"
#include "presentation/widgets/DeskTable.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>

// Without a ledger there are no rows at all, not even the balance rows. A ledger with no entries
// gives 2 rows; one with 3 entries gives 5.
int LedgerModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_has)
        return 0;
    return static_cast<int>(m_ledger.entries.size()) + 2;
}

int LedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Gives -1 for row 0 and for rows past the entries. In a 3-entry ledger, row 4 is the closing row:
// 4 > 3, so it gives -1.
int LedgerModel::entryIndexOf(int row) const {
    if (!m_has || row <= 0 || row > m_ledger.entries.size())
        return -1;
    return row - 1;
}

// A positive debit wins. Otherwise the credit follows a minus, so an entry whose debit and credit
// are both 0 reads as minus the formatted zero.
QString LedgerModel::amountText(const LedgerEntry& entry) {
    if (entry.debitPaise > 0)
        return QStringLiteral("+") + Inr::format(entry.debitPaise);
    return QStringLiteral("-") + Inr::format(entry.creditPaise);
}

// The time of day is dropped. A missing or empty number adds nothing.
QString LedgerModel::subLine(const LedgerEntry& entry) {
    QString line = entry.date.date().toString(QStringLiteral("dd MMM yyyy"));
    if (entry.number && !entry.number->isEmpty())
        line += QStringLiteral(" · ") + *entry.number;
    return line;
}

// Title, sub-line, amount and balance are worked out once for the row, then picked by role. The
// opening and closing rows leave the sub-line and amount empty, and the delegate relies on the
// empty amount to tell them apart.
QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const bool opening = row == 0;
    // Without a ledger, checkIndex has already failed because rowCount is 0. With one, there are
    // at least 2 rows, so the opening and closing rows never coincide.
    const bool closing = row == rowCount() - 1;
    const int entry = entryIndexOf(row);
    QString title;
    QString sub;
    QString amount;
    qint64 balance = 0;
    if (opening) {
        title = m_ledger.from ? QStringLiteral("Brought forward") : QStringLiteral("Opening balance");
        balance = m_ledger.openingPaise;
    } else if (closing) {
        title = QStringLiteral("Closing balance");
        balance = m_ledger.closingPaise;
    } else {
        const LedgerEntry& e = m_ledger.entries.at(entry);
        title = e.description;
        sub = subLine(e);
        amount = amountText(e);
        balance = e.balancePaise;
    }
    const QString balanceText = BalanceText::drCr(balance);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ParticularsColumn:
            return title;
        case AmountColumn:
            return amount;
        default:
            return balanceText;
        }
    // Screen readers hear the non-empty parts joined by commas: the title, then the date line,
    // amount and balance where present.
    case Qt::AccessibleTextRole: {
        QStringList spoken{title};
        for (const QString& part : {sub, amount, balanceText}) {
            if (!part.isEmpty())
                spoken << part;
        }
        return spoken.join(QStringLiteral(", "));
    }
    // The desktop table gets the grey sub-line only under the Particulars cell. Every column
    // except Balance is marked strong.
    case DeskTable::SubTextRole:
        return index.column() == ParticularsColumn && !sub.isEmpty() ? QVariant(sub) : QVariant();
    case DeskTable::StrongRole:
        return index.column() != BalanceColumn;
    case SubLineRole:
        return sub;
    case AmountRole:
        return amount;
    case BalanceTextRole:
        return balanceText;
    case StrongRowRole:
        return closing;
    case EntryRole:
        return entry;
    default:
        return {};
    }
}

// m_has is set even for a ledger with no entries, which still shows the two balance rows.
void LedgerModel::setLedger(Ledger ledger) {
    beginResetModel();
    m_ledger = std::move(ledger);
    m_has = true;
    endResetModel();
}

void LedgerModel::clear() {
    beginResetModel();
    m_ledger = {};
    m_has = false;
    endResetModel();
}

LedgerRowDelegate::LedgerRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_title(AppTheme::bodyFont(14, 700))
    , m_strong(AppTheme::bodyFont(15, 800))
    , m_sub(AppTheme::bodyFont(12, 500))
    , m_amount(AppTheme::bodyFont(14, 800)) {}

// Every row has the same fixed height whatever its text; only the width follows the view.
QSize LedgerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

void LedgerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::TextAntialiasing);
    // Hover and focus shade only entry rows; the opening and closing rows have EntryRole -1 and
    // stay flat.
    const bool entry = index.data(LedgerModel::EntryRole).toInt() >= 0;
    if (entry && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)))
        p->fillRect(option.rect, AppTheme::fill(AppTheme::soft));
    const QRectF r = QRectF(option.rect).adjusted(14, 0, -14, 0);
    const QString amount = index.data(LedgerModel::AmountRole).toString();
    const QString balance = index.data(LedgerModel::BalanceTextRole).toString();
    const QFontMetricsF amountMetrics(m_amount);
    const QFontMetricsF subMetrics(m_sub);
    // The wider of the amount and the balance sets the right column. The left text gets the rest,
    // less a 16 px gap: an amount 90 px wide over a balance 70 px wide leaves the title r.width()
    // − 106.
    const qreal rightWidth =
        std::max(amountMetrics.horizontalAdvance(amount), subMetrics.horizontalAdvance(balance));
    // Centres a block of one or two lines in area. The block is the top font's height plus, when
    // bottom is non-empty, 3 px and the sub font's height. Each line is cut with an ellipsis to
    // the area's width.
    const auto twoLines = [&](const QRectF& area, const QFont& topFont, const QString& top,
                              const QString& bottom, Qt::Alignment align, const QColor& topColour) {
        const QFontMetricsF topMetrics(topFont);
        const bool second = !bottom.isEmpty();
        const qreal block = topMetrics.height() + (second ? 3 + subMetrics.height() : 0);
        const qreal y = area.top() + (area.height() - block) / 2;
        p->setFont(topFont);
        p->setPen(topColour);
        p->drawText(QRectF(area.left(), y, area.width(), topMetrics.height()), align | Qt::AlignVCenter,
                    topMetrics.elidedText(top, Qt::ElideRight, area.width()));
        if (!second)
            return;
        p->setFont(m_sub);
        p->setPen(AppTheme::text(AppTheme::muted));
        p->drawText(QRectF(area.left(), y + topMetrics.height() + 3, area.width(), subMetrics.height()),
                    align | Qt::AlignVCenter, subMetrics.elidedText(bottom, Qt::ElideRight, area.width()));
    };
    if (amount.isEmpty()) {
        // The opening and closing rows: the balance alone, in the amount's place.
        twoLines(r, m_amount, balance, {}, Qt::AlignRight, AppTheme::muted);
    } else {
        twoLines(r, m_amount, amount, balance, Qt::AlignRight, AppTheme::ink);
    }
    const QRectF left = r.adjusted(0, 0, -(rightWidth + 16), 0);
    const bool strong = index.data(LedgerModel::StrongRowRole).toBool();
    // DisplayRole gives the title only on column 0, so this delegate is meant to paint column 0's
    // index.
    twoLines(left, strong ? m_strong : m_title, index.data(Qt::DisplayRole).toString(),
             index.data(LedgerModel::SubLineRole).toString(), Qt::AlignLeft, AppTheme::ink);
    p->setPen(AppTheme::fill(AppTheme::line));
    // Drawing half a pixel below the rect's bottom puts the line on a pixel's centre for a crisp
    // hairline.
    p->drawLine(QPointF(option.rect.left(), option.rect.bottom() + 0.5),
                QPointF(option.rect.right(), option.rect.bottom() + 0.5));
    // The ring is painted after the fill and text so it stays on top. restore leaves the painter
    // as it was for the next row.
    FocusRing::paintOnRow(*p, option, QRectF(option.rect), kRingRadius);
    p->restore();
}
