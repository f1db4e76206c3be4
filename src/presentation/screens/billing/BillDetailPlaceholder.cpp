/*
 * Shows a minimal page for a bill request: an app bar titled with the invoice number when the
 * request carries a bill, otherwise with its id, plus a saved line, the total and a New bill
 * button as the request allows. The button pops this route with "new-bill"; a replayed save gets
 * its note on the first show only.
 */
#include "presentation/screens/billing/BillDetailPlaceholder.h"

#include "core/Inr.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppTheme.h"

#include <QTimer>
#include <QVBoxLayout>

BillDetailPlaceholder::BillDetailPlaceholder(BillDetailRequest request, QWidget* parent)
    : QWidget(parent)
    , m_request(std::move(request)) {
    setObjectName(QStringLiteral("billDetailPlaceholder"));
    // Falls back to the id when only the id came, so a fetch-only request still has a title.
    const QString number = m_request.bill ? m_request.bill->invoiceNo : m_request.billId;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBar(QStringLiteral("Bill ") + number));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 24);
    body->setSpacing(12);
    if (m_request.justCreated) {
        auto* saved = new PlainLabel(QStringLiteral("Bill saved. Stock updated on all devices."),
                                     AppTheme::body(AppTheme::success, 15, 700));
        saved->setObjectName(QStringLiteral("savedBanner"));
        body->addWidget(saved);
    }
    if (m_request.bill) {
        auto* total = new PlainLabel(QStringLiteral("Total ") + Inr::format(m_request.bill->totalPaise),
                                     AppTheme::body(AppTheme::ink, 15, 600));
        body->addWidget(total);
    }
    // The button appears only with the saved line, right after a save.
    if (m_request.justCreated) {
        auto* again = new PrimaryButton(
            QStringLiteral("New bill"),
            [this] {
                if (Navigator* nav = Navigator::of(this))
                    nav->popRoute(this, QStringLiteral("new-bill"));
            },
            Glyph::Add);
        again->setObjectName(QStringLiteral("newBillAgain"));
        body->addWidget(again);
    }
    body->addStretch(1);
    layout->addLayout(body, 1);
}

void BillDetailPlaceholder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shown limits the note to the first show; the single shot defers it to the next event-loop
    // turn, after the show has finished.
    if (m_shown || !m_request.replayed)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] {
        if (MessageBars* bars = MessageBars::of(this))
            bars->show(QStringLiteral("This bill had already been saved - no second bill was made."));
    });
}
