#include "domain/MedicineStatus.h"
#include "presentation/screens/profile/ToggleSwitch.h"
#include "presentation/widgets/AlertCard.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/ElidedButton.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MedicineStatusPill.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/StatusChip.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include "support/Contrast.h"
#include "support/ShownText.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

// Blank or space-only names give "?", one word gives its first two letters, and several words give
// the first letter of each of the first two. "dolo 650" gives "D6", and runs of spaces are
// ignored.
TEST(KitTest, InitialsOfNames) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"", "?"},
        {"   ", "?"},
        {"a", "A"},
        {"paracetamol", "PA"},
        {"dolo 650", "D6"},
        {"vitamin c tablets", "VC"},
        {"  vitamin   c  tablets ", "VC"},
    };
    for (const auto& c : cases) {
        // Labels a failure with the input name, because all cases share the one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(initialsOf(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
    }
}

// Expired and expiring win over stock: an expired batch with quantity 0 still reads "Expired". A
// low, in-date batch reads "Out of stock" at 0 and "Low" at 5 or -3. A batch that is not low reads
// "In stock" even at -3.
TEST(KitTest, MedicineStatusPillVocabulary) {
    const struct {
        ExpiryState state;
        bool low;
        qint64 qty;
        const char* text;
        QColor color;
        QColor background;
        const char* spoken;
    } cases[] = {
        {ExpiryState::expired, false, 0, "Expired", AppTheme::danger, AppTheme::dangerTint, "Expired"},
        {ExpiryState::expiring, true, 0, "Expiring", AppTheme::danger, AppTheme::dangerTint, "Expiring soon"},
        {ExpiryState::ok, true, 0, "Out of stock", AppTheme::danger, AppTheme::dangerTint, "Out of stock"},
        {ExpiryState::ok, true, 5, "Low", AppTheme::warning, AppTheme::warningTint, "Low stock"},
        {ExpiryState::ok, true, -3, "Low", AppTheme::warning, AppTheme::warningTint, "Low stock"},
        {ExpiryState::ok, false, -3, "In stock", AppTheme::success, AppTheme::successTint, "In stock"},
        {ExpiryState::ok, false, 40, "In stock", AppTheme::success, AppTheme::successTint, "In stock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MedicineStatus status;
        status.state = c.state;
        status.isLowStock = c.low;
        // The returned pill has no parent, so the unique_ptr deletes it at the end of each case.
        std::unique_ptr<StatusPill> pill(medicineStatusPill(status, c.qty));
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(pill->color(), c.color);
        EXPECT_EQ(pill->background(), c.background);
        EXPECT_EQ(pill->accessibleName(), QString::fromUtf8(c.spoken));
    }
}

// Only the default "Low" text gets the spoken "Low stock". A custom text such as "3 left" gets an
// empty semantics label and is read as it is shown.
TEST(KitTest, LowPillIsReadAsLowStockOnlyForTheWordLow) {
    std::unique_ptr<StatusPill> low(StatusPill::low());
    EXPECT_EQ(low->semanticsLabel(), QStringLiteral("Low stock"));
    std::unique_ptr<StatusPill> other(StatusPill::low(QStringLiteral("3 left")));
    EXPECT_EQ(other->semanticsLabel(), QString());
    EXPECT_EQ(other->accessibleName(), QStringLiteral("3 left"));

    StatusChip chip(QStringLiteral("Paid"), Glyph::Check, AppTheme::success, AppTheme::successTint);
    StatusPill pill(QStringLiteral("Paid"), AppTheme::success, AppTheme::successTint);
    // The chip built with a Check glyph must match the plain pill with the same text and colours,
    // both in size and in every pixel.
    EXPECT_EQ(chip.sizeHint(), pill.sizeHint());
    EXPECT_EQ(chip.grab().toImage(), pill.grab().toImage());
}

// The target must be at least 48 by 48 and count a tap both at its corner (2, 2) and over its
// child label, so the whole area answers.
TEST(KitTest, TapTargetIsAtLeast48AndTapsAnywhere) {
    int taps = 0;
    auto* dot = new QLabel(QStringLiteral("x"));
    TapTarget target(
        QStringLiteral("Open"), [&] { ++taps; }, dot, true, std::nullopt, Qt::AlignCenter);
    target.show();
    EXPECT_GE(target.width(), 48);
    EXPECT_GE(target.height(), 48);
    EXPECT_EQ(target.accessibleName(), QStringLiteral("Open"));
    EXPECT_EQ(target.cursor().shape(), Qt::PointingHandCursor);
    testsupport::clickThroughWindow(&target, Qt::LeftButton, QPoint(2, 2));
    testsupport::clickThroughWindow(dot);
    EXPECT_EQ(taps, 2);

    // An empty callback makes the target disabled with an arrow cursor, but it keeps the 48 px
    // minimum.
    TapTarget inert(QStringLiteral("Nothing"), {}, new QLabel(QStringLiteral("y")));
    inert.show();
    EXPECT_GE(inert.width(), 48);
    EXPECT_GE(inert.height(), 48);
    EXPECT_FALSE(inert.isEnabled());
    EXPECT_EQ(inert.cursor().shape(), Qt::ArrowCursor);

    // The fifth argument starts the target checked, and a click leaves it checked.
    TapTarget selected(
        QStringLiteral("Home"), [] {}, new QLabel(QStringLiteral("z")), false, true);
    EXPECT_TRUE(selected.isChecked());
    selected.show();
    testsupport::clickThroughWindow(&selected);
    EXPECT_TRUE(selected.isChecked()); // the caller decides the selection
}

// Action text without a callback still creates the action target, but disabled. A title alone
// creates none, so actionTarget() returns nullptr.
TEST(KitTest, SectionHeaderActionIsDisabledWithoutAnAction) {
    SectionHeader withoutAction(QStringLiteral("Needs attention"), QStringLiteral("See all"));
    ASSERT_NE(withoutAction.actionTarget(), nullptr);
    EXPECT_FALSE(withoutAction.actionTarget()->isEnabled());
    SectionHeader titleOnly(QStringLiteral("Needs attention"));
    EXPECT_EQ(titleOnly.actionTarget(), nullptr);
    int seen = 0;
    SectionHeader linked(QStringLiteral("Needs attention"), QStringLiteral("See all"), [&] { ++seen; });
    linked.show();
    testsupport::clickThroughWindow(linked.actionTarget());
    EXPECT_EQ(seen, 1);
}

// With no avatar text given, the tile derives it from the title ("dolo 650" becomes "D6"). With no
// subtitle, pill, meta or value, it shows one row, no right column and takes no taps.
TEST(KitTest, MedicineTileShowsOnlyWhatItIsGiven) {
    MedicineTile bare({.title = QStringLiteral("dolo 650"), .subtitle = QString()});
    EXPECT_EQ(bare.avatarText(), QStringLiteral("D6"));
    EXPECT_FALSE(bare.hasSecondRow());
    EXPECT_FALSE(bare.hasRightColumn());
    EXPECT_FALSE(bare.isTappable());

    int taps = 0;
    MedicineTile full({.title = QStringLiteral("Crocin"),
                       .subtitle = QStringLiteral("GSK"),
                       .avatarText = QStringLiteral("CR"),
                       .pill = StatusPill::low(),
                       .meta = QStringLiteral("4 strips"),
                       .value = QStringLiteral("₹32.00"),
                       .caption = QStringLiteral("MRP"),
                       .onTap = [&] {
                           ++taps;
                       }});
    full.show();
    EXPECT_EQ(full.avatarText(), QStringLiteral("CR"));
    EXPECT_TRUE(full.hasSecondRow());
    EXPECT_TRUE(full.hasRightColumn());
    // The click lands 4 px from the right edge, over the right column, and must still reach onTap.
    testsupport::clickThroughWindow(&full, Qt::LeftButton, QPoint(full.width() - 4, full.height() / 2));
    EXPECT_EQ(taps, 1);
    // The accessible name joins the title, the subtitle and the pill's spoken label in that order.
    EXPECT_TRUE(full.accessibleName().startsWith(QStringLiteral("Crocin, GSK, Low stock")));
}

TEST(KitTest, AnInertCardLetsTheMouseReachWhatIsInsideAndBehindIt) {
    // A tappable card holding an inert card that holds a button.
    int outerTaps = 0;
    int buttonClicks = 0;
    CardSurface outer([&] { ++outerTaps; });
    auto* outerLayout = new QVBoxLayout(&outer);
    outerLayout->setContentsMargins(30, 30, 30, 30);
    auto* inert = new CardSurface;
    auto* inertLayout = new QVBoxLayout(inert);
    // The 60 px bottom margin leaves an empty strip of the inert card below the button, and the
    // second click lands there.
    inertLayout->setContentsMargins(20, 20, 20, 60);
    inertLayout->addWidget(new PrimaryButton(QStringLiteral("Next"), [&] { ++buttonClicks; }));
    outerLayout->addWidget(inert);
    outer.resize(400, 300);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));

    testsupport::clickThroughWindow(inert->findChild<PrimaryButton*>());
    EXPECT_EQ(buttonClicks, 1);
    // The button takes its click, and the outer card does not also fire.
    EXPECT_EQ(outerTaps, 0);
    // A click on the inert card's own area goes on to the card under it.
    testsupport::clickThroughWindow(inert, Qt::LeftButton, QPoint(inert->width() / 2, inert->height() - 20));
    EXPECT_EQ(outerTaps, 1);
    EXPECT_EQ(buttonClicks, 1);
}

