#include "presentation/widgets/Navigator.h"
#include "core/Spawn.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/ExpiryPicker.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PopGuard.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/ReasonDialog.h"
#include "presentation/widgets/RouteLayer.h"
#include "presentation/widgets/TimePicker.h"
#include "support/DialogAnswers.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A window whose only content is a navigator, as in the main window.
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(window.get());
        layout->addWidget(nav);
        root = new QWidget;
        nav->setRoot(root);
        resize(1000, 1000);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    // Closing the window completes the routes still open; their callers resume from the event loop,
    // so run it once more before the next test, or their coroutine frames are never freed.
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void resize(int w, int h) {
        window->resize(w, h);
        QApplication::processEvents();
    }

    static RouteLayer* layerOf(QWidget* page) {
        for (QWidget* w = page; w; w = w->parentWidget()) {
            if (auto* layer = qobject_cast<RouteLayer*>(w))
                return layer;
        }
        return nullptr;
    }

    // Opens `route` for a number and records it when the route closes.
    struct Outcome {
        bool done = false;
        std::optional<int> result;
    };
    static QCoro::Task<> pushAndRecord(Navigator* nav, Route route, std::shared_ptr<Outcome> out) {
        out->result = co_await nav->open<int>(route);
        out->done = true;
    }
    static bool waitFor(const std::shared_ptr<Outcome>& out) {
        return QTest::qWaitFor([&] { return out->done; }, testsupport::kEventWaitMs);
    }

    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
    QWidget* root = nullptr;
};

class RefusingPage : public QWidget, public PopGuard {
public:
    bool allow = false;
    bool mayPop() override { return allow; }
};

} // namespace

TEST_F(NavigatorTest, DesktopFrom900LogicalPixels) {
    struct Case {
        int width;
        bool desktop;
        RouteKind kind;
    };
    const Case cases[] = {{900, true, RouteKind::SubPage},
                          {899, false, RouteKind::Page},
                          {1280, true, RouteKind::SubPage},
                          {400, false, RouteKind::Page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        resize(c.width, 800);
        EXPECT_EQ(AdaptiveLayout::isDesktop(root), c.desktop);
        EXPECT_EQ(AdaptiveLayout::pageGutter(root), c.desktop ? 32 : 18);
        QWidget page;
        EXPECT_EQ(AdaptiveLayout::route(root, &page).kind, c.kind);
    }
    EXPECT_FALSE(AdaptiveLayout::isDesktopWidth(899.9));
}

TEST_F(NavigatorTest, FormOnWideWindowIsADialogThatLaysOutAsPhone) {
    struct Case {
        int height;
        QSize box;
    };
    for (const Case& c : {Case{1000, QSize(760, 900)}, Case{800, QSize(760, 752)}}) {
        SCOPED_TRACE(c.height);
        resize(1000, c.height);
        auto* form = new QWidget;
        auto* field = new QLineEdit(form);
        (void)nav->push(AdaptiveLayout::route(root, form, AdaptiveLayout::kFormWidth));
        RouteLayer* layer = layerOf(form);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->kind(), RouteKind::SubPage);
        EXPECT_EQ(layer->box()->size(), c.box);
        EXPECT_EQ(form->size(), c.box);
        EXPECT_FALSE(AdaptiveLayout::isDesktop(field));
        EXPECT_TRUE(AdaptiveLayout::isDesktop(root));
        // The window decides the route, so a page opened from the form is another dialog.
        QWidget detail;
        EXPECT_EQ(AdaptiveLayout::route(field, &detail).kind, RouteKind::SubPage);
        nav->popUntilFirst();
    }
}

TEST_F(NavigatorTest, EscapeClosesOnlyTheTopDialog) {
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    auto* pageA = new QWidget;
    auto* fieldA = new QLineEdit(pageA);
    (void)pushAndRecord(nav, AdaptiveLayout::route(root, pageA), first);
    auto* pageB = new QWidget;
    auto* fieldB = new QLineEdit(pageB);
    (void)pushAndRecord(nav, AdaptiveLayout::route(fieldA, pageB), second);
    ASSERT_EQ(nav->depth(), 3);

    QTest::keyClick(fieldB, Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->topPage(), pageA);
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second->result, std::nullopt);
    EXPECT_FALSE(first->done);

    QTest::keyClick(fieldA, Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(waitFor(first));
}

