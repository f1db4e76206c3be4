/*
 * Builds one row: an icon, a wrapped title and text, and a "Try again" button that calls the retry
 * callback. The row starts hidden. showFailure fills in the icon and the words for an offline or
 * other failure from the look and then shows the row. dismiss gives the keyboard focus back to the
 * list before hiding. listKeepsItInSight reads the ListFooter state of the scroll area two parents
 * up.
 */
#include "presentation/screens/billing/LaterPageNotice.h"

#include "presentation/widgets/ListFooter.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 24;
// The top and bottom padding. setInset reuses it, so changing the sides keeps the vertical
// padding.
constexpr int kPadY = 12;

} // namespace

LaterPageNotice::LaterPageNotice(OfflineNoticeLook look, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_icon(new QLabel)
    , m_title(new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 700)))
    , m_text(new PlainLabel({}, AppTheme::body(AppTheme::muted, 13)))
    , m_retry(new SecondaryButton(QStringLiteral("Try again"), std::move(onRetry), Glyph::Refresh)) {
    setObjectName(QStringLiteral("laterPageNotice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, kPadY, 4, kPadY);
    row->setSpacing(12);
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    m_retry->setObjectName(QStringLiteral("tryAgainButton"));
    m_retry->setMinimumHeight(44);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    // Stays hidden until showFailure.
    hide();
}

void LaterPageNotice::setInset(int px) {
    // Only the left and right margins change. layout() is the row made in the constructor.
    layout()->setContentsMargins(px, kPadY, px, kPadY);
}

void LaterPageNotice::showFailure(bool offline, const std::optional<QString>& message) {
    // CloudOff when offline, SyncProblem otherwise. Both are drawn at the widget's device pixel
    // ratio.
    m_icon->setPixmap(AppIcons::pixmap(offline ? Glyph::CloudOff : Glyph::SyncProblem, AppTheme::warning,
                                       kIconSize, devicePixelRatioF()));
    m_title->setText(m_look.title(offline));
    m_text->setText(m_look.text(offline, message));
    // A list that stands at the end of its rows moves on to show it (ListFooter).
    show();
}

bool LaterPageNotice::dismiss(QAbstractItemView& list) {
    // The focus is inside the notice, typically on "Try again", only when the user reached it by
    // keyboard or tap.
    const bool keyboard = isAncestorOf(QApplication::focusWidget());
    // Before it hides: Qt would hand the focus on past the list.
    if (keyboard)
        list.setFocus(Qt::OtherFocusReason);
    hide();
    return keyboard;
}

bool LaterPageNotice::listKeepsItInSight() const {
    // Expects the viewport as its parent and the scroll area above it. Any other nesting gives
    // false.
    const QWidget* viewport = parentWidget();
    const auto* list =
        viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return !isHidden() && list && ListFooter::isAdjusting(*list);
}