TEST(KitTest, CardsAndButtons) {
    StatCard card(QStringLiteral("Stock value"), QStringLiteral("₹1,20,000"));
    // A StatCard built without a callback is not tappable.
    EXPECT_FALSE(card.isTappable());

    AlertCard alert(Glyph::Schedule, 3, QStringLiteral("Expiring soon"), AppTheme::warning,
                    AppTheme::warningTint);
    // The accessible name is the label, a colon and the count.
    EXPECT_EQ(alert.accessibleName(), QStringLiteral("Expiring soon: 3"));
    // The warning and danger tones map to their own text colours, and any other colour, such as
    // success, passes through unchanged.
    EXPECT_EQ(AlertCard::textColorFor(AppTheme::warning).rgba(), 0xFF9A5400u);
    EXPECT_EQ(AlertCard::textColorFor(AppTheme::danger).rgba(), 0xFFC0262Du);
    EXPECT_EQ(AlertCard::textColorFor(AppTheme::success), AppTheme::success);

    // A PrimaryButton without a callback is disabled. The wide form expands horizontally and is at
    // least 54 px high.
    PrimaryButton disabled(QStringLiteral("Save"));
    EXPECT_FALSE(disabled.isEnabled());
    PrimaryButton wide(
        QStringLiteral("Save"), [] {}, Glyph::Check, true);
    EXPECT_TRUE(wide.isEnabled());
    EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_GE(wide.minimumHeight(), 54);
}