TEST_F(NavigatorTest, ClickOnTheBarrierDoesNothing) {
    auto* page = new QWidget;
    (void)nav->push(AdaptiveLayout::route(root, page, 500));
    RouteLayer* layer = layerOf(page);
    ASSERT_NE(layer, nullptr);
    testsupport::clickThroughWindow(layer, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->topPage(), page);
}

TEST_F(NavigatorTest, ClickOutsideASheetClosesIt) {
    auto* sheet = new QWidget;
    sheet->setMinimumHeight(200);
    auto out = std::make_shared<Outcome>();
    (void)pushAndRecord(nav, {sheet, RouteKind::Sheet, 640}, out);
    testsupport::clickThroughWindow(layerOf(sheet), Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(waitFor(out));
}

TEST_F(NavigatorTest, PopResultReachesTheAwaitingCaller) {
    for (RouteKind kind : {RouteKind::Page, RouteKind::SubPage, RouteKind::Dialog}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto out = std::make_shared<Outcome>();
        auto* page = new QWidget;
        auto* button = new QWidget(page);
        (void)pushAndRecord(nav, {page, kind, 960}, out);
        EXPECT_FALSE(out->done);
        EXPECT_TRUE(nav->popRoute(button, 42));
        ASSERT_TRUE(waitFor(out));
        EXPECT_EQ(out->result, std::optional<int>(42));
        EXPECT_EQ(nav->depth(), 1);
    }
}

TEST_F(NavigatorTest, AResultOfAnotherTypeThanAskedForIsNoResult) {
    auto out = std::make_shared<Outcome>();
    auto* page = new QWidget;
    (void)pushAndRecord(nav, {page, RouteKind::Dialog, 400}, out);
    EXPECT_TRUE(nav->popRoute(page, QStringLiteral("42")));
    ASSERT_TRUE(waitFor(out));
    EXPECT_EQ(out->result, std::nullopt);
}

TEST_F(NavigatorTest, PopUntilFirstClosesPagesAndDialogs) {
    auto page = std::make_shared<Outcome>();
    auto dialog = std::make_shared<Outcome>();
    auto sheet = std::make_shared<Outcome>();
    (void)pushAndRecord(nav, {new QWidget, RouteKind::Page, 960}, page);
    (void)pushAndRecord(nav, {new QWidget, RouteKind::SubPage, 760}, dialog);
    (void)pushAndRecord(nav, {new QWidget, RouteKind::Dialog, 400}, sheet);
    ASSERT_EQ(nav->depth(), 4);
    nav->popUntilFirst();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(nav->topPage(), root);
    for (const auto& out : {page, dialog, sheet}) {
        ASSERT_TRUE(waitFor(out));
        EXPECT_EQ(out->result, std::nullopt);
    }
    // The first page is never closed.
    nav->pop(1);
    EXPECT_FALSE(nav->maybePop());
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(NavigatorTest, APageThatRefusesToCloseStays) {
    auto* page = new RefusingPage;
    auto* field = new QLineEdit(page);
    auto out = std::make_shared<Outcome>();
    (void)pushAndRecord(nav, AdaptiveLayout::route(root, page), out);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(nav->maybePop());
    EXPECT_EQ(nav->topPage(), page);
    page->allow = true;
    EXPECT_TRUE(nav->maybePop());
    EXPECT_TRUE(waitFor(out));
}

TEST_F(NavigatorTest, ReplacementCompletesTheOldRoute) {
    auto old = std::make_shared<Outcome>();
    (void)pushAndRecord(nav, {new QWidget, RouteKind::Page, 960}, old);
    auto* next = new QWidget;
    (void)nav->pushReplacement({next, RouteKind::Page, 960}, 7);
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->topPage(), next);
    ASSERT_TRUE(waitFor(old));
    EXPECT_EQ(old->result, std::optional<int>(7));
}

TEST_F(NavigatorTest, ResizingKeepsAnOpenDialogAndLaterSubPagesArePages) {
    auto* dialog = new QWidget;
    (void)nav->push(AdaptiveLayout::route(root, dialog));
    resize(700, 800);
    EXPECT_EQ(nav->kindOf(dialog), RouteKind::SubPage);
    EXPECT_EQ(layerOf(dialog)->box()->width(), 700 - 48);
    auto* next = new QWidget;
    (void)nav->push(AdaptiveLayout::route(dialog, next));
    EXPECT_EQ(nav->kindOf(next), RouteKind::Page);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(NavigatorTest, TabStaysInsideTheTopDialog) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    layout->addWidget(a);
    layout->addWidget(b);
    (void)nav->push(AdaptiveLayout::route(root, page));
    a->setFocus();
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : a, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == a || focus == b);
    }
}

