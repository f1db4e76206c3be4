/*
 * Lays out one settings group. A muted, capitalised label with widened letter spacing sits above a
 * card surface whose column holds the given rows in order. The rows are reparented into the card,
 * while the section keeps their list for rows().
 */
#include "presentation/screens/profile/SettingsSection.h"

#include "presentation/screens/profile/SettingsRow.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString& title, const QList<SettingsRow*>& rows, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_label(new PlainLabel(title.toUpper(), AppTheme::body(AppTheme::muted, 12, 700)))
    , m_rows(rows) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QFont font = AppTheme::bodyFont(12, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    m_label->setFont(font);
    m_label->setContentsMargins(6, 0, 0, 0);
    m_label->setAccessibleName(title);
    layout->addWidget(m_label);

    auto* card = new CardSurface;
    card->setObjectName(QStringLiteral("sectionCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // No divider goes before the first row, so n rows get n − 1 dividers.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: palette(mid); border: none; margin-left: 66px;"));
            column->addWidget(divider);
        }
        column->addWidget(rows.at(i));
    }
    layout->addWidget(card);
}