// Figures on cards side by side line up, and a changing figure does not shift: every digit of the
// card's value takes the same width in the bundled faces.
TEST(KitTest, StatCardFiguresAreTabular) {
    // The fonts must load, or the metrics would come from a system fallback face rather than the
    // bundled one.
    ASSERT_TRUE(AppTheme::loadFonts());
    StatCard card(QStringLiteral("Stock at cost"), QStringLiteral("₹1,11,111"));
    const QList<PlainLabel*> labels = card.findChildren<PlainLabel*>();
    // Finds the label that shows the card's value, so the test measures the font actually used for
    // the figure.
    const auto value = std::find_if(labels.cbegin(), labels.cend(),
                                    [&](const PlainLabel* label) { return label->text() == card.value(); });
    ASSERT_NE(value, labels.cend());
    const QFontMetricsF metrics((*value)->font());
    const qreal zero = metrics.horizontalAdvance(QStringLiteral("0"));
    // Each digit 1 to 9 must advance exactly as far as "0".
    for (char digit = '1'; digit <= '9'; ++digit) {
        SCOPED_TRACE(digit);
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString(QLatin1Char(digit))), zero);
    }
    // Two values with the same punctuation pattern but different digits must measure the same
    // width.
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("₹1,11,111")),
                     metrics.horizontalAdvance(QStringLiteral("₹8,08,880")));
}

