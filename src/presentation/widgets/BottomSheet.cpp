/*
 * Builds the two list-style sheets. A shared frame, made of a painted handle and an optional
 * heading, gets one tappable row per option. Each row closes the sheet's route with its own index.
 * Both functions hand the sheet to open<int>, so the coroutine resumes with that index, or with
 * nothing when the sheet is dismissed. The sheet passes to open, which deletes it when the context
 * has no navigator.
 */
#include "presentation/widgets/BottomSheet.h"

#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A decorative 20 px strip with a 36 by 4 pill, centred and 8 px from its top, in the text colour
// at 25 % opacity.
class SheetHandle : public QWidget {
public:
    SheetHandle() { setFixedHeight(20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.25f);
        p.setBrush(c);
        // width() / 2 - 18 centres the 36-wide pill: a 400-wide sheet draws it from x 182 to 218.
        p.drawRoundedRect(QRectF(width() / 2.0 - 18, 8, 36, 4), 2, 2);
    }
};

// The sheet's frame: the handle and the heading; rows follow.
QWidget* sheetFrame(const QString& objectName, const QString& title, QVBoxLayout** rows) {
    // Returns the sheet and, through `rows`, the layout that callers append rows to; an empty
    // title adds no heading.
    auto* sheet = new QWidget;
    sheet->setObjectName(objectName);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(8, 0, 8, 16);
    layout->setSpacing(0);
    layout->addWidget(new SheetHandle);
    if (!title.isEmpty()) {
        auto* heading = new PlainLabel(title, {});
        heading->setObjectName(QStringLiteral("sheetTitle"));
        heading->setFont(AppTheme::display(QColor(), 17).font);
        heading->setContentsMargins(16, 4, 16, 10);
        layout->addWidget(heading);
    }
    *rows = layout;
    return sheet;
}

} // namespace

QCoro::Task<std::optional<int>> BottomSheet::pickChoice(QWidget* context, QString title,
                                                        QList<Choice> choices) {
    QVBoxLayout* layout = nullptr;
    QWidget* sheet = sheetFrame(QStringLiteral("pickChoiceSheet"), title, &layout);
    for (int i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices.at(i);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 6, 16, 6);
        rowLayout->setSpacing(14);
        auto* icon = new QLabel;
        // Drawn at a fixed pixel ratio of 2.0: 24 logical pixels become a 48-pixel image.
        icon->setPixmap(AppIcons::pixmap(choice.icon, AppTheme::text(AppTheme::brand), 24, 2.0));
        rowLayout->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = new PlainLabel(choice.title, {});
        heading->setFont(AppTheme::bodyFont(15, 600));
        texts->addWidget(heading);
        auto* sub = new PlainLabel(choice.subtitle, AppTheme::body(AppTheme::muted, 12.5));
        texts->addWidget(sub);
        rowLayout->addLayout(texts, 1);
        auto* target = new TapTarget(
            choice.title,
            [sheet, i] {
                if (Navigator* n = Navigator::of(sheet))
                    n->popRoute(sheet, i);
            },
            row, false, std::nullopt, Qt::Alignment());
        target->setObjectName(QStringLiteral("option%1").arg(i));
        target->setMinimumHeight(60);
        // The row expands to the sheet's width, so the whole line answers a tap, not just its
        // text.
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(target);
    }
    // Suspends until the sheet closes; only the rows give values, so any result is a valid index
    // into `choices`.
    co_return co_await open<int>(context, sheet);
}

QCoro::Task<std::optional<int>> BottomSheet::pickOne(QWidget* context, QString title, QStringList options,
                                                     int current) {
    QVBoxLayout* layout = nullptr;
    QWidget* sheet = sheetFrame(QStringLiteral("pickOneSheet"), title, &layout);
    for (int i = 0; i < options.size(); ++i) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 0, 16, 0);
        auto* text = new PlainLabel(options.at(i), {});
        // The current option is set in weight 700 and the others in 500; with current at -1 or out
        // of range, no row is bold, checked or made the focus proxy.
        text->setFont(AppTheme::bodyFont(15, i == current ? 700 : 500));
        rowLayout->addWidget(text, 1);
        if (i == current) {
            auto* check = new QLabel;
            check->setPixmap(AppIcons::pixmap(Glyph::Check, AppTheme::text(AppTheme::brand), 22, 2.0));
            rowLayout->addWidget(check);
        }
        auto* target = new TapTarget(
            options.at(i),
            [sheet, i] {
                if (Navigator* n = Navigator::of(sheet))
                    n->popRoute(sheet, i);
            },
            row, false, i == current, Qt::Alignment());
        target->setObjectName(QStringLiteral("option%1").arg(i));
        target->setMinimumHeight(52);
        // The sheet opens on the choice in force: Return keeps it.
        if (i == current)
            sheet->setFocusProxy(target);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(target);
    }
    // Tapping the already-checked option still returns its index, so the caller sees it as chosen
    // again.
    co_return co_await open<int>(context, sheet);
}
