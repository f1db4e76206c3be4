/*
 * Serves a list of parties to Qt item views and paints each one. PartyListModel holds a flat list
 * that replace() swaps wholesale. Its data() answers with the name, the balance in paise and two
 * text lines built by detailLine and typeLine. PartyRowDelegate reads only those roles. Its
 * sizeHint gives a fixed height per look, and for rows the height also depends on whether a detail
 * line exists. Its paint draws the balance at the right first, so the name and the second line can
 * be elided in the width left over. The look chosen at construction decides which role the second
 * line comes from.
 */
#include "presentation/screens/accounts/PartyRows.h"

#include "domain/BalanceText.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

int PartyListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so only the invisible root has children; any valid parent gets zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_parties.size());
}

QVariant PartyListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes from other models, rows out of range and any index with a valid parent, so
    // the at() below only sees a real row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Party& party = m_parties.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // Screen readers get the same name that is displayed.
    case Qt::AccessibleTextRole:
        return party.name;
    case DetailRole:
        return detailLine(party);
    case BalanceRole:
        return party.balancePaise;
    case TypeLineRole:
        return typeLine(party);
    default:
        return {};
    }
}

void PartyListModel::replace(const QList<Party>& parties) {
    // A full reset rather than row inserts, so attached views re-query every row and drop their
    // selection and scroll position.
    beginResetModel();
    m_parties = parties;
    endResetModel();
}

QString PartyListModel::detailLine(const Party& party) {
    // An optional that is present but empty counts as absent. For example, phone "P" with an empty
    // GSTIN gives "P", and both present give "P · G".
    QStringList parts;
    if (party.phone && !party.phone->isEmpty())
        parts << *party.phone;
    if (party.gstin && !party.gstin->isEmpty())
        parts << *party.gstin;
    return parts.join(QStringLiteral(" · "));
}

QString PartyListModel::typeLine(const Party& party) {
    // The type label always leads; the phone is appended only when it is non-empty, so a party
    // without one shows the label alone.
    QString line = party.type.label();
    if (party.phone && !party.phone->isEmpty())
        line += QStringLiteral(" · ") + *party.phone;
    return line;
}

PartyRowDelegate::PartyRowDelegate(QObject* parent, Look look)
    : QStyledItemDelegate(parent)
    , m_look(look)
    , m_name(AppTheme::bodyFont(15, 700))
    , m_detail(AppTheme::bodyFont(13, 500))
    , m_balance(AppTheme::bodyFont(13, 800)) {}

QSize PartyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Every tile is the same height plus kGap, the strip left empty under each card; the width
    // follows the view.
    if (m_look == Look::tile)
        return {option.rect.width(), kTileHeight + kGap};
    // Rows with no detail line are shorter (kShortRow 50 against kTallRow 64), so each call reads
    // the row's DetailRole.
    const bool detail = !index.data(PartyListModel::DetailRole).toString().isEmpty();
    return {option.rect.width(), detail ? kTallRow : kShortRow};
}

void PartyRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Every state change below is undone by the restore at the end, so the view's painter is left
    // as it was handed in.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    const bool tile = m_look == Look::tile;
    // Keyboard focus gets the same highlight as the mouse pointer.
    const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    QRectF area = QRectF(option.rect);
    const QColor ink = AppTheme::text(AppTheme::ink);
    const QColor muted = AppTheme::text(AppTheme::muted);
    if (tile) {
        // The half-pixel inset puts the 1 px border on pixel centres. The bottom also gives up
        // kGap, which leaves empty the gap that sizeHint added under the card.
        area = area.adjusted(0.5, 0.5, -0.5, -(kGap + 0.5));
        QPainterPath shape;
        shape.addRoundedRect(area, kTileRadius, kTileRadius);
        p->fillPath(shape, AppTheme::fill(hovered ? AppTheme::soft : QColor(Qt::white)));
        p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
        p->drawPath(shape);
    } else if (hovered) {
        p->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    }
    const QRectF r = area.adjusted(16, 0, -16, 0);
    const qint64 balance = index.data(PartyListModel::BalanceRole).toLongLong();
    const QString words = BalanceText::of(balance);
    // The balance width is measured so the text column can stop 12 px short of it.
    const qreal wordsWidth = QFontMetricsF(m_balance).horizontalAdvance(words);
    p->setFont(m_balance);
    p->setPen(BalanceLabel::colorOf(balance));
    p->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, words);

    // For example, with r 300 px wide and the balance words 80 px wide, the name and detail get
    // 208 px.
    const QRectF texts = r.adjusted(0, 0, -(wordsWidth + 12), 0);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString detail =
        index.data(tile ? PartyListModel::TypeLineRole : PartyListModel::DetailRole).toString();
    const QFontMetricsF nameMetrics(m_name);
    p->setPen(ink);
    p->setFont(m_name);
    if (detail.isEmpty()) {
        p->drawText(texts, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    nameMetrics.elidedText(name, Qt::ElideRight, texts.width()));
    } else {
        const QFontMetricsF detailMetrics(m_detail);
        // Centres the two-line block vertically: name height, then a 2 px gap, then detail height.
        const qreal block = nameMetrics.height() + 2 + detailMetrics.height();
        const qreal top = texts.top() + (texts.height() - block) / 2;
        p->drawText(QRectF(texts.left(), top, texts.width(), nameMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    nameMetrics.elidedText(name, Qt::ElideRight, texts.width()));
        p->setFont(m_detail);
        p->setPen(muted);
        p->drawText(
            QRectF(texts.left(), top + nameMetrics.height() + 2, texts.width(), detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            detailMetrics.elidedText(detail, Qt::ElideRight, texts.width()));
    }
    // Only the row look gets the hairline. Antialiasing is switched off and the line sits at
    // bottom + 0.5 so it stays one crisp pixel.
    if (!tile) {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(option.palette.color(QPalette::Mid));
        p->drawLine(QPointF(option.rect.left() + 16, option.rect.bottom() + 0.5),
                    QPointF(option.rect.right() - 16, option.rect.bottom() + 0.5));
    }
    // For tiles the focus ring follows the card, not the empty gap below it.
    const QRectF box = tile ? QRectF(option.rect).adjusted(0, 0, 0, -kGap) : QRectF(option.rect);
    FocusRing::paintOnRow(*p, option, box, tile ? kTileRadius : kRowRadius);
    p->restore();
}