namespace {

// A page whose list the test can make longer, as a picker whose results arrive.
QWidget* growingPage(QVBoxLayout** rows) {
    auto* page = new QWidget;
    *rows = new QVBoxLayout(page);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget;
        row->setMinimumHeight(60);
        (*rows)->addWidget(row);
    }
    return page;
}

} // namespace

// A sheet or dialog follows its page's size but never reaches past the window, at any size; a page
// taller than the room scrolls inside its box.
TEST_F(NavigatorTest, ASheetOrDialogNeverReachesPastTheWindow) {
    for (const RouteKind kind : {RouteKind::Sheet, RouteKind::Dialog}) {
        SCOPED_TRACE(static_cast<int>(kind));
        nav->popUntilFirst();
        resize(800, 600);
        QVBoxLayout* rows = nullptr;
        QWidget* page = growingPage(&rows);
        static_cast<void>(nav->push({page, kind, 560}));
        QApplication::processEvents();
        RouteLayer* layer = layerOf(page);
        ASSERT_NE(layer, nullptr);
        const int before = layer->box()->height();
        EXPECT_GE(before, 180);
        // The results arrive: the box grows with them, up to the room there is.
        for (int i = 0; i < 20; ++i) {
            auto* row = new QWidget;
            row->setMinimumHeight(60);
            rows->addWidget(row);
        }
        QTest::qWait(20);
        QApplication::processEvents();
        EXPECT_GT(layer->box()->height(), before);
        EXPECT_LE(layer->box()->geometry().bottom(), layer->rect().bottom());
        EXPECT_GE(layer->box()->geometry().top(), 0);
        auto* scroll = layer->box()->findChild<QScrollArea*>(QStringLiteral("routeScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
        // A smaller window: still inside.
        resize(800, 400);
        EXPECT_LE(layer->box()->geometry().bottom(), layer->rect().bottom());
        EXPECT_GE(layer->box()->geometry().top(), 0);
    }
}

// Scrolling a sub-page does not copy the dark shade from the box's cut corners into the page (the dark
// triangles once seen along the left edge of a scrolled bill): what the screen shows beside the bottom
// corner after a scroll is the page, as drawn afresh.
TEST_F(NavigatorTest, ScrollingInsideARoundedBoxLeavesNoShadeFromItsCorners) {
    resize(1000, 700);
    root->setAutoFillBackground(true);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(3000);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    scroll->setWidget(content); // an opaque page, which Qt scrolls by copying pixels
    layout->addWidget(scroll);
    static_cast<void>(nav->push({page, RouteKind::SubPage, 800}));
    QApplication::processEvents();
    RouteLayer* layer = layerOf(page);
    ASSERT_NE(layer, nullptr);
    QTest::qWait(50);
    for (int step = 0; step < 3; ++step) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 40);
        QApplication::processEvents();
    }
    QTest::qWait(50);
    // Where the bottom-left corner was before the scrolls, two steps up: page, not shade.
    const QRect box = layer->box()->geometry();
    const QPoint probe = layer->mapTo(window.get(), QPoint(box.left() + 2, box.bottom() - 2 - 80));
    const QImage shown = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(probe), QColor(Qt::white)) << shown.pixelColor(probe).name().toStdString();
}

