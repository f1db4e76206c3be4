/*
 * Shows a signed paise balance: colorOf picks the colour from the sign and the theme, and the
 * constructor builds either the large two-line form or the small one-line form.
 */
#include "presentation/screens/accounts/BalanceLabel.h"

#include "core/Inr.h"
#include "domain/BalanceText.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

namespace {

// Zero counts as settled; otherwise the sign alone decides the direction.
QString balanceSide(qint64 paise) {
    if (paise == 0)
        return QStringLiteral("Settled");
    return paise > 0 ? QStringLiteral("To collect from them") : QStringLiteral("To pay them");
}

} // namespace

QColor BalanceLabel::colorOf(qint64 paise) {
    if (paise == 0)
        return AppTheme::muted;
    // The deep orange and red of the light theme are too dark on the dark one's surfaces.
    if (AppTheme::isDark(nullptr))
        return paise > 0 ? AppTheme::warning : AppTheme::danger;
    return paise > 0 ? QColor(0x9A, 0x5A, 0x0B) : QColor(0xB4, 0x26, 0x2B);
}

BalanceLabel::BalanceLabel(qint64 paise, bool large, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("balanceLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor color = colorOf(paise);
    if (large) {
        QString amount = Inr::format(paise);
        // A negative balance loses its minus sign, so -50000 and 50000 paise show the same figures
        // and only the words and their colour tell them apart.
        if (amount.startsWith(QLatin1Char('-')))
            amount.remove(0, 1);
        m_amount = new PlainLabel(amount, AppTheme::display(AppTheme::ink, 26));
        m_amount->setObjectName(QStringLiteral("balanceAmount"));
        m_words = new PlainLabel(balanceSide(paise), AppTheme::body(color, 13, 700));
        layout->addWidget(m_amount, 0, Qt::AlignLeft);
        layout->addWidget(m_words, 0, Qt::AlignLeft);
    } else {
        // The small form uses the heavier weight 800 and leaves m_amount null.
        m_words = new PlainLabel(BalanceText::of(paise), AppTheme::body(color, 13, 800));
        m_words->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(m_words);
    }
    m_words->setObjectName(QStringLiteral("balanceWords"));
}
