/*
 * Paints a white rounded card and keeps an overlay child, SurfaceEdge, stacked above all its other
 * widgets. The overlay paints everything outside the rounded shape in the colour of whatever lies
 * behind the surface, then strokes a 1 px border, so children appear clipped to the rounded
 * corners. resizeEvent sizes the overlay to the whole surface and raises it, and childEvent raises
 * it again whenever another widget child is added. deskSurface wraps a single child in such a
 * surface with no margins.
 */
#include "presentation/widgets/DeskSurface.h"

#include "theme/AppTheme.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Drawn above the surface's children: fills what lies outside the rounded shape with the colour behind
// the surface and strokes the border, which clips the children smoothly without a mask.
class SurfaceEdge : public QWidget {
public:
    explicit SurfaceEdge(QWidget* surface)
        : QWidget(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The surface's own parent supplies the outside colour; with no parent, the window colour
        // is used.
        const QWidget* behind = parentWidget()->parentWidget();
        const QColor outside =
            behind ? behind->palette().color(behind->backgroundRole()) : palette().color(QPalette::Window);
        // The half-pixel inset puts the 1 px stroke on pixel centres, inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outer;
        outer.addRect(QRectF(rect()));
        QPainterPath inner;
        inner.addRoundedRect(r, DeskSurface::kRadius, DeskSurface::kRadius);
        // The rectangle minus the rounded shape leaves only the four corner areas.
        p.fillPath(outer.subtracted(inner), outside);
        p.setPen(QPen(AppTheme::fill(AppTheme::line), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(inner);
    }
};

} // namespace

DeskSurface::DeskSurface(QWidget* parent)
    : QWidget(parent) {
    // Created first; resizeEvent and childEvent later keep it on top.
    m_edge = new SurfaceEdge(this);
}

void DeskSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::fill(Qt::white));
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void DeskSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_edge->setGeometry(rect());
    m_edge->raise();
}

void DeskSurface::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Any widget child added after the overlay would stack above it, so the overlay is raised
    // again. The overlay's own addition is skipped.
    if (event->type() == QEvent::ChildAdded && m_edge && event->child() != m_edge &&
        event->child()->isWidgetType())
        m_edge->raise();
}

DeskSurface* deskSurface(QWidget* child, QWidget* parent) {
    auto* surface = new DeskSurface(parent);
    auto* layout = new QVBoxLayout(surface);
    // With no margins the child fills the surface edge to edge, so the overlay's corners cover its
    // corners.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return surface;
}