// A change of theme while a page is shown: headings on the page restyle for the new page colour, and
// the new style sheet, applied after the palette, must not give them back their old colour.
TEST(KitTest, HeadingsTakeTheColourOfANewThemeWhileShown) {
    // Starts in the light theme so that the first check has a known colour.
    AppTheme::apply(AppTheme::light());
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* header = new DeskPageHeader(QStringLiteral("Dashboard"), QStringLiteral("Good morning"), {}, &page);
    column->addWidget(header);
    column->addWidget(new SectionHeader(QStringLiteral("Needs attention"), {}, {}, &page));
    page.show();
    QApplication::processEvents();
    // Reads the WindowText colour from the label's palette. A missing label returns an empty
    // string, so the comparison fails instead of crashing.
    const auto colourOf = [&page](const QString& text) {
        for (const PlainLabel* label : page.findChildren<PlainLabel*>())
            if (label->text() == text)
                return label->palette().color(QPalette::WindowText).name();
        return QString();
    };
    EXPECT_EQ(colourOf(QStringLiteral("Dashboard")), AppTheme::ink.name());
    // Switches to dark, back to light, then to dark again, so a repeated change is checked and not
    // only the first one.
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QApplication::processEvents();
        // In dark, titles turn white and the subtitle takes onNavyMuted. In light, they use ink
        // and muted.
        const QString ink = dark ? QColor(Qt::white).name() : AppTheme::ink.name();
        const QString muted = dark ? AppTheme::onNavyMuted.name() : AppTheme::muted.name();
        EXPECT_EQ(colourOf(QStringLiteral("Dashboard")), ink);
        EXPECT_EQ(colourOf(QStringLiteral("Needs attention")), ink);
        EXPECT_EQ(colourOf(QStringLiteral("Good morning")), muted);
    }
    // Puts the light theme back for the tests that follow.
    AppTheme::apply(AppTheme::light());
}

namespace {

using testsupport::contrast;

} // namespace

// A card is drawn in the theme's surface colour, and the captions and text on it stay readable, in both
// themes and across a change of theme while shown (the bill's cards once stayed white in the dark theme
// under its pale captions).
TEST(KitTest, ACardAndTheTextOnItFollowTheTheme) {
    // Starts light so that the first switch, to dark, is a real change.
    AppTheme::apply(AppTheme::light());
    CardSurface card;
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(16, 16, 16, 16);
    auto* name = new LabeledField(QStringLiteral("Name"), {});
    column->addWidget(name);
    auto* total = new PlainLabel(QStringLiteral("Total"), AppTheme::body(AppTheme::ink, 14, 600));
    column->addWidget(total);
    card.resize(320, 160);
    card.show();
    QApplication::processEvents();
    // Finds the field's caption by its text, since LabeledField builds the caption internally.
    const QLabel* caption = nullptr;
    for (const QLabel* label : name->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Name"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ThemeData theme = dark ? AppTheme::dark() : AppTheme::light();
        AppTheme::apply(theme);
        QApplication::processEvents();
        const QImage shot = card.grab().toImage();
        // The point lies 6 px down at mid-width, inside the card's 16 px margin, so it shows the
        // card's own fill and no child.
        const QColor fill = shot.pixelColor(card.width() / 2, 6);
        EXPECT_EQ(fill.name(), theme.surface.name());
        for (const QLabel* label : {caption, static_cast<const QLabel*>(total)}) {
            SCOPED_TRACE(label->text().toStdString());
            // Each text colour must reach a contrast ratio of at least 4.5 against that fill.
            EXPECT_GE(contrast(label->palette().color(QPalette::WindowText), fill), 4.5);
        }
    }
    AppTheme::apply(AppTheme::light());
}

TEST(KitTest, LabeledFieldShowsItsValidatorSentence) {
    LabeledField name(QStringLiteral("Medicine name"), QStringLiteral("e.g. Dolo 650"));
    // The validator fails only for an empty or whitespace-only text.
    name.setValidator([](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return QStringLiteral("Enter the name");
        return std::nullopt;
    });
    // validateAll reports failure and leaves the validator's sentence on the field as its error
    // text.
    EXPECT_FALSE(LabeledField::validateAll({&name}));
    EXPECT_EQ(name.errorText(), QStringLiteral("Enter the name"));
    name.setText(QStringLiteral("Dolo"));
    // Once the text is valid, validate() succeeds and clears the error text.
    EXPECT_TRUE(name.validate());
    EXPECT_EQ(name.errorText(), QString());
}

