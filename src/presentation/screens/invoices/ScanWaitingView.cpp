/*
 * Builds the waiting column once and lets the screen change only its contents. The constructor
 * stacks the spinner, a hidden icon, the title, the grey body and an empty action layout between
 * two stretches. set rewrites both texts and shows either the icon or the spinner, never both;
 * addAction appends controls to the action layout in call order.
 */
#include "presentation/screens/invoices/ScanWaitingView.h"

#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

ScanWaitingView::ScanWaitingView(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(0);
    // Stretch 1 above and 2 below put the group a third of the way down the free space rather than
    // at its centre.
    column->addStretch(1);
    m_spinner = new ProgressRing(40, AppTheme::brand);
    m_spinner->setObjectName(QStringLiteral("waitingSpinner"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("waitingIcon"));
    m_icon->setFixedSize(48, 48);
    // The spinner shows by default; the icon appears only once set is given a glyph.
    m_icon->hide();
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_title = new PlainLabel({}, AppTheme::display(AppTheme::ink, 20));
    m_title->setObjectName(QStringLiteral("waitingTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(8);
    m_body = new PlainLabel({}, AppTheme::body(AppTheme::muted, 14, 500));
    m_body->setObjectName(QStringLiteral("waitingBody"));
    m_body->setAlignment(Qt::AlignHCenter);
    m_body->setWordWrap(true);
    column->addWidget(m_body);
    column->addSpacing(20);
    m_actions = new QVBoxLayout;
    m_actions->setSpacing(8);
    column->addLayout(m_actions);
    column->addStretch(2);
}

void ScanWaitingView::set(const QString& title, const QString& body, std::optional<Glyph> icon) {
    m_title->setText(title);
    m_body->setText(body);
    // The pixmap is rendered only when the glyph differs from the last one, so repeated calls with
    // the same icon skip the render; after a call without an icon m_glyph is empty, so the next
    // icon is rendered again.
    if (icon && icon != m_glyph)
        m_icon->setPixmap(AppIcons::pixmap(*icon, AppTheme::text(AppTheme::muted), 48, 2.0));
    m_glyph = icon;
    // Exactly one of icon and spinner is visible after each call.
    m_icon->setVisible(icon.has_value());
    m_spinner->setVisible(!icon);
}

void ScanWaitingView::addAction(QWidget* action) {
    m_actions->addWidget(action, 0, Qt::AlignHCenter);
}

QString ScanWaitingView::title() const {
    return m_title->text();
}

QString ScanWaitingView::body() const {
    return m_body->text();
}

bool ScanWaitingView::isSpinning() const {
    // isHidden rather than isVisible, so the answer holds even while the view itself is not yet
    // shown.
    return !m_spinner->isHidden();
}
