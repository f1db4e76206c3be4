#pragma once

#include "domain/InvoiceDraftLine.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QSet>

// The lines of an invoice under review, one card each, in the invoice's order, with whether each
// line's batch is already in stock. A change of one line touches one row: the screen says which row
// changed (replaceAt, insertAt, removeAt) so that a bill of hundreds of lines redraws one card; only a
// new bill resets the whole list.
class ReviewLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineIdRole = Qt::UserRole + 1, DuplicateRole };

    using QAbstractListModel::QAbstractListModel;

    void reset(QList<InvoiceDraftLine> lines);
    void replaceAt(int row, InvoiceDraftLine line);
    void insertAt(int row, InvoiceDraftLine line);
    void removeAt(int row);
    // Marks the lines of these ids as already in stock; rows whose mark changes are redrawn.
    void setDuplicates(const QSet<QString>& lineIds);
    // The time the "Already expired" note is judged at.
    void setNow(const QDateTime& now) { m_now = now; }

    [[nodiscard]] const InvoiceDraftLine& at(int row) const { return m_lines.at(row); }
    [[nodiscard]] const QList<InvoiceDraftLine>& lines() const { return m_lines; }
    [[nodiscard]] bool isDuplicate(int row) const { return m_duplicates.contains(m_lines.at(row).id); }
    [[nodiscard]] const QDateTime& now() const { return m_now; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<InvoiceDraftLine> m_lines;
    QSet<QString> m_duplicates;
    QDateTime m_now;
};
