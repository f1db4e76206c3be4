/*
 * Builds the filter row as a frameless scroll area with hidden scroll bars, holding one checkable
 * pill button per filter, each paired with its own QVariantAnimation that drives paintChip from
 * plain (0) to filled (1) or back. setState is the one entry that writes the labels, accessible
 * names and checked states; it paints directly before construction ends and afterwards animates
 * only the chips whose selection flipped. A click only emits chosen, so the look changes when the
 * owner calls setState with the new selection. changeEvent repaints resting chips when the palette
 * changes.
 */
#include "presentation/screens/inventory/FilterChips.h"

#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

// The object names tests look chips up by; the empty return after the switch is reached only by a
// value outside the four enumerators.
QString objectNameOf(MedicineFilter filter) {
    switch (filter) {
    case MedicineFilter::all:
        return QStringLiteral("chip_all");
    case MedicineFilter::lowStock:
        return QStringLiteral("chip_lowStock");
    case MedicineFilter::expiring:
        return QStringLiteral("chip_expiring");
    case MedicineFilter::expired:
        return QStringLiteral("chip_expired");
    }
    return {};
}

} // namespace

// The order of m_chips must match the positional counts array in setState (all, low stock,
// expiring, expired), since setState pairs them by index.
FilterChips::FilterChips(QWidget* parent)
    : QScrollArea(parent)
    , m_chips{{{MedicineFilter::all, QStringLiteral("All"), AppTheme::navy},
               {MedicineFilter::lowStock, QStringLiteral("Low stock"), AppTheme::warning},
               {MedicineFilter::expiring, QStringLiteral("Expiring soon"), AppTheme::danger},
               {MedicineFilter::expired, QStringLiteral("Expired"), AppTheme::danger}}} {
    setObjectName(QStringLiteral("filterChips"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("filterChipRow"));
    row->setStyleSheet(QStringLiteral("#filterChipRow { background: transparent; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    // Taken by reference: the valueChanged lambda keeps &c, which stays valid because the chips
    // live in this object's std::array and each animation is a child of this object.
    for (Chip& c : m_chips) {
        c.button = new QPushButton(row);
        c.button->setObjectName(objectNameOf(c.filter));
        c.button->setCheckable(true);
        c.button->setCursor(Qt::PointingHandCursor);
        // As the kit's buttons: a click does not leave the chip focused; Tab shows the ring, which
        // follows the chip's round ends.
        c.button->setFocusPolicy(Qt::TabFocus);
        FocusRing::setShape(c.button, 18);
        c.button->setFixedHeight(36);
        c.button->setFont(AppTheme::bodyFont(13, 700));
        // The filter is copied into the lambda, and the signal fires even for the chip that is
        // already selected.
        connect(c.button, &QPushButton::clicked, this, [this, filter = c.filter] { Q_EMIT chosen(filter); });
        layout->addWidget(c.button);
        c.fill = new QVariantAnimation(this);
        c.fill->setDuration(kChangeMs);
        c.fill->setEasingCurve(QEasingCurve::InOutQuad);
        connect(c.fill, &QVariantAnimation::valueChanged, this,
                [this, &c](const QVariant& value) { paintChip(c, value.toReal()); });
    }
    layout->addStretch(1);
    setWidget(row);
    // Runs while m_shown is still false, so the first look is painted at once with zero counts and
    // no animation starts.
    setState(MedicineFilter::all, {});
    m_shown = true;
}

QVariantAnimation* FilterChips::animation(MedicineFilter filter) const {
    for (const Chip& c : m_chips) {
        if (c.filter == filter)
            return c.fill;
    }
    return nullptr;
}

QPushButton* FilterChips::chip(MedicineFilter filter) const {
    for (const Chip& c : m_chips) {
        if (c.filter == filter)
            return c.button;
    }
    return nullptr;
}

void FilterChips::setState(MedicineFilter selected, Counts counts) {
    // Index i of this array belongs to m_chips[i], so the field order here must follow the chip
    // order set in the constructor.
    const std::array<int, 4> numbers{counts.all, counts.lowStock, counts.expiring, counts.expired};
    bool resized = false;
    for (size_t i = 0; i < m_chips.size(); ++i) {
        Chip& c = m_chips[i];
        const bool on = c.filter == selected;
        const QString count = QString::number(numbers[i]);
        const QString text = c.label + QStringLiteral(" · ") + count;
        // Any change of a chip's text, not only one in width, counts: 9 turning into 8 also asks
        // for a new geometry.
        resized = resized || c.button->text() != text;
        c.button->setText(text);
        c.button->setAccessibleName(c.label + QStringLiteral(", ") + count);
        // Forces the check state back to the selection, undoing the flip a click has already made
        // until the owner chooses otherwise.
        c.button->setChecked(on);
        const bool changed = c.selected != on;
        c.selected = on;
        const qreal target = on ? 1.0 : 0.0;
        // Only the constructor's call takes this branch; later calls leave unchanged chips alone,
        // so a running animation is not restarted.
        if (!m_shown) {
            paintChip(c, target);
        } else if (changed) {
            // From wherever the look is now, so a quick second tap turns back smoothly.
            const qreal from = c.fill->state() == QAbstractAnimation::Running
                                   ? c.fill->currentValue().toReal()
                                   : 1.0 - target;
            // Stopped first so the new start and end values replace those of a run still in
            // progress; when nothing runs, a chip becoming selected goes 0 to 1 and one losing
            // selection goes 1 to 0.
            c.fill->stop();
            c.fill->setStartValue(from);
            c.fill->setEndValue(target);
            c.fill->start();
        }
    }
    // A count with other digits makes the row wider or narrower: the page may place it anew.
    if (resized)
        updateGeometry();
}

void FilterChips::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // A new theme: each chip at rest takes its look in it (a changing one reaches it as it ends).
    for (const Chip& c : m_chips) {
        // The null check skips chips whose animation does not exist yet; a running chip is left
        // alone because its next frame paints with the new palette.
        if (c.fill && c.fill->state() != QAbstractAnimation::Running)
            paintChip(c, c.selected ? 1.0 : 0.0);
    }
}

void FilterChips::paintChip(const Chip& c, qreal filled) {
    // "All" is stored as navy but painted in the theme's selection colour; the other chips keep
    // their fixed colour. Background and border both blend from the plain look toward that colour
    // by `filled`, e.g. halfway at 0.5.
    const QColor colour = c.color == AppTheme::navy ? AppTheme::selection() : c.color;
    const QColor background = AppTheme::mix(AppTheme::fill(Qt::white), colour, filled);
    // The text changes at the middle: blended, it would match the background there and vanish.
    const QColor text = filled >= 0.5 ? QColor(Qt::white) : AppTheme::text(AppTheme::ink);
    const QColor border = AppTheme::mix(AppTheme::fill(AppTheme::line), colour, filled);
    c.button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                           "border-radius: 18px; padding: 0 14px; }")
                                .arg(background.name(), text.name(), border.name()));
}

// The natural size of the row, so the page can give the chips all the width they ask for.
QSize FilterChips::sizeHint() const {
    return {widget()->sizeHint().width(), widget()->sizeHint().height()};
}

// Only 80 px wide at least: in a narrower place the scroll area cuts the row off instead of
// widening the page, at the row's own height.
QSize FilterChips::minimumSizeHint() const {
    return {80, widget()->sizeHint().height()};
}
