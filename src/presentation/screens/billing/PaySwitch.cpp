/*
 * Draws a segmented payment-mode picker: one TapTarget with a label for each PaymentMode value,
 * over a painted rounded track whose filled pill marks the selection. A tap only reports its mode
 * through onChoose; the switch moves only when the owner calls setSelected. setSelected animates
 * m_position from wherever the fill is toward the new index, and restyle updates the segments'
 * selected state and label colours. paintEvent reads m_position on every animation step.
 */
#include "presentation/screens/billing/PaySwitch.h"

#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kHeight = 40;
constexpr int kInset = 3;

// Position of a mode in PaymentMode::values(), which is also its segment index; a mode not found
// maps to 0, the first segment.
int indexOf(PaymentMode mode) {
    const auto& all = PaymentMode::values();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == mode)
            return int(i);
    }
    return 0;
}

} // namespace

PaySwitch::PaySwitch(PaymentMode selected, std::function<void(PaymentMode)> onChoose, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_onChoose(std::move(onChoose))
    , m_position(indexOf(selected))
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("paySwitch"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, 0, kInset, 0);
    row->setSpacing(0);
    for (const PaymentMode mode : PaymentMode::values()) {
        auto* label = new PlainLabel(mode.label(), AppTheme::body(AppTheme::muted, 13.5, 700));
        label->setAlignment(Qt::AlignCenter);
        auto* segment = new TapTarget(
            mode.label(), [this, mode] { m_onChoose(mode); }, label, false, mode == selected);
        segment->setObjectName(QStringLiteral("pay-") + mode.name());
        segment->setMinimumHeight(kHeight);
        segment->setMaximumHeight(kHeight);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment, 1);
        m_segments.push_back(segment);
        m_labels.push_back(label);
    }
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
    restyle();
}

void PaySwitch::setSelected(PaymentMode mode) {
    // Re-selecting the current mode neither restarts the animation nor restyles.
    if (mode == m_selected)
        return;
    m_selected = mode;
    // Starting from m_position rather than the old index lets a change that interrupts a slide
    // carry on from where the fill is drawn.
    m_animation->stop();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(qreal(indexOf(mode)));
    m_animation->start();
    restyle();
}

TapTarget* PaySwitch::segment(PaymentMode mode) const {
    return m_segments[size_t(indexOf(mode))];
}

void PaySwitch::restyle() {
    const int chosen = indexOf(m_selected);
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const bool on = int(i) == chosen;
        m_segments[i]->setSelected(on);
        m_labels[i]->setStyle(AppTheme::body(on ? QColor(Qt::white) : AppTheme::muted, 13.5, 700));
    }
}

QSize PaySwitch::sizeHint() const {
    return {320, kHeight};
}

void PaySwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::fill(AppTheme::soft));
    p.drawRoundedRect(QRectF(rect()), kHeight / 2.0, kHeight / 2.0);
    // Example: a 320 px wide switch with 4 segments gives (320 - 6) / 4 = 78.5 px each, and
    // m_position 1.0 puts the fill at x = 3 + 78.5 = 81.5.
    const qreal segment = qreal(width() - 2 * kInset) / qreal(m_segments.size());
    const QRectF fill(kInset + m_position * segment, kInset, segment, height() - 2 * kInset);
    p.setBrush(AppTheme::selection());
    p.drawRoundedRect(fill, fill.height() / 2.0, fill.height() / 2.0);
}
