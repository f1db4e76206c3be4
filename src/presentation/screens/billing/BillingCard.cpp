#include "presentation/screens/billing/BillingCard.h"

#include <QVBoxLayout>

BillingCard::BillingCard(QWidget* child, const QMargins& padding, QWidget* parent)
    : CardSurface({}, parent)
    , m_child(child) {
    setRadius(18);
    // Inert cards let clicks through to what lies under them; a card holds controls, so it takes them.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
}