namespace {

QCoro::Task<> askAndRecord(QWidget* context, bool destructive, std::shared_ptr<std::optional<bool>> out) {
    QString title = QStringLiteral("Discard this bill?");
    QString text = QStringLiteral("The medicines added to it will be removed.");
    QString yes = destructive ? QStringLiteral("Discard") : QStringLiteral("Add anyway");
    QString no = QStringLiteral("Keep");
    *out = co_await confirmDialog(context, std::move(title), std::move(text), std::move(yes), std::move(no),
                                  destructive);
}

} // namespace

// A question opens with a button focused and marked, the safe one when the question is destructive:
// Return or the keypad's Enter presses it, and after a Tab the other one.
TEST_F(NavigatorTest, AQuestionOpensOnAMarkedButtonThatEnterPresses) {
    AppTheme::apply(AppTheme::light());
    const struct {
        const char* name;
        bool destructive;
        const char* opensOn;
        bool tabFirst;
        Qt::Key key;
        bool answer;
    } cases[] = {
        {"destructive, Enter", true, "Keep", false, Qt::Key_Return, false},
        {"destructive, Tab then Enter", true, "Keep", true, Qt::Key_Enter, true},
        {"plain, Enter", false, "Add anyway", false, Qt::Key_Return, true},
        {"plain, Tab then Enter", false, "Add anyway", true, Qt::Key_Return, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened by a click elsewhere: the ring shows all the same.
        testsupport::clickThroughWindow(root);
        auto answer = std::make_shared<std::optional<bool>>();
        spawn(root, askAndRecord(root, c.destructive, answer));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->accessibleName(), QString::fromLatin1(c.opensOn));
        EXPECT_TRUE(FocusRing::shows(focused));
        if (c.tabFirst)
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QTest::keyClick(window->windowHandle(), c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(testsupport::waitForAnswer([&] { return answer->has_value(); }));
        EXPECT_EQ(*answer, std::optional<bool>(c.answer));
        EXPECT_EQ(nav->depth(), 1);
    }
}

namespace {

// A sub-page with the app bar (its close button first in the Tab order) and `controls` under it.
QWidget* subPage(const QString& title, const QList<QWidget*>& controls) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new AppBar(title));
    for (QWidget* control : controls)
        layout->addWidget(control);
    layout->addStretch(1);
    return page;
}

QLineEdit* namedField(const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

const QDate kToday(2026, 3, 10);

QCoro::Task<> openCancelQuestion(QWidget* at) {
    ReasonQuestion question{QStringLiteral("Cancel this purchase?"), QStringLiteral("Its stock goes."),
                            QStringLiteral("Keep"), QStringLiteral("keepPurchase"),
                            QStringLiteral("Cancel purchase")};
    (void)co_await ReasonDialog::ask(at, std::move(question));
}

QCoro::Task<> openThemeSheet(QWidget* at) {
    QString title = QStringLiteral("Theme");
    QStringList modes{QStringLiteral("System default"), QStringLiteral("Light"), QStringLiteral("Dark")};
    (void)co_await BottomSheet::pickOne(at, std::move(title), std::move(modes), 2);
}

QCoro::Task<> openLayoutSheet(QWidget* at) {
    QString title = QStringLiteral("Layout");
    QList<BottomSheet::Choice> choices{{QStringLiteral("A4"), QStringLiteral("Tax invoice")},
                                       {QStringLiteral("80 mm"), QStringLiteral("Receipt")}};
    (void)co_await BottomSheet::pickChoice(at, std::move(title), std::move(choices));
}

QCoro::Task<> openCalendar(QWidget* at) {
    QString title = QStringLiteral("Select date");
    (void)co_await pickDate(at, kToday, kToday.addYears(-1), kToday, std::move(title));
}

QCoro::Task<> openRange(QWidget* at) {
    QString title = QStringLiteral("Select range");
    (void)co_await DateRangeDialog::pick(at, kToday.addYears(-1), kToday, {kToday, kToday}, std::move(title));
}

QCoro::Task<> openTime(QWidget* at) {
    QString title = QStringLiteral("Select time");
    (void)co_await pickTime(at, QTime(9, 30), std::move(title));
}

QCoro::Task<> openExpiry(QWidget* at) {
    (void)co_await pickExpiry(at, std::nullopt, std::nullopt, kToday);
}

QCoro::Task<> openForm(QWidget* at) {
    QWidget* page = subPage(QStringLiteral("Add customer"), {namedField("name"), namedField("phone")});
    co_await AdaptiveLayout::open(at, page, AdaptiveLayout::kFormWidth);
}

QCoro::Task<> openButtonsPage(QWidget* at) {
    auto* print = new PrimaryButton(QStringLiteral("Print"), [] {});
    print->setObjectName(QStringLiteral("print"));
    QWidget* page = subPage(QStringLiteral("Bill"), {print});
    co_await AdaptiveLayout::open(at, page);
}

// A dialog whose first Tab stop, there from the start, is `first`, and then "Done".
QCoro::Task<> openDialogAfter(QWidget* at, QWidget* first) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(first);
    auto* done = new PrimaryButton(QStringLiteral("Done"), [] {});
    done->setObjectName(QStringLiteral("done"));
    layout->addWidget(done);
    const Route route{page, RouteKind::Dialog, 400};
    co_await Navigator::of(at)->push(route);
}

