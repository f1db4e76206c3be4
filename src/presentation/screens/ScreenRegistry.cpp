/*
 * Maps each ScreenId to a factory and builds screens on demand: create looks the id up, hands the
 * registered factory the shared AppServices and the caller's argument, and falls back to a titled
 * placeholder page when nothing is registered. Registration with set may happen at any time before
 * create is called for that id, and a later set for the same id replaces the earlier factory.
 */
#include "presentation/screens/ScreenRegistry.h"

#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/PlainLabel.h"

#include <QVBoxLayout>

namespace {

// Builds a parentless page, an app bar with the screen's title over a centred, wrapping sentence
// that takes the remaining height through stretch factor 1; whoever receives it must parent or
// delete it.
QWidget* placeholderPage(const QString& title) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBar(title));
    auto* body = new PlainLabel(QStringLiteral("%1 arrives in a later version of Quillora.").arg(title));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    layout->addWidget(body, 1);
    return page;
}

} // namespace

ScreenRegistry::ScreenRegistry(AppServices& services)
    : m_services(services) {}

void ScreenRegistry::set(ScreenId id, Factory factory) {
    m_factories[id] = std::move(factory);
}

// The argument reaches only a registered factory; a placeholder page ignores it.
QWidget* ScreenRegistry::create(ScreenId id, const QVariant& argument) const {
    const auto it = m_factories.find(id);
    if (it == m_factories.end())
        return placeholderPage(title(id));
    return it->second(m_services, argument);
}

// True until set has been called for the id, so the answer changes as soon as an area registers
// its factory.
bool ScreenRegistry::isPlaceholder(ScreenId id) const {
    return m_factories.find(id) == m_factories.end();
}

QString ScreenRegistry::title(ScreenId id) {
    switch (id) {
    case ScreenId::Inventory:
        return QStringLiteral("Inventory");
    case ScreenId::Alerts:
        return QStringLiteral("Alerts");
    case ScreenId::AddEditMedicine:
        return QStringLiteral("Add medicine");
    case ScreenId::ProductDetail:
        return QStringLiteral("Medicine");
    case ScreenId::Bills:
        return QStringLiteral("Bills");
    case ScreenId::NewBill:
        return QStringLiteral("New bill");
    case ScreenId::ShopSettings:
        return QStringLiteral("Shop details");
    case ScreenId::ImportWizard:
        return QStringLiteral("Import stock");
    case ScreenId::InvoiceScan:
        return QStringLiteral("Scan supplier bill");
    case ScreenId::SupplierBills:
        return QStringLiteral("Supplier bills");
    case ScreenId::Parties:
        return QStringLiteral("Parties");
    case ScreenId::Purchases:
        return QStringLiteral("Purchases");
    case ScreenId::GstReports:
        return QStringLiteral("GST returns");
    case ScreenId::Reports:
        return QStringLiteral("Reports");
    case ScreenId::Profile:
        return QStringLiteral("Profile");
    case ScreenId::MedicineDetail:
        return QStringLiteral("Details");
    case ScreenId::BillDetail:
        return QStringLiteral("Bill");
    case ScreenId::PartyPicker:
        return QStringLiteral("Choose customer");
    case ScreenId::Payment:
        return QStringLiteral("Record payment");
    case ScreenId::SaleReturn:
        return QStringLiteral("Return items");
    case ScreenId::NoteDetail:
        return QStringLiteral("Credit note");
    case ScreenId::PurchaseDetail:
        return QStringLiteral("Purchase");
    }
    // Reached only by a value outside the listed enumerators, which then gets an empty title.
    return {};
}
