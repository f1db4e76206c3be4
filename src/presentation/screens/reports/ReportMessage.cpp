/*
 * Lays a report message out in one centred column, top to bottom: the icon, the word-wrapped
 * title, the body text and, optionally, an action button.
 */
#include "presentation/screens/reports/ReportMessage.h"

#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

ReportMessage::ReportMessage(Glyph icon, const QString& title, const QString& text,
                             const QString& actionLabel, std::function<void()> onAction, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 32, 16, 32);
    column->setSpacing(8);
    auto* picture = new QLabel;
    // The pixmap is rendered at the device pixel ratio the widget has when it is built, so it
    // stays sharp on high-density screens.
    picture->setPixmap(AppIcons::pixmap(icon, AppTheme::text(AppTheme::muted), 36, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignHCenter);
    column->addWidget(picture);
    auto* heading = new PlainLabel(title, AppTheme::body(AppTheme::ink, 16, 700));
    heading->setObjectName(QStringLiteral("messageTitle"));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* body = new PlainLabel(text, AppTheme::body(AppTheme::muted, 13.5, 500));
    body->setObjectName(QStringLiteral("messageText"));
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    // Without a label no button is made and onAction is never stored. With a button, the extra 6
    // px adds to the column's 8 px spacing above it.
    if (!actionLabel.isEmpty()) {
        column->addSpacing(6);
        auto* button = new SecondaryButton(actionLabel, std::move(onAction), Glyph::Refresh);
        button->setObjectName(QStringLiteral("messageAction"));
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
}
