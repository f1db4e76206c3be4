#include "presentation/widgets/RouteLayer.h"

#include "input/ReadingOrder.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDialogRadius = 20;
constexpr int kSheetRadius = 24;
constexpr int kSheetMaxWidth = 640;
// The page's property naming the part of it that leaves the message bar its room.
constexpr const char* kRoomHolder = "routeRoomHolder";

QPainterPath boxShape(const QRectF& r, RouteKind kind) {
    QPainterPath path;
    if (kind == RouteKind::Sheet) {
        // Rounded at the top only: extend the rounded rectangle below the bottom edge.
        path.addRoundedRect(r.adjusted(0, 0, 0, kSheetRadius), kSheetRadius, kSheetRadius);
        QPainterPath clip;
        clip.addRect(r);
        return path.intersected(clip);
    }
    path.addRoundedRect(r, kDialogRadius, kDialogRadius);
    return path;
}

bool takesTabFocus(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

RouteLayer::RouteLayer(const Route& route, Navigator* navigator)
    : QWidget(navigator)
    , m_navigator(navigator)
    , m_page(route.page)
    , m_box(this)
    , m_kind(route.kind)
    , m_maxWidth(route.maxWidth)
    , m_maxHeightPercent(qBound(1, route.maxHeightPercent, 100)) {
    if (m_kind == RouteKind::Page) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
    } else {
        m_box = new QWidget(this);
        m_box->setAutoFillBackground(true);
        m_box->setBackgroundRole(m_kind == RouteKind::SubPage ? QPalette::Window : QPalette::Base);
        auto* layout = new QVBoxLayout(m_box);
        layout->setContentsMargins(0, 0, 0, 0);
        // The box takes the size relayout() gives it, never its content's minimum: that would push a
        // sheet or dialog past the edge of the window.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        if (m_kind == RouteKind::SubPage) {
            layout->addWidget(m_page);
        } else {
            // A dialog or sheet taller than the window scrolls inside its box.
            auto* scroll = new QScrollArea;
            scroll->setObjectName(QStringLiteral("routeScroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setFocusPolicy(Qt::NoFocus);
            scroll->setWidget(m_page);
            layout->addWidget(scroll);
        }
        // A page that grows or shrinks (results arriving, an error line) is placed again.
        m_page->installEventFilter(this);
        // The box is cut to its rounded shape, and what lies outside that shape in its corners is the
        // barrier's dark shade. Qt scrolls and moves opaque content by copying its pixels, and such a
        // copy takes the shade from the corners along (dark triangles at the edge of a scrolled
        // dialog). An empty widget over each corner makes Qt draw the content afresh instead wherever
        // a scroll would copy the corners; it draws nothing and lets the mouse through.
        for (int i = 0; i < 4; ++i) {
            auto* guard = new QWidget(m_box);
            guard->setObjectName(QStringLiteral("cornerGuard"));
            guard->setAttribute(Qt::WA_TransparentForMouseEvents);
            guard->setFocusPolicy(Qt::NoFocus);
            m_cornerGuards << guard;
        }
    }
    AdaptiveLayout::markLayoutBox(m_box);
    m_page->show();
}

QRect RouteLayer::boxGeometry() const {
    const int w = width();
    const int h = height();
    constexpr int margin = 24;
    // A box in the middle ends above the message bar's room; its top stays where it is.
    const auto clearOfRoom = [&](QRect box) {
        if (m_room > 0 && box.bottom() >= h - m_room)
            box.setBottom(qMax(box.top(), h - m_room) - 1);
        return box;
    };
    switch (m_kind) {
    case RouteKind::Page:
        return rect();
    case RouteKind::SubPage: {
        const int bw = qMax(0, qMin(m_maxWidth, w - 2 * margin));
        const int bh = qMax(0, qMin(AdaptiveLayout::kSubPageHeight, h - 2 * margin));
        return clearOfRoom(QRect((w - bw) / 2, (h - bh) / 2, bw, bh));
    }
    case RouteKind::Dialog: {
        const int bw = qMax(0, qMin(m_maxWidth, w - 2 * margin));
        const int bh = qMax(0, qMin(wantedHeight(bw), h - 2 * margin));
        return clearOfRoom(QRect((w - bw) / 2, (h - bh) / 2, bw, bh));
    }
    case RouteKind::Sheet: {
        // A sheet keeps to the bottom edge and grows by the room, which its layout leaves empty.
        const int bw = qMin(qMin(m_maxWidth, kSheetMaxWidth), w);
        const int bh = qMin(wantedHeight(bw) + m_room, h * m_maxHeightPercent / 100);
        return QRect((w - bw) / 2, h - bh, bw, bh);
    }
    }
    return rect();
}

int RouteLayer::wantedHeight(int width) const {
    return m_page->hasHeightForWidth() ? m_page->heightForWidth(width) : m_page->sizeHint().height();
}

bool RouteLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_page && event->type() == QEvent::LayoutRequest && !m_relayoutQueued) {
        // Once the page's own layout has settled, at the next turn.
        m_relayoutQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_relayoutQueued = false;
            relayout();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void RouteLayer::relayout() {
    if (m_kind == RouteKind::Page)
        return;
    const QRect g = boxGeometry();
    m_box->setGeometry(g);
    // Children are clipped to the rounded box; the layer paints a smooth edge under the cut.
    const QPainterPath shape = boxShape(QRectF(0, 0, g.width(), g.height()), m_kind);
    m_box->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    const int r = m_kind == RouteKind::Sheet ? kSheetRadius : kDialogRadius;
    const QList<QPoint> corners{
        {0, 0}, {g.width() - r, 0}, {0, g.height() - r}, {g.width() - r, g.height() - r}};
    for (int i = 0; i < m_cornerGuards.size(); ++i) {
        m_cornerGuards[i]->setGeometry(QRect(corners[i], QSize(r, r)));
        m_cornerGuards[i]->raise();
    }
    update();
}

void RouteLayer::setBottomRoom(int room) {
    if (room == m_room)
        return;
    m_room = room;
    if (m_kind == RouteKind::Page || m_kind == RouteKind::Sheet) {
        auto* holder = qobject_cast<QWidget*>(m_page->property(kRoomHolder).value<QObject*>());
        (holder && m_page->isAncestorOf(holder) ? holder->layout() : m_box->layout())
            ->setContentsMargins(0, 0, 0, room);
    }
    relayout();
}

void RouteLayer::setRoomHolder(QWidget* page, QWidget* holder) {
    page->setProperty(kRoomHolder, QVariant::fromValue<QObject*>(holder));
}

QWidget* RouteLayer::focusFirst(bool anyControl) {
    // The page opens on the control it names (a default button, a first field), else on its first field,
    // with the ring on it, so it is plain what Return or Space presses and typing goes where the caret is.
    if (QWidget* control = FocusChoice::forPage(m_page, anyControl)) {
        FocusChoice::give(control);
        return control;
    }
    // Nothing to choose (yet): the layer itself takes focus, so Escape and Tab start here without a
    // focus ring on a control.
    setFocus(Qt::OtherFocusReason);
    return nullptr;
}

void RouteLayer::paintEvent(QPaintEvent*) {
    if (m_kind == RouteKind::Page)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(4, 19, 42, m_kind == RouteKind::Sheet ? 110 : 140));
    p.setPen(Qt::NoPen);
    // A hairline in the theme's line colour sets the box apart on the dark theme too.
    p.setBrush(palette().color(QPalette::Mid));
    p.drawPath(boxShape(QRectF(m_box->geometry()).adjusted(-1, -1, 1, 1), m_kind));
    p.setBrush(m_box->palette().color(m_box->backgroundRole()));
    p.drawPath(boxShape(QRectF(m_box->geometry()), m_kind));
}

void RouteLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void RouteLayer::mousePressEvent(QMouseEvent* event) {
    // The barrier takes every click; only a sheet closes when the click is outside it.
    event->accept();
    if (m_kind == RouteKind::Sheet && !m_box->geometry().contains(event->position().toPoint()) &&
        m_navigator->topPage() == m_page)
        m_navigator->maybePop();
}

void RouteLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_kind != RouteKind::Page &&
        m_navigator->topPage() == m_page) {
        event->accept();
        m_navigator->maybePop();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool RouteLayer::focusNextPrevChild(bool next) {
    // The window's focus, also while the window is not active (a dialog of the platform just closed).
    QWidget* focused = window()->focusWidget();
    if (focused && isAncestorOf(focused) && (!focused->isVisible() || !focused->isEnabled())) {
        // Not a Tab: Qt moves the focus on from a control as it is hidden, as when a relayout moves it
        // into another column, or disabled, as while its page is busy with what it started. The layer
        // holds the focus meanwhile, and the navigator gives it back to that control once shown or
        // enabled again, or to its counterpart in the new layout, never to whatever happens to come
        // next (the close button).
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Tab and Shift+Tab go round the controls of this route only: what lies under a dialog is out of
    // reach. The message bar lies below everything: its action comes after the route's last control.
    QWidget* bar = barStop();
    QWidget* from = bar && focused == bar ? bar : focusWidget();
    QList<QWidget*> round;
    for (QWidget* w : ReadingOrder::of(this)) {
        if (takesTabFocus(w) || w == from)
            round << w;
    }
    if (bar)
        round << bar;
    // From the layer itself, or from nothing: before the first.
    const qsizetype at = round.indexOf(from);
    const qsizetype n = round.size();
    for (qsizetype step = 1; step <= n; ++step) {
        const qsizetype i =
            at < 0 ? (next ? step - 1 : n - step) : ((at + (next ? step : -step)) % n + n) % n;
        QWidget* w = round.at(i);
        if (w == from)
            break;
        if (w == bar || takesTabFocus(w)) {
            // Scrolled into view by FocusInSight, also when it lies in another scroll area than the
            // control before.
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget* RouteLayer::barStop() const {
    if (m_navigator->topPage() != m_page || !m_navigator->messages())
        return nullptr;
    QWidget* action = m_navigator->messages()->bar()->actionButton();
    return action->isVisible() && action->isEnabled() ? action : nullptr;
}
