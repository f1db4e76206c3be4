#pragma once

#include "core/Json.h"
#include "domain/GstLine.h"
#include "domain/GstTotals.h"
#include "domain/PackSize.h"
#include "domain/ReturnLine.h"

#include <QList>
#include <QString>

#include <optional>

// The goods chosen to go back against one server document: a sale return against a bill (a credit
// note) or a return to the supplier against a purchase (a debit note). It holds the lines that still
// have something to return, estimates the note's amounts and builds the request body; the server makes
// the note with the final amounts. Nothing is cached: every figure is worked out on each call.
//
// forBill and forPurchase read any type shaped like the server's bill and purchase (the data layer's
// Bill and Purchase), so this layer stays free of the documents' JSON readers.
class ReturnDraft {
public:
    ReturnDraft(bool isSale, QString docId, bool interState);

    // One line per bill item with units left to return: what was sold less what came back already.
    template <class BillLike> [[nodiscard]] static ReturnDraft forBill(const BillLike& bill) {
        ReturnDraft draft(true, bill.id, bill.isInterState);
        for (const auto& item : bill.items) {
            const int pricePack = PackSize::pricePack(item.unit.value_or(QString()), int(item.packSize));
            draft.addLine({item.id, item.name, item.batchNo, item.qtyUnits - item.returnedQty, item.mrpPaise,
                           int(item.discountBp), int(item.gstRateBp), pricePack, 0});
        }
        return draft;
    }

    // One line per purchase item with packs left to return; free goods never go back here.
    template <class PurchaseLike> [[nodiscard]] static ReturnDraft forPurchase(const PurchaseLike& purchase) {
        ReturnDraft draft(false, purchase.id, purchase.isInterState);
        for (const auto& item : purchase.items) {
            draft.addLine({item.id, item.name, item.batchNo, item.qty - item.returnedQty, item.ratePaise,
                           int(item.discountBp), int(item.gstRateBp), 1, 0});
        }
        return draft;
    }

    [[nodiscard]] bool isSale() const { return m_isSale; }
    [[nodiscard]] const QString& docId() const { return m_docId; }
    [[nodiscard]] bool interState() const { return m_interState; }
    [[nodiscard]] const QList<ReturnLine>& lines() const { return m_lines; }

    // Sets the line's quantity, held within 0 ... maxQty, and answers it.
    qint64 setQty(int line, qint64 value);
    // Every line at its most.
    void all();

    [[nodiscard]] QList<ReturnLine> chosen() const;
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] GstLine gstOf(const ReturnLine& line) const;
    [[nodiscard]] GstTotals totals() const;

    // The request body, keys in the server's order: id, device_id, bill_id or purchase_id,
    // refund_mode (sale returns given one), reason (trimmed, when not blank), lines (the chosen ones).
    [[nodiscard]] Json body(const QString& deviceId, const QString& id, const QString& reason,
                            const std::optional<QString>& refundMode) const;

private:
    // Kept only when something is left to return.
    void addLine(ReturnLine line);

    bool m_isSale;
    QString m_docId;
    bool m_interState;
    QList<ReturnLine> m_lines;
};
