#include "presentation/screens/profile/ProfileMessages.h"

#include "presentation/widgets/MessageBars.h"

// Looks up the window's message bars only when a context is given, and drops the text without a
// trace when there are none.
void showProfileMessage(const QWidget* context, const QString& text, bool replaceCurrent,
                        std::chrono::milliseconds duration) {
    MessageBars* bars = context ? MessageBars::of(context) : nullptr;
    if (!bars)
        return;
    if (replaceCurrent)
        bars->hideCurrent();
    bars->show(text, duration);
}
