/*
 * Builds the start-up error window as a window of its own: a heading row with an error icon and
 * the title, the cause as wrapped, selectable text, a fixed hint and a Close button. Both the
 * button and the window's close box end in closeEvent, which emits `closed` at most once for the
 * window, kept so by m_closed.
 */
#include "app/StartupErrorWindow.h"

#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Qt::Window makes this widget a top-level window even when a parent is given.
StartupErrorWindow::StartupErrorWindow(const QString& cause, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_cause(cause) {
    setObjectName(QStringLiteral("startupErrorWindow"));
    setWindowTitle(QStringLiteral("Quillora could not start"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 24);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(Glyph::ErrorOutline, AppTheme::danger, 28, devicePixelRatioF()));
    icon->setFixedSize(28, 28);
    top->addWidget(icon);
    top->addWidget(new PlainLabel(QStringLiteral("Quillora could not start"),
                                  AppTheme::display(AppTheme::ink, 20), this),
                   1);
    column->addLayout(top);
    auto* text = new PlainLabel(cause, AppTheme::body(AppTheme::ink, 14, 500), this);
    text->setObjectName(QStringLiteral("startupErrorCause"));
    text->setWordWrap(true);
    // The cause can be selected with the mouse so the user can copy it, for instance the path it
    // names.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    auto* hint =
        new PlainLabel(QStringLiteral("Nothing was changed. Fix the cause above and open Quillora again."),
                       AppTheme::body(AppTheme::muted, 13, 500), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(6);
    auto* close = new PrimaryButton(QStringLiteral("Close"), [this] { QWidget::close(); });
    close->setObjectName(QStringLiteral("startupErrorClose"));
    column->addWidget(close, 0, Qt::AlignRight);
    setMinimumWidth(440);
    // It opens 480 wide, with the height the layout asks for.
    resize(480, sizeHint().height());
}

void StartupErrorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // QWidget::closeEvent has already accepted the event; the flag keeps a second close event from
    // emitting `closed` again.
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT closed();
}
