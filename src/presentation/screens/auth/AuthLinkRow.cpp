#include "presentation/screens/auth/AuthLinkRow.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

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
    if (!lead.isEmpty()) {
        auto* label =
            new PlainLabel(lead, AppTheme::body(AppTheme::onPage(AppTheme::muted, this), 14, 500), this);
        row->addWidget(label);
    }
    m_link->setProperty("kind", QStringLiteral("text"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setStyleSheet(QStringLiteral("padding: 6px 6px;"));
    connect(m_link, &QPushButton::clicked, this, [fn = std::move(onPressed)] {
        if (fn)
            fn();
    });
    row->addWidget(m_link);
    row->addStretch(1);
}