// A tall page in a scroll area with a drop-down, a number field and a date field in the middle of the
// visible part, as on the form screens: the wheel over them, focused or not, scrolls the page and
// changes none of them; the arrow keys still do.
TEST(KitTest, TheWheelScrollsThePageOverAFieldAndNeverChangesIt) {
    AppTheme::apply(AppTheme::light());
    QScrollArea area;
    area.resize(400, 300);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* focusHolder = new QLineEdit;
    column->addWidget(focusHolder);
    // The 200 px gap puts the three fields inside the 300 px viewport. The 1200 px below them
    // makes the page tall enough to scroll.
    column->addSpacing(200);
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("Tablets"), QStringLiteral("Strips"), QStringLiteral("Bottles")});
    auto* number = new QSpinBox;
    number->setRange(0, 100);
    number->setValue(12);
    auto* date = new QDateEdit(QDate(2026, 3, 5));
    const QList<QWidget*> fields{choice, number, date};
    for (QWidget* field : fields)
        column->addWidget(field);
    column->addSpacing(1200);
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Activates the window so that setFocus takes effect on the offscreen platform.
    QApplication::setActiveWindow(&area);
    QScrollBar* bar = area.verticalScrollBar();

    const auto values = [&] {
        return QStringList{choice->currentText(), QString::number(number->value()), date->text()};
    };
    // Takes one snapshot of all three values, so a change in any field shows up as a list
    // mismatch.
    const QStringList before = values();
    for (const bool focused : {false, true}) {
        for (QWidget* field : fields) {
            SCOPED_TRACE(std::string(field->metaObject()->className()) + (focused ? " focused" : ""));
            // Each field must use StrongFocus, so it takes focus by click or Tab but never by the
            // wheel.
            EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
            if (focused)
                field->setFocus();
            else
                focusHolder->setFocus();
            // Starting the bar at 100 lets a wheel turn down show up as a value above 100.
            bar->setValue(100);
            testsupport::wheelThroughWindow(field, -1);
            EXPECT_EQ(values(), before);
            EXPECT_GT(bar->value(), 100);
            // The wheel must leave focus where it was: on the field in the focused pass, and on
            // the line edit otherwise.
            EXPECT_EQ(field->hasFocus(), focused) << "the wheel gives no focus";
        }
    }

    // Down still works from the keyboard: the combo moves from Tablets to Strips, the spin box
    // goes from 12 to 11, and the date changes.
    for (QWidget* field : fields) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
    }
    EXPECT_EQ(choice->currentText(), QStringLiteral("Strips"));
    EXPECT_EQ(number->value(), 11);
    EXPECT_NE(date->date(), QDate(2026, 3, 5));
}

// A drop-down's list opens under it, or over it where there is more room above, inside the window's
// screen: at most about fifteen rows and scrolled (the states, a workbook's thousand sheets), as high as
// its items when fewer, with no empty band above or below them.
TEST(KitTest, ADropDownListShowsAtMostFifteenRowsOnTheScreenAndNoEmptyBands) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    // The window fills the available screen less 20 px on each side, so the list's room depends on
    // the screen.
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(screen.adjusted(20, 20, -20, -20));
    QStringList names;
    // Builds 1001 names once, and each case takes the first c.items of them.
    for (int i = 1; i <= 1'001; ++i)
        names << QStringLiteral("%1 - State %1").arg(i);
    const struct {
        const char* name;
        int items;
        int top; // where the box sits in the window
        bool below;
    } cases[] = {
        {"short, near the top", 3, 20, true},
        {"the states, near the top", 38, 20, true},
        {"the states, near the foot", 38, -80, false},
        {"a thousand sheets", 1'001, 20, true},
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box for each case. The unique_ptr deletes it at the end of the iteration, which
        // also detaches it from the window.
        auto box = std::make_unique<DropDown>(&window);
        box->addItems(names.first(c.items));
        // A negative top counts up from the window's bottom: -80 places the box 80 px above it,
        // near the foot.
        box->setGeometry(20, c.top >= 0 ? c.top : window.height() + c.top, 320, 48);
        box->show();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        QWidget* popup = list->window();
        // The first item's height is the row size for every later check, and it must exceed 20 px
        // for the divisions below to mean anything.
        const int row = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(row, 20);
        const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
        const QRect shown = popup->geometry();
        EXPECT_TRUE(screen.contains(shown)) << "on the screen";
        if (c.below)
            EXPECT_LE(std::abs(shown.top() - boxOnScreen.bottom()), 2) << "under the box";
        else
            EXPECT_LE(std::abs(shown.bottom() - boxOnScreen.top()), 2) << "over the box";
        // The room is the distance from the box to the screen edge on the side the list opens.
        const int room = c.below ? screen.bottom() - boxOnScreen.bottom() : boxOnScreen.top() - screen.top();
        const int wanted = std::min(c.items, DropDown::kVisibleRows);
        const qreal rowsShown = qreal(list->viewport()->height()) / row;
        // The list never shows more than kVisibleRows rows, with 0.01 of slack for rounding.
        EXPECT_LE(rowsShown, DropDown::kVisibleRows + 0.01);
        // With room for all wanted rows plus 8 px, all of them show and the popup is at most 4 px
        // taller. For example, 3 rows of 40 px allow at most 124 px.
        if (wanted * row + 8 <= room) {
            EXPECT_GE(rowsShown, wanted - 0.01);
            EXPECT_LE(shown.height(), wanted * row + 4) << "no empty bands";
        } else {
            // Otherwise the list must fill the room, falling short by at most one row.
            EXPECT_GE(rowsShown, room / row - 1) << "as much as the screen has room for";
        }
        // A scroll bar exists exactly when there are more items than rows shown.
        EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, c.items > rowsShown);
        // An item's text keeps its room from the list's edge, as in a menu.
        const QImage items = list->viewport()->grab().toImage();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // The background colour is taken 2 px in from the right of the second row. The leftmost 10
        // px of that row must all match it, so the text starts at least 10 px in.
        const QColor ground = items.pixelColor(second.right() - 2, second.center().y());
        bool clear = true;
        for (int x = 0; x < 10; ++x) {
            for (int y = second.top(); y <= second.bottom(); ++y)
                clear = clear && items.pixelColor(x, y) == ground;
        }
        EXPECT_TRUE(clear) << "text at the list's edge";
        // Closes the popup before the box is deleted at the end of the iteration.
        box->hidePopup();
    }
}

