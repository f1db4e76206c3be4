/*
 * Asks for a one-to-five star rating and an optional message, and returns both through a
 * coroutine. body() builds and names the widgets. The constructor finds them by those names, wires
 * each star's tap to setRating and gives Send a handler that closes only once a rating is set.
 * setRating redraws all five stars and enables Send. ask maps a two-item answer to a Result.
 */
#include "presentation/screens/profile/FeedbackDialog.h"

#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStarCount = 5;
const QColor kStarColour = QColor::fromRgb(0xF5, 0xA6, 0x23);

QWidget* body() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* question = new PlainLabel(QStringLiteral("How is Quillora working for you?"));
    question->setFont(AppTheme::bodyFont(15, 600));
    question->setWordWrap(true);
    column->addWidget(question);

    // The outer stretches centre the stars, and zero spacing makes the tap targets touch.
    auto* stars = new QHBoxLayout;
    stars->setSpacing(0);
    stars->addStretch(1);
    for (int i = 1; i <= kStarCount; ++i) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("starIcon%1").arg(i));
        icon->setFixedSize(34, 34);
        // Each target's text gives its star count, in the singular for the first star.
        auto* target = new TapTarget(i == 1 ? QStringLiteral("1 star") : QStringLiteral("%1 stars").arg(i),
                                     {}, icon, false, false);
        target->setObjectName(QStringLiteral("star%1").arg(i));
        stars->addWidget(target);
    }
    stars->addStretch(1);
    column->addLayout(stars);

    auto* message = new QPlainTextEdit;
    message->setObjectName(QStringLiteral("feedbackMessage"));
    message->setPlaceholderText(QStringLiteral("Tell us what you like or what we can improve"));
    // Tab moves focus out of the message instead of typing a tab character.
    message->setTabChangesFocus(true);
    const int line = QFontMetrics(message->font()).lineSpacing();
    // The box holds three to four lines plus 20 pixels. Example: a line spacing of 18 gives 74 to
    // 92 pixels.
    message->setMinimumHeight(line * 3 + 20);
    message->setMaximumHeight(line * 4 + 20);
    column->addWidget(message);

    auto* note = new PlainLabel(QStringLiteral("Opens WhatsApp to send this to our support team."));
    note->setFont(AppTheme::bodyFont(12, 500));
    note->setWordWrap(true);
    QPalette muted = note->palette();
    // The placeholder colour gives the note a muted look.
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    note->setPalette(muted);
    column->addWidget(note);
    return box;
}

} // namespace

FeedbackDialog::FeedbackDialog(QWidget* parent)
    : DialogCard(QStringLiteral("Send feedback"), body(), parent)
    , m_message(findChild<QPlainTextEdit*>(QStringLiteral("feedbackMessage"))) {
    setObjectName(QStringLiteral("feedbackDialog"));
    // Stars count from 1, while m_stars and m_starIcons hold star i at index i − 1.
    for (int i = 1; i <= kStarCount; ++i) {
        auto* target = findChild<TapTarget*>(QStringLiteral("star%1").arg(i));
        // i is captured by value, so each target sets its own count.
        target->setOnTap([this, i] { setRating(i); });
        m_stars << target;
        m_starIcons << findChild<QLabel*>(QStringLiteral("starIcon%1").arg(i));
    }
    addButton(QStringLiteral("Cancel"), QVariant());
    m_send = addButton(QStringLiteral("Send"), QVariant());
    m_send->setObjectName(QStringLiteral("feedbackSend"));
    disconnect(m_send, &QPushButton::clicked, nullptr, nullptr);
    connect(m_send, &QPushButton::clicked, this, [this] {
        // Only a positive rating closes the dialog. The message is trimmed and may be empty.
        if (m_rating > 0)
            finish(QVariantList{m_message->toPlainText().trimmed(), m_rating});
    });
    setMinimumWidth(380);
    // This draws five outlined stars and disables Send. It must come after m_send is assigned,
    // because setRating uses it.
    setRating(0);
}

void FeedbackDialog::setRating(int rating) {
    // The rating is bounded to 0–5. Example: a rating of 3 fills stars 1 to 3 and leaves 4 and 5
    // outlined.
    m_rating = qBound(0, rating, kStarCount);
    for (int i = 1; i <= kStarCount; ++i) {
        const bool filled = m_rating >= i;
        m_starIcons.at(i - 1)->setPixmap(
            AppIcons::pixmap(filled ? Glyph::Star : Glyph::StarBorder,
                             filled ? kStarColour : AppTheme::text(AppTheme::muted), 32, 2.0));
        m_stars.at(i - 1)->setSelected(filled);
    }
    m_send->setEnabled(m_rating > 0);
}

QCoro::Task<std::optional<FeedbackDialog::Result>> FeedbackDialog::ask(QWidget* context) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    QCoro::Task<std::optional<QVariantList>> shown =
        nav->open<QVariantList>({new FeedbackDialog, RouteKind::Dialog, 460});
    const std::optional<QVariantList> answer = co_await std::move(shown);
    const QVariantList values = answer.value_or(QVariantList());
    // Cancel, Escape or no answer leaves an empty list, which gives nullopt.
    if (values.size() != 2)
        co_return std::nullopt;
    co_return Result{values.at(0).toString(), values.at(1).toInt()};
}
