#include "theme/FocusRing.h"

#include "theme/AppTheme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr const char* kRadius = "focusRingRadius";
constexpr const char* kShape = "focusRingShape";
constexpr const char* kPane = "focusRingPane";
// The room a chosen tab's underline takes at the foot of its tab.
constexpr int kTabUnderline = 4;

FocusRing* installed = nullptr;

bool isTextField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The corners of the kit's controls as the theme's style sheet draws them.
qreal defaultRadius(const QWidget* control) {
    const QString kind = control->property("kind").toString();
    if (qobject_cast<const QPushButton*>(control))
        return kind == QLatin1String("primary") || kind == QLatin1String("secondary") ? 16 : 10;
    if (qobject_cast<const QToolButton*>(control) && kind == QLatin1String("icon"))
        return -1;
    if (qobject_cast<const QComboBox*>(control) || isTextField(control))
        return 12;
    return 10;
}

// A scroll area's own paint lies under its viewport and text: the ring goes on a see-through pane laid
// over the whole area, made the first time the area takes the focus and shown while it has it.
QWidget* ringPane(QScrollArea* area) {
    auto* pane = area->findChild<QWidget*>(QLatin1String(kPane), Qt::FindDirectChildrenOnly);
    if (!pane) {
        pane = new QWidget(area);
        pane->setObjectName(QLatin1String(kPane));
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->setAttribute(Qt::WA_NoSystemBackground);
        pane->setFocusPolicy(Qt::NoFocus);
    }
    pane->setGeometry(area->rect());
    pane->raise();
    pane->show();
    return pane;
}

QWidget* shapeOf(QWidget* control) {
    auto* shape = qobject_cast<QWidget*>(control->property(kShape).value<QObject*>());
    if (shape)
        return shape;
    if (auto* area = qobject_cast<QScrollArea*>(control))
        return ringPane(area);
    return control;
}

} // namespace

void FocusRing::install() {
    if (installed || !qApp)
        return;
    installed = new FocusRing(qApp);
    qApp->installEventFilter(installed);
}

void FocusRing::setShape(QWidget* control, qreal radius, QWidget* shape) {
    control->setProperty(kRadius, radius);
    control->setProperty(kShape, QVariant::fromValue<QObject*>(shape));
}

bool FocusRing::shows(const QWidget* control) {
    return installed && installed->m_keyboard && control && control == installed->m_control &&
           control->hasFocus();
}

bool FocusRing::keyboardInUse() {
    return installed && installed->m_keyboard;
}

void FocusRing::paintOnRow(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& box,
                           qreal radius) {
    if ((option.state & QStyle::State_HasFocus) && keyboardInUse())
        paint(painter, box, radius);
}

bool FocusRing::marks(const QWidget* widget) {
    if (!widget || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    // The line edit inside a drop-down or a number field passes its focus to that field.
    if (qobject_cast<const QLineEdit*>(widget) &&
        (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
         qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           isTextField(widget) || qobject_cast<const QScrollArea*>(widget) ||
           qobject_cast<const QTabBar*>(widget);
}

void FocusRing::showOn(QWidget* control) {
    if (!installed || !control || !control->hasFocus())
        return;
    installed->follow(control);
    installed->setKeyboard(true);
}

FocusRing::Colours FocusRing::colours(bool dark) {
    if (dark)
        return {QColor::fromRgba(0xFF8AEBD0), AppTheme::deepNavy};
    return {QColor::fromRgba(0xFF020C1C), QColor(Qt::white)};
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            setKeyboard(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        setKeyboard(false);
        break;
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            setKeyboard(true);
        follow(static_cast<QWidget*>(watched));
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_control)
            follow(nullptr);
        break;
    case QEvent::Resize:
        // The pane over a scroll area keeps to the area's size.
        if (watched == m_control && m_shape && m_shape->objectName() == QLatin1String(kPane))
            m_shape->setGeometry(m_control->rect());
        break;
    case QEvent::Paint:
        if (watched == m_shape && !m_painting && shows(m_control)) {
            // The control paints itself first; the ring goes over it.
            const QPointer<QWidget> shape = m_shape;
            m_painting = true;
            QCoreApplication::sendEvent(watched, event);
            m_painting = false;
            if (shape)
                paintRing(shape);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::setKeyboard(bool keyboard) {
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    if (m_shape)
        m_shape->update();
    // A list rings its current row itself.
    if (auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget()))
        list->viewport()->update();
}

void FocusRing::follow(QWidget* control) {
    if (m_shape && m_shape->objectName() == QLatin1String(kPane))
        m_shape->hide();
    else if (m_shape)
        m_shape->update();
    m_control = marks(control) ? control : nullptr;
    m_shape = m_control ? shapeOf(m_control) : nullptr;
    if (m_shape)
        m_shape->update();
}

void FocusRing::paintRing(QWidget* shape) const {
    const QVariant given = m_control ? m_control->property(kRadius) : QVariant();
    const qreal radius = given.isValid() ? given.toReal() : defaultRadius(m_control);
    QRectF box(shape->rect());
    if (const auto* bar = qobject_cast<const QTabBar*>(shape)) {
        // The keys move a tab bar's focus and its current tab together: the ring goes round that tab,
        // clear of the line under a chosen tab.
        const QRect tab = bar->tabRect(bar->currentIndex());
        if (tab.isEmpty())
            return;
        box = QRectF(tab.adjusted(0, 0, 0, -kTabUnderline));
    }
    QPainter p(shape);
    // Drawn inside the box, so no parent or scroll area ever cuts it off.
    paint(p, box, radius);
}

void FocusRing::paint(QPainter& painter, const QRectF& box, qreal radius) {
    const Colours tones = colours(AppTheme::isDark(nullptr));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto outline = [&](qreal inset, qreal width, const QColor& colour) {
        const QRectF r = box.adjusted(inset, inset, -inset, -inset);
        const qreal half = std::min(r.width(), r.height()) / 2;
        const qreal corner = radius < 0 ? half : std::clamp(radius - inset, 0.0, half);
        painter.setPen(QPen(colour, width));
        painter.drawRoundedRect(r, corner, corner);
    };
    outline(1.0, 2.0, tones.ring);
    outline(3.0, 2.0, tones.halo);
    painter.restore();
}
