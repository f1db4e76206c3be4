/*
 * Holds the lines of one return and works every figure out of their current quantities. addLine()
 * admits only lines with something left and starts each at 0. setQty() and all() change the
 * quantities, while chosen(), totals() and body() each take only lines above 0. Sale and purchase
 * drafts differ in which GstMath call prices a line and in the JSON keys they send.
 */
#include "domain/ReturnDraft.h"

#include "domain/GstMath.h"

#include <algorithm>

ReturnDraft::ReturnDraft(bool isSale, QString docId, bool interState)
    : m_isSale(isSale)
    , m_docId(std::move(docId))
    , m_interState(interState) {}

void ReturnDraft::addLine(ReturnLine line) {
    // Lines with nothing left are never stored, so the indices setQty takes count only the kept
    // lines.
    if (line.maxQty < 1)
        return;
    line.qty = 0;
    m_lines.append(std::move(line));
}

qint64 ReturnDraft::setQty(int line, qint64 value) {
    // An index out of range changes nothing and answers 0.
    if (line < 0 || line >= m_lines.size())
        return 0;
    ReturnLine& l = m_lines[line];
    // With maxQty 4, a value of 7 is stored as 4 and -2 as 0.
    l.qty = std::clamp<qint64>(value, 0, l.maxQty);
    return l.qty;
}

void ReturnDraft::all() {
    for (ReturnLine& l : m_lines)
        l.qty = l.maxQty;
}

QList<ReturnLine> ReturnDraft::chosen() const {
    QList<ReturnLine> out;
    for (const ReturnLine& l : m_lines) {
        if (l.qty > 0)
            out.append(l);
    }
    return out;
}

bool ReturnDraft::isEmpty() const {
    return std::none_of(m_lines.cbegin(), m_lines.cend(), [](const ReturnLine& l) { return l.qty > 0; });
}

GstLine ReturnDraft::gstOf(const ReturnLine& line) const {
    // Only the sale call receives pricePack; a purchase line is priced by its rate times its
    // packs.
    if (m_isSale)
        return GstMath::line(line.discountBp, line.gstRateBp, m_interState, line.pricePaise, line.pricePack,
                             line.qty);
    return GstMath::purchaseLine(line.discountBp, line.gstRateBp, m_interState, line.qty, line.pricePaise);
}

GstTotals ReturnDraft::totals() const {
    QList<GstLine> lines;
    for (const ReturnLine& l : m_lines) {
        if (l.qty > 0)
            lines.append(gstOf(l));
    }
    return GstMath::totals(lines);
}

Json ReturnDraft::body(const QString& deviceId, const QString& id, const QString& reason,
                       const std::optional<QString>& refundMode) const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["device_id"] = deviceId.toStdString();
    out[m_isSale ? "bill_id" : "purchase_id"] = m_docId.toStdString();
    // A refund mode is sent only for sale returns; for a purchase it is ignored even when given.
    if (m_isSale && refundMode)
        out["refund_mode"] = refundMode->toStdString();
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        out["reason"] = trimmed.toStdString();
    Json lines = Json::array();
    for (const ReturnLine& l : m_lines) {
        if (l.qty <= 0)
            continue;
        // Sale quantities go out as qty_units and purchase quantities as qty, matching the units
        // each line counts in.
        if (m_isSale)
            lines.push_back(Json{{"bill_item_id", l.itemId}, {"qty_units", l.qty}});
        else
            lines.push_back(Json{{"purchase_item_id", l.itemId}, {"qty", l.qty}});
    }
    out["lines"] = std::move(lines);
    return out;
}
