#include "presentation/widgets/ElidedButton.h"

#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/PlainTip.h"

#include <QKeySequence>
#include <QStyleOptionButton>
#include <QStylePainter>

ElidedButton::ElidedButton(QWidget* parent)
    : QPushButton(parent) {
    // The label gives up width before the column does.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void ElidedButton::setText(const QString& text) {
    QPushButton::setText(text);
    // Drawn as given: an "&" in it makes no keyboard shortcut.
    setShortcut(QKeySequence());
    setAccessibleName(text);
    updateTooltip();
}

int ElidedButton::labelWidth() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // What the style leaves for the label: the contents less the icon and its gap.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    const int icon = opt.icon.isNull() ? 0 : opt.iconSize.width() + 4;
    return qMax(0, contents.width() - icon);
}

QString ElidedButton::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, labelWidth());
}

QSize ElidedButton::minimumSizeHint() const {
    const QSize full = QPushButton::minimumSizeHint();
    return {qMin(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4), full.height()};
}

void ElidedButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = LiteralText::onButton(shownText());
    p.drawControl(QStyle::CE_PushButton, opt);
}

void ElidedButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    updateTooltip();
}

void ElidedButton::updateTooltip() {
    const QString tip = shownText() != text() ? plainTip(text()) : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}
