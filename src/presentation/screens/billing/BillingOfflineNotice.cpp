#include "presentation/screens/billing/BillingOfflineNotice.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The 60 × 60 orange-tinted tile with the 28 px icon.
QWidget* iconTile(Glyph glyph) {
    auto* tile = new CardSurface;
    tile->setObjectName(QStringLiteral("noticeIcon"));
    tile->setColors(AppTheme::warningTint, Qt::transparent);
    tile->setRadius(18);
    tile->setFixedSize(60, 60);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::warning, 28, tile->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    return tile;
}

} // namespace

BillingOfflineNotice::BillingOfflineNotice(std::function<void()> onRetry, bool offline,
                                           std::optional<QString> message, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("billingOfflineNotice"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(28, 28, 28, 28);

    auto* box = new CardSurface;
    m_box = box;
    box->setObjectName(QStringLiteral("noticeBox"));
    box->setRadius(22);
    box->setMaximumWidth(420);
    box->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(24, 28, 24, 24);
    inner->setSpacing(0);
    inner->addWidget(iconTile(offline ? Glyph::CloudOff : Glyph::SyncProblem), 0, Qt::AlignHCenter);
    inner->addSpacing(18);

    m_title = new PlainLabel(offline ? QStringLiteral("Billing needs internet")
                                     : QStringLiteral("Couldn't reach Quillora"),
                             AppTheme::display(AppTheme::ink, 19));
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    inner->addWidget(m_title);
    inner->addSpacing(8);

    const QString text =
        offline
            ? QStringLiteral("Bills are numbered and checked on the server, so they can only be made online. "
                             "Inventory keeps working offline.")
            : (message && !message->trimmed().isEmpty() ? *message
                                                        : QStringLiteral("Please try again in a moment."));
    m_text = new PlainLabel(text, AppTheme::body(AppTheme::muted, 14));
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    inner->addWidget(m_text);
    inner->addSpacing(22);

    m_retry = new PrimaryButton(QStringLiteral("Try again"), std::move(onRetry), Glyph::Refresh, true);
    m_retry->setObjectName(QStringLiteral("tryAgainButton"));
    inner->addWidget(m_retry);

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
    m_box->setFixedHeight(m_box->heightForWidth(width));
}
