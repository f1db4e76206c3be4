#pragma once

#include "presentation/screens/billing/BillDetailRequest.h"

#include <QWidget>

// Stands in for the bill detail screen until it exists: the saved bill's number and total, the
// saved banner with "New bill" right after a save, and the note about a repeated save. Closes its
// route with "new-bill" from that button, with nothing otherwise.
class BillDetailPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit BillDetailPlaceholder(BillDetailRequest request, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    BillDetailRequest m_request;
    bool m_shown = false;
};
