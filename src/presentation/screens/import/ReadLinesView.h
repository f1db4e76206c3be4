#pragma once

#include "domain/InvoiceDraft.h"

#include <QWidget>

class PlainLabel;
class QListView;
class ReadLinesModel;

// The lines read from a supplier bill, listed plainly under the bill's supplier, number and date:
// one row per line with its name over its batch, expiry, quantity and MRP.
class ReadLinesView : public QWidget {
    Q_OBJECT
public:
    explicit ReadLinesView(QWidget* parent = nullptr);

    void setDraft(const InvoiceDraft& draft);

    [[nodiscard]] ReadLinesModel& model() const { return *m_model; }
    [[nodiscard]] QString heading() const;

private:
    ReadLinesModel* m_model;
    PlainLabel* m_heading;
    PlainLabel* m_summary;
    PlainLabel* m_noLines;
    QListView* m_list;
};
