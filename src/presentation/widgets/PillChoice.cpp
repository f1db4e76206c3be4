/*
 * Draws one pill-shaped choice whose colours blend from the unselected to the selected look by a
 * value from 0 to 1 that an animation drives. The Face widget sizes and paints the pill and reads
 * all its data from its owner. The TapTarget around the Face takes the taps and holds the checked
 * state. The caller owns the selection: setSelected records it, checks the target and animates the
 * blend, and a toggle from a tap that disagrees is set back. A wrapping label makes both Face and
 * target size by height-for-width.
 */
#include "presentation/widgets/PillChoice.h"

#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// kPadX pads both sides of the label, so a pill is labelLeft() + text width + kPadX wide.
constexpr int kPadX = 14;
constexpr int kPadY = 9;
constexpr int kIcon = 16;
constexpr int kIconGap = 6;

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
        // With an icon, labelLeft() is 14 + 16 + 6 = 36, so a label 50 px wide gives a pill 100 px
        // wide.
        const int width = labelLeft() + fm.horizontalAdvance(m_owner->m_label) + kPadX;
        // A font 16 px tall gives 16 + 9 * 2 = 34, so the default minHeight of 40 wins.
        return {width, std::max(m_owner->m_metrics.minHeight, fm.height() + kPadY * 2)};
    }
    QSize minimumSizeHint() const override {
        if (!m_owner->m_metrics.wrapLabel)
            return sizeHint();
        // Narrow enough for the longest word; the label wraps between words.
        const QFontMetrics fm(labelFont());
        int longest = 0;
        // Skipping empty parts keeps doubled spaces from counting as words; the narrowest width
        // still fits the longest word on one line.
        for (const QString& word : m_owner->m_label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(word));
        return {labelLeft() + longest + kPadX, sizeHint().height()};
    }
    bool hasHeightForWidth() const override { return m_owner->m_metrics.wrapLabel; }
    int heightForWidth(int width) const override {
        if (!m_owner->m_metrics.wrapLabel)
            return sizeHint().height();
        const QFontMetrics fm(labelFont());
        // The text width is held at 1 or more for a very narrow offer, and the tall rectangle
        // keeps the measured height from being cut short.
        const QRect text = fm.boundingRect(QRect(0, 0, std::max(1, width - labelLeft() - kPadX), 10000),
                                           Qt::TextWordWrap, m_owner->m_label);
        return std::max(m_owner->m_metrics.minHeight, text.height() + kPadY * 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Each colour below is mixed by this value, from the unselected look at 0 to the selected
        // look at 1.
        const qreal t = m_owner->m_selection;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px border inside the widget, so its edges are not
        // clipped.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor selected = AppTheme::selection();
        p.setPen(QPen(AppTheme::mix(AppTheme::fill(AppTheme::line), selected, t), 1));
        p.setBrush(AppTheme::mix(AppTheme::fill(Qt::white), selected, t));
        const int radius = m_owner->m_metrics.radius;
        p.drawRoundedRect(r, radius, radius);
        const QColor text = AppTheme::mix(AppTheme::text(AppTheme::ink), Qt::white, t);
        if (m_owner->m_icon) {
            const QColor iconColor = AppTheme::mix(AppTheme::text(AppTheme::muted), Qt::white, t);
            // The icon sits at the left padding, centred vertically.
            p.drawPixmap(kPadX, (height() - kIcon) / 2,
                         AppIcons::pixmap(*m_owner->m_icon, iconColor, kIcon, devicePixelRatioF()));
        }
        const int x = labelLeft();
        p.setFont(labelFont());
        p.setPen(text);
        const int flags =
            Qt::AlignVCenter | Qt::AlignLeft | (m_owner->m_metrics.wrapLabel ? Qt::TextWordWrap : 0);
        p.drawText(QRect(x, 0, width() - x - kPadX + 1, height()), flags, m_owner->m_label);
    }

private:
    // Sizing and painting both start the label here, so the measured and drawn widths agree.
    int labelLeft() const { return kPadX + (m_owner->m_icon ? kIcon + kIconGap : 0); }

    PillChoice* m_owner;
};

PillChoice::PillChoice(const QString& label, bool selected, std::function<void()> onTap,
                       std::optional<Glyph> icon, PillMetrics metrics, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_metrics(metrics)
    , m_selected(selected)
    , m_selection(selected ? 1.0 : 0.0)
    , m_face(new Face(this))
    , m_target(new TapTarget(label, std::move(onTap), m_face, false, selected, Qt::AlignCenter))
    , m_animation(new QVariantAnimation(this)) {
    m_target->setObjectName(QStringLiteral("pillTarget"));
    m_target->setHighlightRadius(m_metrics.radius);
    if (m_metrics.wrapLabel) {
        // Narrower than its one line and taller by the wrapped lines: the button may shrink and grow.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        m_face->setSizePolicy(policy);
        m_target->setSizePolicy(policy);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A wrapping pill is as tall as its lines, however much height its row offers.
    layout->addWidget(m_target, 0, m_metrics.wrapLabel ? Qt::AlignVCenter : Qt::Alignment());
    m_animation->setDuration(150);
    // Each animation step stores the blend and repaints only the face.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_selection = value.toReal();
        m_face->update();
    });
    // The caller decides the selection: a tap must not flip the look before it says so.
    connect(m_target, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked != m_selected)
            m_target->setChecked(m_selected);
    });
}

void PillChoice::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    // m_selected changes before setChecked, so the toggled handler sees the value it is given and
    // does not set it back.
    m_selected = selected;
    m_target->setChecked(selected);
    // Starting from the current blend lets a change made mid-animation turn back from where the
    // look stands, with no jump.
    m_animation->stop();
    m_animation->setStartValue(m_selection);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QSize PillChoice::sizeHint() const {
    // The layout has no margins, so the pill wants just its target's size.
    return m_target->sizeHint();
}
