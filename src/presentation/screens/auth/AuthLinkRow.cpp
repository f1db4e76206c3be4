/*
 * Builds a centred row of an optional muted lead-in label followed by a text-style link button,
 * and pressing the link calls the given callback. The lead's style is set once it is built and
 * again after each palette change.
 */
#include "presentation/screens/auth/AuthLinkRow.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

AuthLinkRow::AuthLinkRow(const QString& lead, const QString& link, std::function<void()> onPressed,
                         QWidget* parent)
    : QWidget(parent)
    , m_link(new QPushButton(link, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // With an empty lead no label is made and m_lead stays null, which restyle checks before using
    // it.
    if (!lead.isEmpty()) {
        m_lead = new PlainLabel(lead, {}, this);
        row->addWidget(m_lead);
        restyle();
    }
    m_link->setProperty("kind", QStringLiteral("text"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setStyleSheet(QStringLiteral("padding: 6px 6px;"));
    // The callback is moved into the lambda, and an empty function makes a press do nothing.
    connect(m_link, &QPushButton::clicked, this, [fn = std::move(onPressed)] {
        if (fn)
            fn();
    });
    row->addWidget(m_link);
    row->addStretch(1);
}

void AuthLinkRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch arrives as a palette change, so the lead picks up the new muted colour here.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AuthLinkRow::restyle() {
    // The line stands on the page background, which is dark in the dark theme.
    if (m_lead)
        m_lead->setStyle(AppTheme::body(AppTheme::muted, 14, 500));
}