// Text is cut with "…" only where the room truly ends; the whole text stays the tooltip while cut and
// the accessible name always, also after the text changes.
TEST(KitTest, ElidedTextKeepsTheWholeTextInTheTooltipAndTheAccessibleName) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* label = new PlainLabel(QStringLiteral("Choose customer account"));
    // Elision is turned on for the label; the ElidedButton elides by itself.
    label->setElided(true);
    auto* button = new ElidedButton;
    button->setText(QStringLiteral("Choose customer account (needed for the balance)"));
    column->addWidget(label);
    column->addWidget(button);
    window.resize(700, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // At 700 px both texts fit, so nothing is cut and neither has a tooltip.
    EXPECT_EQ(button->shownText(), button->text());
    EXPECT_EQ(button->toolTip(), QString());
    EXPECT_EQ(label->toolTip(), QString());

    // At 160 px the button's text no longer fits and ends in "…". The whole text moves to its
    // tooltip and stays its accessible name.
    window.resize(160, 120);
    QApplication::processEvents();
    EXPECT_TRUE(button->shownText().endsWith(QStringLiteral("…"))) << button->shownText().toStdString();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Choose customer account (needed for the balance)"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Choose customer account (needed for the balance)"));
    label->setText(QStringLiteral("Choose customer account for the credit bill"));
    // Paints the label at once, so its tooltip reflects the new text before it is read.
    label->repaint();
    EXPECT_EQ(label->toolTip(), QStringLiteral("Choose customer account for the credit bill"));
    // Accepts the text itself when the accessible name is empty.
    EXPECT_EQ(label->accessibleName().isEmpty() ? label->text() : label->accessibleName(),
              QStringLiteral("Choose customer account for the credit bill"));

    // Wide again: nothing cut, no tooltip.
    window.resize(900, 120);
    QApplication::processEvents();
    label->repaint();
    EXPECT_EQ(button->shownText(), button->text());
    EXPECT_EQ(button->toolTip(), QString());
    EXPECT_EQ(label->toolTip(), QString());
}

// A name with "&" on a button or as the label of a field shows as it is: Qt reads a lone "&" there as a
// shortcut mark, hides it and lets Alt with the next letter press the button ("J&J" showed as "JJ").
TEST(KitTest, NamesOnButtonsAndFieldLabelsShowTheirAmpersand) {
    AppTheme::apply(AppTheme::light());
    // The lone "&" in the name is the case that Qt would otherwise treat as a shortcut mark.
    const QString name = QStringLiteral("Sign in to ravi&sons@shop.in");
    PrimaryButton primary(name, [] {});
    SecondaryButton secondary(QStringLiteral("Save"), [] {});
    secondary.setLabel(name);
    DialogCard card(QStringLiteral("Changes of another account"), nullptr);
    QPushButton* answer = card.addButton(name, true);
    MessageBar bar;
    bar.setMessage(QStringLiteral("Account switched."), name);
    // Finds the bar's action button by its object name.
    auto* barAction = bar.findChild<QPushButton*>(QStringLiteral("messageBarAction"));
    ASSERT_NE(barAction, nullptr);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(&primary), static_cast<QAbstractButton*>(&secondary),
          static_cast<QAbstractButton*>(answer), static_cast<QAbstractButton*>(barAction)}) {
        SCOPED_TRACE(button->metaObject()->className());
        // The text as Qt displays it must equal the raw name, and no Alt shortcut may be created.
        EXPECT_EQ(testsupport::shownOnButton(button->text()), name);
        EXPECT_TRUE(button->shortcut().isEmpty());
    }
    LabeledField field(QStringLiteral("Tabs & Caps per pack"), QString());
    EXPECT_EQ(testsupport::shownOnButton(field.caption()->text()), QStringLiteral("Tabs & Caps per pack"));
    // The caption shows the "&" as written, and label() returns the raw text.
    EXPECT_EQ(field.label(), QStringLiteral("Tabs & Caps per pack"));

    // The cut button draws what a button given the text with its "&" doubled draws.
    ElidedButton elided;
    elided.setText(QStringLiteral("Account: J&J Healthcare"));
    QPushButton doubled(QStringLiteral("Account: J&&J Healthcare"));
    for (QPushButton* b : {static_cast<QPushButton*>(&elided), &doubled})
        b->resize(320, 44);
    EXPECT_TRUE(elided.shortcut().isEmpty());
    EXPECT_EQ(elided.text(), QStringLiteral("Account: J&J Healthcare"));
    EXPECT_EQ(elided.grab().toImage(), doubled.grab().toImage());
}

