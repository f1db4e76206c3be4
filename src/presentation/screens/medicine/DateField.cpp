/*
 * Builds a date box as one push button with a calendar icon and the value text laid out inside it,
 * plus an optional clear button at its right end. The button only reports clicks through onPick,
 * and the clear button only calls onClear; choosing or removing the date is up to the owner, which
 * then calls setValue. setValue changes the shown text, its style, the box's accessible name and
 * whether the clear button shows.
 */
#include "presentation/screens/medicine/DateField.h"

#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DateField::DateField(const QString& label, std::function<void()> onPick, std::function<void()> onClear,
                     QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_box(new QPushButton(this))
    , m_text(new PlainLabel(QString(), {}, m_box)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new PlainLabel(label, AppTheme::body(AppTheme::muted, 12, 700), this));
    m_box->setProperty("kind", QStringLiteral("secondary"));
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setMinimumHeight(48);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(m_box);
    icon->setPixmap(AppIcons::pixmap(Glyph::CalendarToday, AppTheme::text(AppTheme::muted), 18));
    // The icon and the text let mouse events pass through, so a click anywhere on the box reaches
    // the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setElided(true);
    row->addWidget(m_text, 1);
    if (onClear) {
        // A caption "Expiry date *" gives the button label "Clear expiry date".
        const QString clearLabel =
            QStringLiteral("Clear ") + QString(label).remove(QStringLiteral(" *")).toLower();
        m_clear = new IconButton(Glyph::Close, clearLabel, std::move(onClear), AppTheme::muted, m_box);
        m_clear->setObjectName(QStringLiteral("clearDate"));
        m_clear->setFixedSize(32, 32);
        row->addWidget(m_clear);
    }
    layout->addWidget(m_box);
    layout->addStretch(1);
    // onPick is moved into the lambda; the box itself picks nothing.
    connect(m_box, &QPushButton::clicked, this, [onPick = std::move(onPick)] { onPick(); });
}

void DateField::setValue(const QString& text) {
    m_value = text;
    const bool set = !text.isEmpty();
    m_text->setText(set ? text : QStringLiteral("Not set"));
    m_text->setStyle(AppTheme::body(set ? QColor() : AppTheme::muted, 14, 600));
    // With the caption "Mfg date" and no value this reads "Mfg date: Not set".
    m_box->setAccessibleName(QString(m_label).remove(QStringLiteral(" *")) + QStringLiteral(": ") +
                             m_text->text());
    // With no date there is nothing to clear, so the clear button is hidden.
    if (m_clear)
        m_clear->setVisible(set);
}