template <Glyph glyph> QCoro::Task<> openAfterIcon(QWidget* at) {
    auto* icon = new IconButton(glyph, QStringLiteral("Leave"), [] {});
    co_await openDialogAfter(at, icon);
}

QCoro::Task<> openAfterRedButton(QWidget* at) {
    auto* remove = new QPushButton(QStringLiteral("Delete bill"));
    remove->setProperty("kind", QStringLiteral("danger"));
    co_await openDialogAfter(at, remove);
}

} // namespace

// Every kind of dialog, sheet and form the kit opens starts on a control that shows the ring, also when
// opened by a click: the safe button of a question that destroys something, the choice in force, the
// first field, the button that accepts; never the close button.
TEST_F(NavigatorTest, EveryDialogSheetAndFormOpensOnAMarkedControl) {
    AppTheme::apply(AppTheme::light());
    const struct {
        const char* name;
        QCoro::Task<> (*open)(QWidget*);
        const char* opensOn;
    } cases[] = {
        {"a cancel question with a reason", &openCancelQuestion, "keepPurchase"},
        {"a sheet of choices with one in force", &openThemeSheet, "option2"},
        {"a sheet of choices", &openLayoutSheet, "option0"},
        {"a calendar", &openCalendar, "datePickerOk"},
        {"a range of days", &openRange, "rangeSave"},
        {"a time", &openTime, "timePickerEdit"},
        {"an expiry", &openExpiry, "expiryMonthField"},
        {"a form", &openForm, "name"},
        {"a page of buttons", &openButtonsPage, "print"},
        {"a close button first", &openAfterIcon<Glyph::Close>, "done"},
        {"a back button first", &openAfterIcon<Glyph::ArrowBack>, "done"},
        {"a delete button first", &openAfterIcon<Glyph::Delete>, "done"},
        {"a red button first", &openAfterRedButton, "done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clickThroughWindow(root);
        spawn(root, c.open(root));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.opensOn))
            << focused->metaObject()->className();
        EXPECT_TRUE(FocusRing::shows(focused));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitForAnswer([&] { return nav->depth() == 1; }));
    }
}

namespace {

// A page in one column below 900 pixels and two from 900, as the bill is: `moved` goes into the second
// column, `each` stands for a control each layout makes of its own (alike in object name and text), and
// `narrowOnly` has no counterpart in the wide layout.
class ColumnsPage : public QWidget {
public:
    ColumnsPage() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new AppBar(QStringLiteral("New bill")));
        auto* columns = new QHBoxLayout;
        layout->addLayout(columns, 1);
        auto* left = new QWidget;
        m_left = new QVBoxLayout(left);
        m_right = new QWidget;
        m_rightColumn = new QVBoxLayout(m_right);
        columns->addWidget(left);
        columns->addWidget(m_right);
        m_left->addWidget(namedField("search"));
        moved = button("moved", "Choose customer account");
        eachNarrow = button("each", "Cash");
        eachWide = button("each", "Cash");
        narrowOnly = button("narrowOnly", "Total");
        m_left->addWidget(moved);
        m_left->addWidget(eachNarrow);
        m_left->addWidget(narrowOnly);
        m_rightColumn->addWidget(eachWide);
    }

    QPushButton* moved;
    QPushButton* eachNarrow;
    QPushButton* eachWide;
    QPushButton* narrowOnly;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool wide = AdaptiveLayout::isDesktop(this);
        (wide ? m_rightColumn : m_left)->insertWidget(0, moved);
        m_right->setVisible(wide);
        eachNarrow->setVisible(!wide);
        narrowOnly->setVisible(!wide);
    }

