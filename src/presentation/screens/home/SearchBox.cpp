/*
 * Builds a rounded card holding a muted search icon and the prompt text. The whole card takes taps
 * through the callback handed to CardSurface, and it holds no text entry widget.
 */
#include "presentation/screens/home/SearchBox.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>

SearchBox::SearchBox(std::function<void()> onTap, QWidget* parent)
    : CardSurface(std::move(onTap), parent) {
    const QString text = QStringLiteral("Search or add medicine");
    setObjectName(QStringLiteral("searchBox"));
    setAccessibleName(text);
    setRadius(14);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 16, 0);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(
        AppIcons::pixmap(Glyph::Search, AppTheme::text(AppTheme::muted), 20, devicePixelRatioF()));
    row->addWidget(icon);
    auto* label = new PlainLabel(text, AppTheme::body(AppTheme::muted, 14, 600));
    label->setElided(true);
    // The label takes all spare width with stretch 1 and is elided, so a narrow row shortens the
    // prompt instead of widening the box.
    row->addWidget(label, 1);
    setMinimumHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
