/*
 * Shows the sync page: a status row with the engine's badge, the last-sync time and a Sync now
 * button, then an offline note, an empty-state line and one SyncIssueCard per engine issue. Every
 * SyncEngine::changed signal rebuilds the page state and replaces all the cards, while a 30-second
 * timer refreshes only the time text. Card buttons start useTheirs or keepMine as spawned
 * coroutines. Each coroutine marks its card busy, awaits the engine and reports a failure through
 * the page's message bars.
 */
#include "presentation/screens/sync/SyncIssuesScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/sync/SyncIssueCard.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SyncBadge.h"
#include "presentation/widgets/SyncTexts.h"
#include "presentation/widgets/TapTarget.h"
#include "sync/SyncEngine.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

void SyncIssuesScreen::open(QWidget* from, SyncEngine& engine) {
    Navigator* nav = Navigator::of(from);
    if (!nav)
        return;
    // Returns without awaiting the push; the route's task is handed to spawn with the navigator as
    // its context.
    spawn(nav, nav->push({new SyncIssuesScreen(engine), RouteKind::Page, 0}));
}

SyncIssuesScreen::SyncIssuesScreen(SyncEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_list(new QVBoxLayout)
    , m_time(new PlainLabel)
    , m_syncNow(new QPushButton(AppIcons::icon(Glyph::Sync, AppTheme::text(AppTheme::brand), 18),
                                QStringLiteral("Sync now")))
    , m_offline(
          new PlainLabel(QStringLiteral("No internet. Changes made here are kept on this device and sent "
                                        "automatically when you are back online.")))
    , m_empty(new PlainLabel(QStringLiteral("Nothing needs your attention.")))
    , m_clockTick(new QTimer(this)) {
    setObjectName(QStringLiteral("syncIssuesScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QStringLiteral("Sync")));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(18, 4, 18, 32);
    auto* column = new QWidget;
    // Caps the column at 760 pixels, so on wide windows the content stays at most that wide.
    column->setMaximumWidth(760);
    centre->addWidget(column);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    // The page's own badge is its status line, not a way here again: drawn as everywhere, deaf to the
    // mouse and left out of the Tab order.
    auto* badge = new SyncBadge(m_engine, false);
    badge->target()->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->target()->setFocusPolicy(Qt::NoFocus);
    badge->target()->setCursor(Qt::ArrowCursor);
    status->addWidget(badge);
    m_time->setObjectName(QStringLiteral("syncTime"));
    m_time->setStyle(AppTheme::body(AppTheme::muted, 13, 600));
    status->addWidget(m_time, 1);
    m_syncNow->setObjectName(QStringLiteral("syncNowButton"));
    m_syncNow->setProperty("kind", QStringLiteral("text"));
    m_syncNow->setCursor(Qt::PointingHandCursor);
    connect(m_syncNow, &QPushButton::clicked, this, [this] { spawn(this, m_engine.syncNow()); });
    status->addWidget(m_syncNow);
    v->addLayout(status);

    m_offline->setObjectName(QStringLiteral("offlineNote"));
    m_offline->setWordWrap(true);
    m_offline->setStyle(AppTheme::body(AppTheme::warning, 13, 600));
    v->addWidget(m_offline);
    m_empty->setObjectName(QStringLiteral("nothingNeedsAttention"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyle(AppTheme::body(AppTheme::muted, 14, 600));
    m_empty->setContentsMargins(0, 48, 0, 0);
    v->addWidget(m_empty);
    m_list->setSpacing(12);
    v->addLayout(m_list);
    v->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // "Last synced 2 min ago" keeps counting while the page is open.
    m_clockTick->setInterval(30000);
    connect(m_clockTick, &QTimer::timeout, this, &SyncIssuesScreen::refreshTime);
    m_clockTick->start();
    connect(&m_engine, &SyncEngine::changed, this, &SyncIssuesScreen::rebuild);
    // Run once now so the page is filled in before the first change signal.
    rebuild();
}

void SyncIssuesScreen::refreshTime() {
    m_time->setText(SyncTexts::lastSynced(m_engine.secondsSinceSync()));
}

void SyncIssuesScreen::rebuild() {
    refreshTime();
    // Sync now is disabled only while a sync runs; when offline it stays enabled.
    m_syncNow->setEnabled(m_engine.status() != SyncStatus::syncing);
    m_offline->setVisible(m_engine.status() == SyncStatus::offline);
    const std::vector<SyncIssue>& issues = m_engine.issues();
    m_empty->setVisible(issues.empty());
    for (SyncIssueCard* card : std::as_const(m_cards)) {
        // Later: a card's own button may be what led here.
        card->hide();
        // Hidden and taken out of the layout at once, so the card does not stay on screen while it
        // waits for deletion.
        m_list->removeWidget(card);
        card->deleteLater();
    }
    m_cards.clear();
    for (const SyncIssue& issue : issues) {
        // The callbacks are made before the card exists, so they share this holder, which is
        // filled just after; the QPointer inside it becomes null once the card is deleted.
        auto holder = std::make_shared<QPointer<SyncIssueCard>>();
        auto* card = new SyncIssueCard(
            issue, [this, issue, holder] { spawn(this, useTheirs(issue, *holder)); },
            [this, issue, holder] { spawn(this, keepMine(issue, *holder)); });
        *holder = card;
        m_cards.append(card);
        m_list->addWidget(card);
    }
}

// issue is taken by value, so the coroutine keeps its own copy across the await.
QCoro::Task<> SyncIssuesScreen::useTheirs(SyncIssue issue, SyncIssueCard* card) {
    QPointer<SyncIssuesScreen> self(this);
    QPointer<SyncIssueCard> guard(card);
    // The card may already be gone when the task starts or after it awaits, hence the QPointer
    // checks.
    if (guard)
        guard->setBusy(true);
    try {
        co_await m_engine.useTheirs(std::move(issue));
    } catch (const std::exception& e) {
        if (self)
            self->showFailure("useTheirs", e);
        // Only a failure enables the buttons again; on success they are left disabled.
        if (guard)
            guard->setBusy(false);
    }
}

QCoro::Task<> SyncIssuesScreen::keepMine(SyncIssue issue, SyncIssueCard* card) {
    QPointer<SyncIssuesScreen> self(this);
    QPointer<SyncIssueCard> guard(card);
    // The engine is held by pointer, so the calls after the await do not go through this, which
    // may be deleted by then.
    SyncEngine* engine = &m_engine;
    if (guard)
        guard->setBusy(true);
    try {
        co_await engine->keepMine(std::move(issue));
    } catch (const std::exception& e) {
        if (self)
            self->showFailure("keepMine", e);
        if (guard)
            guard->setBusy(false);
        // A failed keep returns here without syncing.
        co_return;
    }
    // A sync is started and awaited only after a successful keep.
    co_await engine->syncNow();
}

void SyncIssuesScreen::showFailure(const char* action, const std::exception& error) {
    qWarning("[Sync] %s failed: %s", action, error.what());
    // Without message bars above this page, the failure is only logged.
    if (MessageBars* bars = MessageBars::of(this))
        bars->show(QStringLiteral("Could not resolve this change. Please try again."));
}
