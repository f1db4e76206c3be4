/*
 * Builds the photo-change bottom sheet from one or two tappable rows and waits for the user's
 * choice. Each row made by entry pops the sheet off its navigator with its Choice as the route
 * result. ask awaits BottomSheet::open, which hands that result back, so ask can only complete
 * with a Choice that a row actually offered.
 */
#include "presentation/screens/profile/PhotoSheet.h"

#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lays out a glyph and a bold label in a padded row and wraps the row in a TapTarget named after
// the text. An invalid colour keeps the muted icon tint and leaves the label's palette alone; a
// valid one, such as the danger red, tints both. The target comes back without a parent, and the
// caller's layout takes it.
TapTarget* entry(QWidget* sheet, Glyph glyph, const QString& text, const QColor& colour,
                 PhotoSheet::Choice choice, const QString& name) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(16);
    auto* icon = new QLabel;
    icon->setPixmap(
        AppIcons::pixmap(glyph, AppTheme::text(colour.isValid() ? colour : AppTheme::muted), 22, 2.0));
    layout->addWidget(icon);
    auto* label = new PlainLabel(text);
    label->setFont(AppTheme::bodyFont(15, 600));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    layout->addWidget(label, 1);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The tap handler captures the sheet, which is the widget given to BottomSheet::open, so the
    // pop ends that route with this row's choice; when the sheet is on no navigator, a tap does
    // nothing.
    auto* target = new TapTarget(
        text,
        [sheet, choice] {
            if (Navigator* nav = Navigator::of(sheet))
                nav->popRoute(sheet, QVariant::fromValue(choice));
        },
        row, false, std::nullopt, Qt::Alignment());
    target->setObjectName(name);
    target->setMinimumHeight(54);
    return target;
}

} // namespace

QCoro::Task<std::optional<PhotoSheet::Choice>> PhotoSheet::ask(QWidget* context, bool hasPhoto) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("photoSheet"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(0);
    layout->addWidget(entry(sheet, Glyph::PhotoLibrary, QStringLiteral("Choose a picture"), QColor(),
                            Choice::Choose, QStringLiteral("choosePhoto")));
    // The remove row is built only when hasPhoto is set, so Remove can only come back for a user
    // who has a photo.
    if (hasPhoto)
        layout->addWidget(entry(sheet, Glyph::Delete, QStringLiteral("Remove photo"), AppTheme::danger,
                                Choice::Remove, QStringLiteral("removePhoto")));
    const std::optional<Choice> choice = co_await BottomSheet::open<Choice>(context, sheet);
    co_return choice;
}