// Tab marks the control it reaches with the ring; a press of the mouse takes the ring away, and a click
// never leaves one on a button or a field.
TEST(KitTest, TheFocusRingShowsWhileTheKeyboardMovesTheFocusOnly) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        auto* save = new PrimaryButton(QStringLiteral("Save"), [] {});
        auto* cancel = new SecondaryButton(QStringLiteral("Cancel"), [] {});
        for (QWidget* w :
             {static_cast<QWidget*>(field), static_cast<QWidget*>(save), static_cast<QWidget*>(cancel)})
            column->addWidget(w);
        window.resize(360, 240);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // The ring colour depends on the theme, so it is fetched for each pass.
        const QColor ring = FocusRing::colours(dark).ring;
        const auto ringed = [&ring](QWidget* w) {
            const QImage shot = w->grab().toImage();
            // Samples the top middle of the widget, round(devicePixelRatio) device pixels down,
            // which lands inside a 2 px ring at scale 1 or 2.
            return shot.pixelColor(shot.width() / 2, qRound(shot.devicePixelRatio())) == ring;
        };

        // A click gives the field focus but no ring.
        testsupport::clickThroughWindow(field);
        ASSERT_TRUE(field->hasFocus());
        EXPECT_FALSE(FocusRing::shows(field)) << "a click shows the field's border, no ring";
        // Tab from the field reaches Save, which shows the ring while Cancel does not.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_TRUE(save->hasFocus());
        EXPECT_TRUE(FocusRing::shows(save));
        EXPECT_TRUE(ringed(save));
        EXPECT_FALSE(ringed(cancel));

        // Clicking Cancel leaves the focus on Save but takes the ring away.
        testsupport::clickThroughWindow(cancel);
        EXPECT_TRUE(save->hasFocus()) << "a click does not focus a button";
        EXPECT_FALSE(FocusRing::shows(save));
        EXPECT_FALSE(ringed(save));
        EXPECT_FALSE(ringed(cancel));

        // Tab and Shift+Tab move the ring between the two buttons.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_TRUE(cancel->hasFocus());
        EXPECT_TRUE(ringed(cancel));
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(ringed(save));
        EXPECT_FALSE(ringed(cancel));
    }
    AppTheme::apply(AppTheme::light());
}

