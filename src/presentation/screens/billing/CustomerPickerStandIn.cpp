/*
 * Fetches parties from the accounting service and lets the user pick one. The constructor builds
 * the search field, the status label and the list, and starts one load for the empty search. It
 * restarts a single-shot timer on every text change, so a load runs only once typing pauses. Each
 * load takes a run number and discards its answer if a newer load has started or the widget is
 * gone. A successful answer replaces the party list and rebuilds the model rows in the same order,
 * so a clicked or activated row index maps straight into m_parties.
 */
#include "presentation/screens/billing/CustomerPickerStandIn.h"

#include "core/Spawn.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/AccountingApi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

CustomerPickerStandIn::CustomerPickerStandIn(AccountingApi& api, PartyPickRequest request, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_request(std::move(request))
    , m_search(new QLineEdit)
    , m_debounce(new QTimer(this))
    , m_list(new QListView)
    , m_model(new QStandardItemModel(this))
    , m_status(new PlainLabel({}, AppTheme::body(AppTheme::muted, 13.5, 500))) {
    setObjectName(QStringLiteral("partyPicker"));
    const QString noun = m_request.supplier ? QStringLiteral("supplier") : QStringLiteral("customer");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(new PlainLabel(QStringLiteral("Choose ") + noun, AppTheme::display(AppTheme::ink, 18)));
    m_search->setObjectName(QStringLiteral("partySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, phone or GSTIN"));
    m_search->setMinimumHeight(44);
    m_search->addAction(AppIcons::icon(Glyph::Search, AppTheme::muted, 20), QLineEdit::LeadingPosition);
    layout->addWidget(m_search);
    m_status->setObjectName(QStringLiteral("pickerStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_list->setObjectName(QStringLiteral("partyList"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setMinimumHeight(260);
    layout->addWidget(m_list, 1);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { spawn(this, load()); });
    connect(m_search, &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    spawn(this, load());
}

QCoro::Task<> CustomerPickerStandIn::load() {
    // Detects the widget being destroyed while the request is awaited.
    QPointer<CustomerPickerStandIn> self(this);
    const int run = ++m_loadRun;
    const QString noun = m_request.supplier ? QStringLiteral("suppliers") : QStringLiteral("customers");
    // "Loading…" shows only before the first list arrives; later searches keep the old rows in
    // view until their answer comes.
    if (m_parties.isEmpty())
        m_status->setText(QStringLiteral("Loading…"));
    QString search = m_search->text();
    const PartyType type = m_request.supplier ? PartyType::Supplier : PartyType::Customer;
    auto answer = co_await m_api.parties(std::move(search), type, kPerPage);
    if (!self || run != m_loadRun)
        co_return;
    if (!answer.value) {
        // Status 0 is treated as no response at all; any other failure shows the server's message
        // or a generic one. In both cases the previous list stays as it was.
        m_status->setText(answer.status == 0
                              ? QStringLiteral("No internet - customer accounts need a connection.")
                              : answer.message.value_or(QStringLiteral("Please try again in a moment.")));
        m_status->show();
        co_return;
    }
    m_parties = answer.value->items;
    // Each row shows the name, with the phone and the GSTIN joined by " · " on a second line when
    // either is present.
    m_model->clear();
    for (const Party& party : m_parties) {
        QStringList second;
        if (party.phone && !party.phone->isEmpty())
            second << *party.phone;
        if (party.gstin && !party.gstin->isEmpty())
            second << *party.gstin;
        auto* item = new QStandardItem(
            second.isEmpty() ? party.name : party.name + QLatin1Char('\n') + second.join(" · "));
        m_model->appendRow(item);
    }
    // The text is set on every success but is visible only when the result is empty.
    m_status->setText(QStringLiteral("No %1 found.").arg(noun));
    m_status->setVisible(m_parties.isEmpty());
}

void CustomerPickerStandIn::choose(int row) {
    // Out-of-range rows, including -1 from an invalid index, are ignored. Without a Navigator
    // above the sheet, nothing happens.
    if (row < 0 || row >= m_parties.size())
        return;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, QVariant::fromValue(m_parties[row]));
}