private:
    static QPushButton* button(const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }

    QVBoxLayout* m_left;
    QWidget* m_right;
    QVBoxLayout* m_rightColumn;
};

} // namespace

// Widening the window turns the page from one column into two: the focus stays on its control though
// the control moved, or goes to its counterpart in the new layout, or, with none, to the page's first
// field; never to the close button. The ring stays on it.
TEST_F(NavigatorTest, ARelayoutKeepsTheFocusOnItsControlOrItsCounterpart) {
    AppTheme::apply(AppTheme::light());
    resize(900, 620);
    auto* page = new ColumnsPage;
    static_cast<void>(nav->push(AdaptiveLayout::route(root, page, AdaptiveLayout::kWideWidth)));
    QApplication::processEvents();
    const struct {
        const char* name;
        QWidget* narrow;
        QWidget* wide;
    } cases[] = {
        {"moved into the other column", page->moved, page->moved},
        {"made anew by each layout", page->eachNarrow, page->eachWide},
        {"gone", page->narrowOnly, page->findChild<QLineEdit*>(QStringLiteral("search"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resize(900, 620);
        ASSERT_FALSE(page->eachWide->isVisible());
        c.narrow->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(FocusRing::shows(c.narrow));
        resize(1400, 900);
        ASSERT_TRUE(page->eachWide->isVisible());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == c.wide; }, testsupport::kEventWaitMs))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
        EXPECT_TRUE(FocusRing::shows(c.wide));
    }
}

// The host hands its view, and so the navigator, the focus as the window opens and each time it is
// activated again: the focus goes on to the control the top page had.
TEST_F(NavigatorTest, FocusGivenToTheNavigatorGoesToThePagesControl) {
    spawn(root, openForm(root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
    auto* phone = nav->topPage()->findChild<QLineEdit*>(QStringLiteral("phone"));
    ASSERT_NE(phone, nullptr);
    phone->setFocus(Qt::TabFocusReason);
    nav->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), phone);
}

namespace {

// A sub-page of three buttons under its app bar: "Pay", "Return" and "Share"; and, hidden until shown,
// a second "Return" before the first, alike in object name and text (as on rows of a list).
struct ActionsPage {
    ActionsPage() {
        pay = button("pay", "Pay");
        twin = button("return", "Return");
        twin->hide();
        back = button("return", "Return");
        share = button("share", "Share");
        page = subPage(QStringLiteral("Purchase"), {pay, twin, back, share});
    }
    static QPushButton* button(const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
    QWidget* page;
    QPushButton* pay;
    QPushButton* twin;
    QPushButton* back;
    QPushButton* share;
};

QCoro::Task<> openPaymentForm(Navigator* nav) {
    QWidget* page = subPage(QStringLiteral("Payment"), {namedField("amount")});
    const Route route{page, RouteKind::SubPage, AdaptiveLayout::kFormWidth};
    co_await nav->push(route);
}

} // namespace

// A page or dialog that closes gives the focus back to the control that opened it, also beside one
// alike (which a look-up by name would find first); when that control is gone, to its counterpart in
// the page rebuilt under it, else to the page's own first choice; never to the close button.
TEST_F(NavigatorTest, AClosingRouteGivesTheFocusBackToWhatOpenedIt) {
    AppTheme::apply(AppTheme::light());
    const struct {
        const char* name;
        // What happens to the page under the form while it is open; returns the control expected then.
        QWidget* (*meanwhile)(ActionsPage&);
    } cases[] = {
        {"nothing, a control alike before it",
         [](ActionsPage& p) -> QWidget* {
             p.twin->show();
             return p.back;
         }},
        {"its opener disabled",
         [](ActionsPage& p) -> QWidget* {
             p.back->setEnabled(false);
             return p.pay;
         }},
        {"its opener hidden",
         [](ActionsPage& p) -> QWidget* {
             p.back->hide();
             return p.pay;
         }},
        {"its opener made anew",
         [](ActionsPage& p) -> QWidget* {
             auto* again = ActionsPage::button("return", "Return");
             delete p.page->layout()->replaceWidget(p.back, again);
             delete p.back;
             p.back = nullptr;
             QApplication::processEvents();
             return again;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionsPage under;
        static_cast<void>(nav->push({under.page, RouteKind::SubPage, 960}));
        QApplication::processEvents();
        under.back->setFocus(Qt::TabFocusReason);
        spawn(under.page, openPaymentForm(nav));
        ASSERT_EQ(nav->depth(), 3);
        QWidget* expected = c.meanwhile(under);
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        ASSERT_EQ(nav->topPage(), under.page);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; },
                                    testsupport::kEventWaitMs))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
        nav->popUntilFirst();
    }
}

