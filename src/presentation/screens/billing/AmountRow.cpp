/*
 * Builds one label and value line of a totals block. The two flags pick the font size and weight,
 * and setValue later changes only the right-hand figure.
 */
#include "presentation/screens/billing/AmountRow.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>

AmountRow::AmountRow(const QString& label, const QString& value, bool strong, bool big, QWidget* parent)
    : QWidget(parent) {
    const qreal size = big ? 20 : 13.5;
    const int weight = strong ? 800 : 600;
    TextStyle labelStyle = AppTheme::body(strong ? AppTheme::ink : AppTheme::muted, size, weight);
    // Big text gets slightly tighter letter spacing.
    if (big)
        labelStyle.font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_label = new PlainLabel(label, labelStyle);
    m_label->setObjectName(QStringLiteral("amountLabel"));
    // The value always uses the dark ink colour, even when the label is muted.
    m_value = new PlainLabel(value, labelStyle.withColor(AppTheme::ink));
    m_value->setObjectName(QStringLiteral("amountValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    // Stretch 1 on the label pushes the value to the right end.
    layout->addWidget(m_label, 1);
    layout->addWidget(m_value);
}

void AmountRow::setValue(const QString& value) {
    m_value->setText(value);
}
