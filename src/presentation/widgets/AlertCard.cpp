#include "presentation/widgets/AlertCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QColor over(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

} // namespace

AlertCard::AlertCard(Glyph icon, int count, const QString& label, const QColor& color, const QColor& tint,
                     std::function<void()> onTap, QWidget* parent)
    : CardSurface(std::move(onTap), parent)
    , m_label(label)
    , m_count(new PlainLabel(QString(), AppTheme::display(textColorFor(color), 25, {.height = 1.1}), this)) {
    QColor border = color;
    border.setAlphaF(0.28f);
    setColors(over(tint, Qt::white), over(border, Qt::white));
    const QColor text = textColorFor(color);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(AppIcons::pixmap(icon, text, 16, devicePixelRatioF()));
    row->addWidget(iconLabel);
    auto* labelText = new PlainLabel(label, AppTheme::body(text, 12.5, 700), this);
    labelText->setElided(true);
    row->addWidget(labelText, 1);
    layout->addLayout(row);
    layout->addWidget(m_count);
    setCount(count);
}

QColor AlertCard::textColorFor(const QColor& color) {
    if (color.rgba() == AppTheme::warning.rgba())
        return QColor::fromRgba(0xFF9A5400);
    if (color.rgba() == AppTheme::danger.rgba())
        return QColor::fromRgba(0xFFC0262D);
    return color;
}

void AlertCard::setLoading() {
    m_count->setText(QStringLiteral("–"));
    setAccessibleName(m_label + QStringLiteral(": loading"));
}

void AlertCard::setCount(int count) {
    m_count->setText(QString::number(count));
    setAccessibleName(m_label + QStringLiteral(": ") + QString::number(count));
}
