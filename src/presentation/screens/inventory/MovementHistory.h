#pragma once

#include "domain/StockMovement.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <vector>

class MedicineProvider;
class QVBoxLayout;

// The batch page's "Stock history": the 20 newest movements of one batch, newest first, under a section
// header; nothing at all (no header) until the first answer, when it fails, or when there are none.
// refresh() asks the stock store again; one request is in flight at a time, and when refresh() was
// called meanwhile the answer is dropped and the store asked once more, so the newest state wins.
class MovementHistory : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 20;

    MovementHistory(MedicineProvider& stock, QString batchId, QWidget* parent = nullptr);

    void refresh();
    [[nodiscard]] bool isFetching() const { return m_inFlight; }
    // The row texts as shown ("+1 add"), newest first.
    [[nodiscard]] QStringList rowTexts() const;

Q_SIGNALS:
    void shown();

private:
    QCoro::Task<> fetch();
    void showRows(const std::vector<StockMovement>& rows);

    MedicineProvider& m_stock;
    QString m_batchId;
    quint64 m_asked = 0;
    bool m_inFlight = false;
    QStringList m_texts;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
};