// A page that takes the place of the one a control opened (a return's note after "Make credit note")
// gives the focus back to that control as it closes, not to the first choice of the page under it.
TEST_F(NavigatorTest, APageInTheStepsOfAnotherGivesTheFocusBackToWhatOpenedThatOne) {
    AppTheme::apply(AppTheme::light());
    ActionsPage under;
    static_cast<void>(nav->push({under.page, RouteKind::SubPage, 960}));
    QApplication::processEvents();
    under.back->setFocus(Qt::TabFocusReason);
    spawn(under.page, openPaymentForm(nav));
    ASSERT_EQ(nav->depth(), 3);
    auto* save = new QPushButton(QStringLiteral("Save"));
    QWidget* form = nav->topPage();
    form->layout()->addWidget(save);
    save->setFocus(Qt::TabFocusReason);
    QWidget* note = subPage(QStringLiteral("Note"), {namedField("note")});
    spawn(nav, nav->pushReplacement({note, RouteKind::SubPage, 960}));
    ASSERT_EQ(nav->depth(), 3);
    ASSERT_EQ(nav->topPage(), note);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_EQ(nav->topPage(), under.page);
    EXPECT_EQ(QApplication::focusWidget(), under.back)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_TRUE(FocusRing::shows(under.back));
}

// A control disabled while it has the focus (its page busy with what it started) keeps it: its route
// holds the focus meanwhile, a page opened then gives it back to the control, and the control has it
// again once enabled. Gone meanwhile, its counterpart or the page's first choice takes it.
TEST_F(NavigatorTest, AControlDisabledWhileFocusedHasTheFocusAgainOnceEnabled) {
    AppTheme::apply(AppTheme::light());
    ActionsPage under;
    static_cast<void>(nav->push({under.page, RouteKind::SubPage, 960}));
    QApplication::processEvents();
    RouteLayer* layer = layerOf(under.page);
    const auto focusIs = [](const QWidget* w) {
        return QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }, testsupport::kEventWaitMs);
    };

    // Busy and back.
    under.share->setFocus(Qt::TabFocusReason);
    for (QPushButton* b : {under.pay, under.back, under.share})
        b->setEnabled(false);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), layer) << "no other control, and not the close button";
    for (QPushButton* b : {under.pay, under.back, under.share})
        b->setEnabled(true);
    EXPECT_TRUE(focusIs(under.share));
    EXPECT_TRUE(FocusRing::shows(under.share));

    // Busy, then a page opened from it: closing gives the focus back to the control.
    under.share->setEnabled(false);
    QApplication::processEvents();
    under.share->setEnabled(true);
    spawn(under.page, openPaymentForm(nav));
    ASSERT_EQ(nav->depth(), 3);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(focusIs(under.share));

    // Gone while busy: the page's first choice.
    under.share->setEnabled(false);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), layer);
    delete under.share;
    EXPECT_TRUE(focusIs(under.pay));
}
