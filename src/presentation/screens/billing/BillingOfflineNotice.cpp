/*
 * Builds the full-page notice shown when a server read fails. An OfflineNoticeLook supplies the
 * wording and shape, the constructor stacks icon, title, text and "Try again" in a box centred on
 * a scrollable page, and resizeEvent keeps that box fitted to the viewport. replaceNotice swaps
 * such a notice into a screen's QStackedWidget, removing and renaming the previous one first so
 * only the newest carries the name.
 */
#include "presentation/screens/billing/BillingOfflineNotice.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The orange icon, on a 60 × 60 orange-tinted tile when asked.
QWidget* noticeIcon(Glyph glyph, int size, bool tiled) {
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    // Untiled, the bare label carries the "noticeIcon" name; tiled, the name goes on the tile
    // instead, so a lookup by that name finds the outermost piece either way.
    if (!tiled) {
        icon->setObjectName(QStringLiteral("noticeIcon"));
        icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::warning, size, icon->devicePixelRatioF()));
        return icon;
    }
    auto* tile = new CardSurface;
    tile->setObjectName(QStringLiteral("noticeIcon"));
    tile->setColors(AppTheme::warningTint, Qt::transparent);
    tile->setRadius(18);
    tile->setFixedSize(60, 60);
    // The tile's pixel ratio is used here because the label only becomes part of the tile in the
    // layout below.
    icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::warning, size, tile->devicePixelRatioF()));
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    return tile;
}

} // namespace

OfflineNoticeLook OfflineNoticeLook::billing() {
    OfflineNoticeLook look;
    look.offlineTitle = QStringLiteral("Billing needs internet");
    look.offlineText =
        QStringLiteral("Bills are numbered and checked on the server, so they can only be made online. "
                       "Inventory keeps working offline.");
    look.objectName = QStringLiteral("billingOfflineNotice");
    return look;
}

QString OfflineNoticeLook::title(bool offline) const {
    // Only the offline wording varies by look; any other failure gets the same fixed title.
    return offline ? offlineTitle : QStringLiteral("Couldn't reach Quillora");
}

QString OfflineNoticeLook::text(bool offline, const std::optional<QString>& message) const {
    if (offline)
        return offlineText;
    // A message that is blank after trimming counts as none and gets the general sentence.
    return message && !message->trimmed().isEmpty() ? *message
                                                    : QStringLiteral("Please try again in a moment.");
}

BillingOfflineNotice::BillingOfflineNotice(std::function<void()> onRetry, bool offline,
                                           std::optional<QString> message, QWidget* parent)
    : BillingOfflineNotice(OfflineNoticeLook::billing(), std::move(onRetry), offline, std::move(message),
                           parent) {}

BillingOfflineNotice::BillingOfflineNotice(const OfflineNoticeLook& look, std::function<void()> onRetry,
                                           bool offline, std::optional<QString> message, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(look.objectName);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(28, 28, 28, 28);

    QWidget* box = nullptr;
    if (look.boxed) {
        auto* card = new CardSurface;
        card->setRadius(22);
        // The card is made to take mouse events because it holds the retry button.
        card->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        box = card;
    } else {
        box = new QWidget;
    }
    m_box = box;
    box->setObjectName(QStringLiteral("noticeBox"));
    // This cap matches the upper bound of the clamp in resizeEvent.
    box->setMaximumWidth(420);
    auto* inner = new QVBoxLayout(box);
    if (look.boxed)
        inner->setContentsMargins(24, 28, 24, 24);
    else
        inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    // The glyph follows the kind of failure: a crossed-out cloud when no answer came, a
    // sync-problem sign otherwise.
    inner->addWidget(noticeIcon(offline ? Glyph::CloudOff : Glyph::SyncProblem, look.iconSize, look.iconTile),
                     0, Qt::AlignHCenter);
    inner->addSpacing(18);

    m_title = new PlainLabel(look.title(offline), AppTheme::display(AppTheme::ink, 19));
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    inner->addWidget(m_title);
    inner->addSpacing(8);

    m_text = new PlainLabel(look.text(offline, message), AppTheme::body(AppTheme::muted, 14));
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    inner->addWidget(m_text);
    inner->addSpacing(22);

    m_retry = new PrimaryButton(QStringLiteral("Try again"), std::move(onRetry), Glyph::Refresh, true);
    m_retry->setObjectName(QStringLiteral("tryAgainButton"));
    inner->addWidget(m_retry);

    // Equal stretches above and below keep the box vertically centred when the page is taller than
    // it.
    outer->addStretch(1);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setWidget(page);
}

void BillingOfflineNotice::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The box is as wide as the page allows (at most 420) and as tall as its wrapped text needs there.
    const int width = std::clamp(viewport()->width() - 56, 200, 420);
    m_box->setFixedWidth(width);
    // Fixing the height from heightForWidth gives the wrapped title and text exactly the lines
    // they need at that width.
    m_box->setFixedHeight(m_box->heightForWidth(width));
}

bool replaceNotice(QStackedWidget* body, QPointer<QWidget>& notice, QWidget* fresh, const QString& name) {
    // The QPointer is null if the previous notice was already deleted, in which case there is
    // nothing to take out.
    if (notice) {
        // Deleted later (its own Try again may have led here), and meanwhile no longer found by
        // its name: it is not the screen's notice any more.
        body->removeWidget(notice);
        notice->setObjectName(QString());
        notice->deleteLater();
    }
    notice = fresh;
    // Passing no fresh notice just clears the old one, and false tells the caller that no notice
    // shows.
    if (!fresh)
        return false;
    fresh->setObjectName(name);
    body->addWidget(fresh);
    body->setCurrentWidget(fresh);
    return true;
}
