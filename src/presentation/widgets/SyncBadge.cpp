/*
 * Shows sync state as a tappable pill with an icon and a short text, restyled whenever the sync
 * engine reports a change. refresh asks SyncTexts for a look from the engine's issue count,
 * status, pending count and whether any sync has happened. It then recolours the icon, the text
 * and the pill's fill. A tap emits openRequested when something is connected to it; otherwise the
 * badge opens the sync issues screen itself.
 */
#include "presentation/widgets/SyncBadge.h"

#include "presentation/screens/sync/SyncIssuesScreen.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SyncTexts.h"
#include "presentation/widgets/TapTarget.h"
#include "sync/SyncEngine.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>

namespace {

// The rounded fill behind the icon and text.
class BadgePill : public QWidget {
public:
    using QWidget::QWidget;
    // Written by refresh and read on the next paint.
    QColor fill;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

} // namespace

// The pill is created without a parent and is then handed to the TapTarget built below.
SyncBadge::SyncBadge(SyncEngine& engine, bool onDark, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_onDark(onDark)
    , m_pill(new BadgePill)
    , m_icon(new QLabel(m_pill))
    , m_text(new PlainLabel(QString(), {}, m_pill)) {
    setObjectName(QStringLiteral("syncBadge"));
    auto* row = new QHBoxLayout(m_pill);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    m_pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The target starts with no name; refresh gives it "Sync: " plus the current text.
    m_target = new TapTarget(
        QString(), [this] { onTap(); }, m_pill, false);
    m_target->setObjectName(QStringLiteral("syncBadgeTarget"));
    m_target->setHighlightRadius(100);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_target);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each engine change redraws the badge, and the direct call below sets the first look before
    // any signal arrives.
    connect(&m_engine, &SyncEngine::changed, this, &SyncBadge::refresh);
    refresh();
}

void SyncBadge::onTap() {
    // A connected listener takes over navigation; only an unconnected badge opens the issues
    // screen.
    if (isSignalConnected(QMetaMethod::fromSignal(&SyncBadge::openRequested))) {
        Q_EMIT openRequested();
        return;
    }
    SyncIssuesScreen::open(this, m_engine);
}

QString SyncBadge::text() const {
    return m_text->text();
}

void SyncBadge::refresh() {
    const SyncBadgeLook look =
        SyncTexts::describe(static_cast<qsizetype>(m_engine.issues().size()), m_engine.status(),
                            m_engine.pendingCount(), m_engine.lastSyncedAt().has_value());
    QColor colour = look.color;
    QColor fill = look.color;
    // The light fill is the look's colour at 10% opacity.
    fill.setAlphaF(0.10f);
    // On a dark surface, success turns white so it stays readable, and every state shares a white
    // fill at alpha 31 of 255, about 12%.
    if (m_onDark) {
        if (colour == AppTheme::success)
            colour = Qt::white;
        fill = QColor(255, 255, 255, 31);
    }
    m_colour = colour;
    static_cast<BadgePill*>(m_pill)->fill = fill;
    // Drawing at the widget's device pixel ratio keeps the 15 px icon sharp on high-density
    // screens.
    m_icon->setPixmap(AppIcons::pixmap(look.icon, AppTheme::text(colour), 15, devicePixelRatioF()));
    m_text->setStyle(AppTheme::body(colour, 12, 700));
    m_text->setText(look.text);
    m_target->setAccessibleName(QStringLiteral("Sync: ") + look.text);
    // The pill has a fixed size policy, so it is resized to fit the new text, and updateGeometry
    // tells the parent layout that the badge's hint changed.
    m_pill->adjustSize();
    m_pill->update();
    updateGeometry();
}
