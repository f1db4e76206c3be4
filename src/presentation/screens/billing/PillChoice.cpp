/*
 * Renders a rounded pill, optionally with an icon, whose colours are blended between the
 * unselected and selected look. The outer widget holds the label, icon and selection state. Face
 * paints from them and supplies the size, and a TapTarget wraps Face to take clicks and hold the
 * checked state. setSelected animates m_selection between 0 and 1, and Face repaints on each step.
 */
#include "presentation/screens/billing/PillChoice.h"

#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kRadius = 20;
constexpr int kMinHeight = 40;
constexpr int kPadX = 14;
constexpr int kPadY = 9;
constexpr int kIcon = 16;
constexpr int kIconGap = 6;

// Linear blend of the RGB channels: t = 0 gives a, t = 1 gives b, t = 0.5 the midpoint; the result
// is always opaque.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QFont labelFont() {
    return AppTheme::bodyFont(13, 700);
}

} // namespace

// The drawn pill; the TapTarget around it takes the clicks.
class PillChoice::Face : public QWidget {
public:
    explicit Face(PillChoice* owner)
        : m_owner(owner) {}

    QSize sizeHint() const override {
        const QFontMetrics fm(labelFont());
        // Example: a label 60 px wide with an icon gives 14 * 2 + 60 + 16 + 6 = 110 px. The height
        // is 40 unless the font height plus 18 is larger.
        int width = kPadX * 2 + fm.horizontalAdvance(m_owner->m_label);
        if (m_owner->m_icon)
            width += kIcon + kIconGap;
        return {width, std::max(kMinHeight, fm.height() + kPadY * 2)};
    }
    // Reporting the full hint as the minimum keeps a layout from squeezing the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal t = m_owner->m_selection;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px border inside the widget and on pixel centres.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(mix(AppTheme::line, AppTheme::navy, t), 1));
        p.setBrush(mix(Qt::white, AppTheme::navy, t));
        p.drawRoundedRect(r, kRadius, kRadius);
        const QColor text = mix(AppTheme::ink, Qt::white, t);
        int x = kPadX;
        if (m_owner->m_icon) {
            const QColor iconColor = mix(AppTheme::muted, Qt::white, t);
            p.drawPixmap(x, (height() - kIcon) / 2,
                         AppIcons::pixmap(*m_owner->m_icon, iconColor, kIcon, devicePixelRatioF()));
            x += kIcon + kIconGap;
        }
        p.setFont(labelFont());
        p.setPen(text);
        p.drawText(QRect(x, 0, width() - x - kPadX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_owner->m_label);
    }

private:
    PillChoice* m_owner;
};

PillChoice::PillChoice(const QString& label, bool selected, std::function<void()> onTap,
                       std::optional<Glyph> icon, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_selected(selected)
    , m_selection(selected ? 1.0 : 0.0)
    , m_face(new Face(this))
    , m_target(new TapTarget(label, std::move(onTap), m_face, false, selected, Qt::AlignCenter))
    , m_animation(new QVariantAnimation(this)) {
    m_target->setObjectName(QStringLiteral("pillTarget"));
    m_target->setHighlightRadius(kRadius);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_target);
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_selection = value.toReal();
        m_face->update();
    });
    // The caller decides the selection: a tap must not flip the look before it says so.
    connect(m_target, &QAbstractButton::toggled, this, [this](bool checked) {
        // setSelected updates m_selected before it calls setChecked, so its own toggle passes here
        // unchanged; only a toggle from a tap differs, and that one is undone.
        if (checked != m_selected)
            m_target->setChecked(m_selected);
    });
}

void PillChoice::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_target->setChecked(selected);
    m_animation->stop();
    // Starting from the current blend means a reversal mid-animation does not jump.
    m_animation->setStartValue(m_selection);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QSize PillChoice::sizeHint() const {
    return m_target->sizeHint();
}