// Every kind of control the screens are made of shows the ring when Tab reaches it, in both themes: the
// walk goes through the whole window, so the stops inside a control (a calendar's month buttons and its
// days, a table's rows) are seen too, and every kind is reached.
TEST(KitTest, EveryKindOfControlShowsTheRingWhenTabReachesItInBothThemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QWidget window;
        auto* grid = new QGridLayout(&window);
        // Plain buttons tagged with a "kind" and set to TabFocus so that Tab stops on them.
        const auto pushButton = [](const char* kind) {
            auto* b = new QPushButton(QString::fromLatin1(kind));
            b->setProperty("kind", QString::fromLatin1(kind));
            b->setFocusPolicy(Qt::TabFocus);
            return b;
        };
        auto* check = new QCheckBox(QStringLiteral("Expiry notifications"));
        check->setFocusPolicy(Qt::TabFocus);
        auto* drop = new DropDown;
        drop->addItems({QStringLiteral("Tablets"), QStringLiteral("Syrup")});
        auto* time = new QTimeEdit(QTime(9, 0));
        auto* tabs = new QTabBar;
        for (const char* label : {"Overview", "Valuation", "Profit"})
            tabs->addTab(QString::fromLatin1(label));
        auto* calendar = new QCalendarWidget;
        calendar->setSelectedDate(QDate(2026, 3, 10));
        auto* rows = new QStandardItemModel(3, 2, &window);
        for (int r = 0; r < 3; ++r)
            rows->setItem(r, 0, new QStandardItem(QStringLiteral("Bill %1").arg(r + 1)));
        auto* table = new DeskTable({{QStringLiteral("Bill"), 2}, {QStringLiteral("Amount"), 1}}, rows,
                                    DeskTable::Form::ShrinkWrapped);
        // Pairs each kind's name with its control. The walk below credits a focus stop to the
        // entry whose control is that widget or contains it.
        const std::pair<const char*, QWidget*> kinds[] = {
            {"primary button", new PrimaryButton(QStringLiteral("Save"), [] {})},
            {"secondary button", new SecondaryButton(QStringLiteral("Cancel"), [] {})},
            {"text button", pushButton("text")},
            {"danger button", pushButton("danger")},
            {"icon button", new IconButton(Glyph::MoreVert, QStringLiteral("More"), [] {})},
            {"pill", new PillChoice(QStringLiteral("Cash"), true, [] {})},
            {"section link",
             new SectionHeader(QStringLiteral("Needs attention"), QStringLiteral("See all"), [] {})},
            {"figure card",
             new StatCard(QStringLiteral("Stock value"), QStringLiteral("₹1,200"), {}, {}, [] {})},
            {"alert card", new AlertCard(Glyph::Schedule, 3, QStringLiteral("Expiring soon"),
                                         AppTheme::danger, AppTheme::dangerTint, [] {})},
            {"medicine tile", new MedicineTile({.title = QStringLiteral("Dolo 650"),
                                                .onTap =
                                                    [] {
                                                    }})},
            {"text field", new LabeledField(QStringLiteral("Name"), QStringLiteral("e.g. Dolo 650"))},
            {"drop-down", drop},
            {"check box", check},
            {"switch", new ToggleSwitch},
            {"time field", time},
            {"tab bar", tabs},
            {"table rows", table},
            {"calendar", calendar},
        };
        int i = 0;
        for (const auto& [kind, control] : kinds) {
            // The object name shows up in the trace when a stop fails.
            control->setObjectName(QString::fromLatin1(kind));
            // Lays the controls out three to a row in the order of the table.
            grid->addWidget(control, i / 3, i % 3);
            ++i;
        }
        // The window is large enough for all the controls to be shown.
        window.resize(1200, 1000);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);

        const QColor ring = FocusRing::colours(dark).ring;
        // Counts the pixels that exactly match the ring colour within the focus widget's
        // rectangle, grabbed from the window so that a ring drawn by a parent also counts.
        const auto ringPixels = [&window, &ring](QWidget* focus) {
            const QImage shot = window.grab(QRect(focus->mapTo(&window, QPoint()), focus->size())).toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += shot.pixelColor(x, y) == ring ? 1 : 0;
            return n;
        };
        std::set<std::string> reached;
        QWidget* first = nullptr;
        // Presses Tab up to 100 times and stops when focus returns to the first stop, so the walk
        // goes once round the whole chain.
        for (int press = 0; press < 100; ++press) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (focus == first)
                break;
            if (!first)
                first = focus;
            // A stop inside a control, such as a calendar day or a table row, counts for that
            // control's kind.
            const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [focus](const auto& k) {
                return k.second == focus || k.second->isAncestorOf(focus);
            });
            // A stop that belongs to no listed kind fails the test.
            ASSERT_NE(kind, std::end(kinds)) << focus->metaObject()->className();
            SCOPED_TRACE(std::string(kind->first) + " at " + focus->metaObject()->className() + " " +
                         focus->objectName().toStdString());
            reached.insert(kind->first);
            // A ring of 2 px round the control, or the part of it the keys move over, comes to far more.
            EXPECT_GE(ringPixels(focus), 60);
        }
        // After the walk, every kind must have been reached at least once.
        for (const auto& [kind, control] : kinds)
            EXPECT_TRUE(reached.contains(kind)) << kind << " is never reached";
    }
    // Puts the light theme back for the tests that follow.
    AppTheme::apply(AppTheme::light());
}
