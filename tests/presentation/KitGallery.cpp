// Renders every widget of the UI kit to PNG files, in the light and the dark theme, at a phone width
// (800) and a desktop width (1280), so the look can be reviewed as pictures:
//   QT_QPA_PLATFORM=offscreen kit_gallery <folder>
#include "core/Fmt.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AlertCard.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/BrandMark.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskPanel.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InitialsAvatar.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/StatusChip.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TapTarget.h"
#include "presentation/widgets/TimePicker.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Lays the widgets out left to right with no margins. The trailing stretch takes up spare width,
// so the widgets keep their preferred sizes and stay at the left. An empty list gives a widget
// holding only the stretch.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 12) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget* x : widgets)
        l->addWidget(x);
    l->addStretch(1);
    return w;
}

// Fills the grid row by row: item i goes to row i / columns and column i % columns. For example,
// with 4 cards in 2 columns, the third card (i = 2) lands at row 1, column 0. columns must not be
// zero.
QWidget* grid(const QList<QWidget*>& widgets, int columns) {
    auto* w = new QWidget;
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    for (int i = 0; i < widgets.size(); ++i)
        l->addWidget(widgets[i], i / columns, i % columns);
    return w;
}

// Builds the gallery: an app bar with a scroll area below it holding every section. desktop picks
// the gutters, the search width and the column counts.
QWidget* galleryPage(bool desktop) {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Empty callbacks instead of none throughout, since KitTest shows that a button or tap target
    // built without one comes out disabled.
    auto* more = new IconButton(Glyph::MoreVert, QStringLiteral("More"), [] {});
    outer->addWidget(new AppBar(QStringLiteral("Kit gallery"), {more}));

    // Google Test cases for the UI kit: text helpers and status pills, tap and click routing,
    // theme changes while widgets are shown, field validation, wheel and keyboard input, drop-down
    // list geometry, elided text, ampersands in labels, and the keyboard focus ring. The theme is
    // application-wide state set by AppTheme::apply, so tests that change it set it to light again
    // before they end. Clicks and wheel turns go through the testsupport helpers, which deliver
    // them through the window, and pictures come from grab(). Results are checked as pixels,
    // palette colours, accessible names or geometry on screen.
    auto* scroll = new QScrollArea;
    // The content follows the viewport's width, and the horizontal bar stays off, so each section
    // is laid out at the picture's width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    // 32 px of side gutter on desktop and 18 px on a phone, with 8 px above and 32 px below the
    // content.
    const int gutter = desktop ? 32 : 18;
    v->setContentsMargins(gutter, 8, gutter, 32);
    v->setSpacing(18);

    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search medicines"));
    // The search field keeps at least 260 px on desktop and 160 px on a phone beside the header's
    // button.
    search->setMinimumWidth(desktop ? 260 : 160);
    v->addWidget(new DeskPageHeader(QStringLiteral("Dashboard"),
                                    QStringLiteral("Good morning, Asha Medicals"),
                                    {search, new PrimaryButton(
                                                 QStringLiteral("New bill"), [] {}, Glyph::Add)}));

    auto* brand = new QWidget;
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(10);
    // Two BrandMark sizes side by side, so their scaling can be compared.
    brandRow->addWidget(new BrandMark(32));
    brandRow->addWidget(new BrandMark(40));
    brandRow->addWidget(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(AppTheme::ink, 22)));
    brandRow->addSpacing(20);
    // Two avatars with different text and fill colours, at 44 px and 36 px.
    brandRow->addWidget(
        new InitialsAvatar(QStringLiteral("AM"), 44, AppTheme::brand, QColor::fromRgba(0xFFDDF5EE)));
    brandRow->addWidget(new InitialsAvatar(QStringLiteral("RK"), 36, Qt::white, AppTheme::navy));
    brandRow->addStretch(1);
    v->addWidget(brand);

    v->addWidget(new SectionHeader(QStringLiteral("Today"), QStringLiteral("See all"), [] {}));
    // The four cards cover a tone with a tap action, a subtitle only, a bare figure and a warning
    // tone. They sit in 4 columns on desktop and 2 by 2 on a phone.
    v->addWidget(grid({new StatCard(QStringLiteral("Sales today"), QStringLiteral("₹18,240"),
                                    QStringLiteral("+12% vs yesterday"), AppTheme::success, [] {}),
                       new StatCard(QStringLiteral("Stock value"), QStringLiteral("₹4,82,100"),
                                    QStringLiteral("1,204 batches")),
                       new StatCard(QStringLiteral("Bills"), QStringLiteral("37")),
                       new StatCard(QStringLiteral("Pending sync"), QStringLiteral("2"),
                                    QStringLiteral("Offline"), AppTheme::warning)},
                      desktop ? 4 : 2));
    // Three columns at every width, so the phone picture shows how narrow the alert cards become.
    v->addWidget(grid({new AlertCard(Glyph::Schedule, 12, QStringLiteral("Expiring soon"), AppTheme::warning,
                                     AppTheme::warningTint, [] {}),
                       new AlertCard(Glyph::EventBusy, 3, QStringLiteral("Expired"), AppTheme::danger,
                                     AppTheme::dangerTint, [] {}),
                       new AlertCard(Glyph::Inventory2, 7, QStringLiteral("Low stock"), AppTheme::warning,
                                     AppTheme::warningTint, [] {})},
                      3));

    // Action text with no callback, which KitTest shows gives a disabled "See all".
    v->addWidget(new SectionHeader(QStringLiteral("Needs attention"), QStringLiteral("See all")));
    QList<QWidget*> tiles;
    // The tiles cover every field; a danger pill with its own spoken text; a long title with no
    // subtitle, value or caption; and a tile with no onTap, which is not tappable.
    tiles << new MedicineTile({.title = QStringLiteral("Dolo 650"),
                               .subtitle = QStringLiteral("Micro Labs · Batch DL2231"),
                               .pill = StatusPill::low(),
                               .meta = QStringLiteral("4 strips left"),
                               .value = QStringLiteral("₹30.91"),
                               .caption = QStringLiteral("MRP / strip"),
                               .onTap = [] {
                               }});
    tiles << new MedicineTile(
        {.title = QStringLiteral("Azithral 500"),
         .subtitle = QStringLiteral("Alembic · Batch AZ0912"),
         .pill = StatusPill::danger(QStringLiteral("Expiring"), QStringLiteral("Expiring soon")),
         .meta = QStringLiteral("Expires 12 Apr 2025"),
         .value = QStringLiteral("₹119.50"),
         .caption = QStringLiteral("MRP / strip"),
         .onTap = [] {
         }});
    tiles << new MedicineTile(
        {.title = QStringLiteral("Vitamin C chewable tablets with a very long product name"),
         .subtitle = QString(),
         .pill = StatusPill::inStock(),
         .meta = QStringLiteral("120 tablets"),
         .onTap = [] {
         }});
    tiles << new MedicineTile({.title = QStringLiteral("Cough syrup"),
                               .subtitle = QStringLiteral("No batch left"),
                               .pill = StatusPill::danger(QStringLiteral("Out of stock"))});
    // Two columns of tiles on desktop and one on a phone.
    v->addWidget(grid(tiles, desktop ? 2 : 1));

    v->addWidget(new SectionHeader(QStringLiteral("Pills and chips")));
    // The pill and chip variants in one row with 8 px spacing.
    v->addWidget(row(
        {StatusPill::inStock(), StatusPill::low(), StatusPill::danger(QStringLiteral("Expiring")),
         StatusPill::danger(QStringLiteral("Expired")), StatusPill::danger(QStringLiteral("Out of stock")),
         new StatusChip(QStringLiteral("Paid"), Glyph::Check, AppTheme::success, AppTheme::successTint),
         new StatusChip(QStringLiteral("Cancelled"), Glyph::Close, AppTheme::danger, AppTheme::dangerTint)},
        8));

    v->addWidget(new SectionHeader(QStringLiteral("Buttons")));
    // A plain QPushButton tagged with the "kind" property, the same tag KitTest gives its text and
    // danger buttons, so that variant appears beside the kit's buttons.
    auto* textButton = new QPushButton(QStringLiteral("Forgot password?"));
    textButton->setProperty("kind", QStringLiteral("text"));
    v->addWidget(row({new PrimaryButton(
                          QStringLiteral("Save medicine"), [] {}, Glyph::Check),
                      new SecondaryButton(
                          QStringLiteral("Import stock"), [] {}, Glyph::UploadFile),
                      new PrimaryButton(QStringLiteral("Opening file…")), textButton}));
    // The fourth argument makes the full-width form, which KitTest checks expands horizontally and
    // is at least 54 px high.
    v->addWidget(new PrimaryButton(
        QStringLiteral("Sign in"), [] {}, std::nullopt, true));
    auto* tapIcon = new QLabel;
    // A 24 px notification icon drawn at pixel ratio 2.0, used as the tap target's content.
    tapIcon->setPixmap(AppIcons::pixmap(Glyph::Notifications, AppTheme::navy, 24, 2.0));
    v->addWidget(row({new TapTarget(
                          QStringLiteral("Alerts"), [] {}, tapIcon),
                      new IconButton(Glyph::Search, QStringLiteral("Search"), [] {}),
                      new IconButton(Glyph::Sync, QStringLiteral("Sync now"), [] {})},
                     4));

    v->addWidget(new SectionHeader(QStringLiteral("Fields")));
    auto* name = new LabeledField(QStringLiteral("Medicine name"), QStringLiteral("e.g. Dolo 650"));
    name->setText(QStringLiteral("Paracetamol 500"));
    auto* batch = new LabeledField(QStringLiteral("Batch number"), QStringLiteral("As printed on the strip"));
    // The validator rejects every text, and validate() runs at once, so the picture shows the
    // field's error state.
    batch->setValidator(
        [](const QString&) -> std::optional<QString> { return QStringLiteral("Enter the batch number"); });
    batch->validate();
    auto* mrp =
        new LabeledField(QStringLiteral("MRP (₹)"), QStringLiteral("0.00"), Qt::ImhFormattedNumbersOnly);
    auto* disabledField =
        new LabeledField(QStringLiteral("HSN code"), QStringLiteral("3004"), Qt::ImhDigitsOnly, 1, false);
    auto* notes =
        new LabeledField(QStringLiteral("Notes"), QStringLiteral("Anything to remember"), Qt::ImhNone, 3);
    v->addWidget(grid({name, batch, mrp, disabledField}, 2));
    v->addWidget(notes);

    v->addWidget(new SectionHeader(QStringLiteral("Desktop kit")));
    // Quick actions: two full-width secondary buttons stacked inside a DeskPanel.
    auto* actions = new QWidget;
    auto* actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->addWidget(new SecondaryButton(
        QStringLiteral("Add medicine"), [] {}, Glyph::Add, true));
    actionsLayout->addWidget(new SecondaryButton(
        QStringLiteral("Import stock"), [] {}, Glyph::UploadFile, true));
    v->addWidget(new DeskPanel(QStringLiteral("Quick actions"), actions));
    // The numbers and the optional alignment are passed to DeskTable for each column. Stock and
    // MRP are right-aligned as figures.
    const QList<DeskColumn> columns = {{QStringLiteral("Medicine"), 3},
                                       {QStringLiteral("Nearest expiry"), 2},
                                       {QStringLiteral("Stock"), 1, Qt::AlignRight},
                                       {QStringLiteral("Status"), 1},
                                       {QStringLiteral("MRP"), 1, Qt::AlignRight}};
    const QStringList names = {QStringLiteral("Dolo 650"), QStringLiteral("Azithral 500"),
                               QStringLiteral("Pan 40"), QStringLiteral("Shelcal 500"),
                               QStringLiteral("Benadryl cough syrup 150 ml")};
    // The model is parented to the page, so it is deleted with the page.
    auto* rows = new QStandardItemModel(0, 5, page);
    for (int i = 0; i < names.size(); ++i) {
        auto* medicine = new QStandardItem(names[i]);
        // Each medicine name carries a batch line as sub-text ("Batch B1200" to "Batch B1204") and
        // is shown strong.
        medicine->setData(QStringLiteral("Batch B%1").arg(1200 + i), DeskTable::SubTextRole);
        medicine->setData(true, DeskTable::StrongRole);
        // The stock falls by 7 a row: 40, 33, 26, 19, 12.
        auto* stock = new QStandardItem(QString::number(40 - i * 7));
        stock->setData(QStringLiteral("units"), DeskTable::SubTextRole);
        stock->setData(true, DeskTable::StrongRole);
        // Row 1 reads Expiring with the Problem tone and row 0 reads Low with Attention; the rest
        // read In stock with Good. The tone is stored as an int under ToneRole.
        const auto [state, tone] = i == 1   ? std::pair(QStringLiteral("Expiring"), StatusPill::Tone::Problem)
                                   : i == 0 ? std::pair(QStringLiteral("Low"), StatusPill::Tone::Attention)
                                            : std::pair(QStringLiteral("In stock"), StatusPill::Tone::Good);
        auto* status = new QStandardItem(state);
        status->setData(static_cast<int>(tone), DeskTable::ToneRole);
        // The day of the expiry column counts up from 10. The MRP rises by 17 a row, from ₹30.00
        // to ₹98.00.
        rows->appendRow({medicine, new QStandardItem(QStringLiteral("%1 Aug 2026").arg(10 + i)), stock,
                         status, new QStandardItem(QStringLiteral("₹%1.00").arg(30 + i * 17))});
    }
    // The shrink-wrapped form sizes the table to its rows inside the page's own scrolling.
    v->addWidget(new DeskTable(columns, rows, DeskTable::Form::ShrinkWrapped));
    // The final stretch keeps the sections packed at the top when the content is shorter than the
    // viewport.
    v->addStretch(1);
    scroll->setWidget(content);
    // The scroll area takes all the height below the app bar.
    outer->addWidget(scroll, 1);
    return page;
}

bool render(QWidget& window, const QDir& dir, const QString& name) {
    // Events are processed twice: those posted while handling the first batch, such as further
    // layout requests, are also handled before the grab.
    QApplication::processEvents();
    QApplication::processEvents();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // grab() renders the widget itself and not the screen, so this works on the offscreen
    // platform. A failed save is reported and makes the result false.
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A long scrolling table sorted by a heading, with the keyboard's current row: bills, newest first.
DeskTable* sortedTablePage(QWidget* page) {
    // The layout is installed on the caller's page, which owns the table, model and footer built
    // here.
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(24, 24, 24, 24);
    const QList<DeskColumn> columns = {{QStringLiteral("Invoice no."), 2},
                                       {QStringLiteral("Customer"), 3},
                                       {QStringLiteral("Items"), 1, Qt::AlignRight},
                                       {QStringLiteral("Payment"), 1},
                                       {QStringLiteral("Amount"), 2, Qt::AlignRight}};
    auto* rows = new QStandardItemModel(0, 5, page);
    // 2000 rows, so the table has to scroll.
    for (int i = 0; i < 2000; ++i) {
        // Amounts range from 20 to 4019 in scattered order. For example, i = 1 gives 3919 + 20 =
        // 3939, and i = 2 gives 3838 + 20 = 3858.
        const qint64 rupees = (i * 7919) % 4000 + 20;
        auto* invoice = new QStandardItem(QStringLiteral("INV-%1").arg(24000 + i));
        invoice->setData(true, DeskTable::StrongRole);
        // The minute is padded to two digits, so i = 5 gives "10:05".
        invoice->setData(
            QStringLiteral("%1 Mar 2025, 10:%2").arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0')),
            DeskTable::SubTextRole);
        // A bill is due when its amount is divisible by 4, and only those bills get the Attention
        // tone.
        const bool due = rupees % 4 == 0;
        auto* payment = new QStandardItem(due ? QStringLiteral("Due") : QStringLiteral("UPI"));
        if (due)
            payment->setData(static_cast<int>(StatusPill::Tone::Attention), DeskTable::ToneRole);
        auto* amount = new QStandardItem(Fmt::money(static_cast<double>(rupees)));
        amount->setData(true, DeskTable::StrongRole);
        // SortRole holds the raw number, so sorting by Amount is numeric. Comparing the formatted
        // text would put "₹999" above "₹1,000".
        amount->setData(rupees, DeskTable::SortRole);
        rows->appendRow({invoice,
                         new QStandardItem(i % 3 ? QStringLiteral("Walk-in") : QStringLiteral("R. Sharma")),
                         new QStandardItem(QString::number(i % 9 + 1)), payment, amount});
    }
    // The footer is handed to the scrolling table with a 56 px minimum height.
    auto* footer = new QLabel(QStringLiteral("Showing 2,000 bills"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setMinimumHeight(56);
    auto* table = new DeskTable(columns, rows, DeskTable::Form::Scrolling, footer);
    table->setSortingEnabled(true);
    // Column 4 is Amount, so the largest bill sits on top.
    table->sortByColumn(4, Qt::DescendingOrder);
    v->addWidget(table);
    // The table is returned so that main can focus its rows view.
    return table;
}

QCoro::Task<> openDialogs(QWidget* from) {
    // A small add-medicine form: app bar, three fields, and a full-width Save button pushed to the
    // bottom by the stretch.
    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new AppBar(QStringLiteral("Add medicine")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 8, 24, 24);
    body->setSpacing(14);
    body->addWidget(new LabeledField(QStringLiteral("Medicine name"), QStringLiteral("e.g. Dolo 650")));
    body->addWidget(new LabeledField(QStringLiteral("Manufacturer"), QStringLiteral("e.g. Micro Labs")));
    body->addWidget(
        new LabeledField(QStringLiteral("Batch number"), QStringLiteral("As printed on the strip")));
    body->addStretch(1);
    body->addWidget(new PrimaryButton(
        QStringLiteral("Save medicine"), [] {}, std::nullopt, true));
    // The body gets stretch 1, so it fills the form below the app bar.
    v->addLayout(body, 1);
    (void)AdaptiveLayout::open(from, form, AdaptiveLayout::kFormWidth);
    (void)confirmDialog(form, QStringLiteral("Discard changes?"),
                        QStringLiteral("The medicine you were adding will not be saved."),
                        QStringLiteral("Discard"), QStringLiteral("Keep editing"), true);
    // Neither call is awaited: the form and the confirm dialog over it stay open when the
    // coroutine returns, for main to capture.
    co_return;
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed. An outside setting is left
    // as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exits with 2 on a usage error. After that, 0 means every picture was written and 1 means at
    // least one failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kit_gallery <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder, with any missing parents.
    dir.mkpath(QStringLiteral("."));
    bool ok = true;
    // Two themes by two widths makes four passes, each writing gallery, gallery-full, dialogs,
    // sheet, time and table pictures: 24 files when all succeed.
    for (const bool dark : {false, true}) {
        // The theme is applied before each pass builds its widgets.
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {800, 1280}) {
            // A fresh navigator for each width. It is destroyed at the end of the pass, together
            // with the pages and pickers it holds.
            Navigator nav;
            nav.resize(width, 900);
            // The width compared with the desktop breakpoint decides which layout the gallery page
            // is built for.
            nav.setRoot(galleryPage(width >= AdaptiveLayout::kDesktopBreakpoint));
            nav.show();
            // render comes before "&& ok", so every picture is still attempted after a failure.
            // Written the other way round, one failure would skip the rest.
            ok = render(nav, dir, QStringLiteral("gallery-%1-%2").arg(theme).arg(width)) && ok;
            // The whole scrolling content too, for review.
            if (auto* scroll = nav.topPage()->findChild<QScrollArea*>()) {
                QWidget* content = scroll->widget();
                // Gives the content its full height: heightForWidth when the layout reports one,
                // otherwise the size hint. The grab then includes everything below the fold.
                content->resize(content->width(), content->heightForWidth(content->width()) > 0
                                                      ? content->heightForWidth(content->width())
                                                      : content->sizeHint().height());
                QApplication::processEvents();
                ok = content->grab().save(
                         dir.filePath(QStringLiteral("gallery-full-%1-%2.png").arg(theme).arg(width))) &&
                     ok;
                // Hands the size back to the scroll area, which fits the content to the viewport
                // again after the manual resize.
                scroll->setWidgetResizable(true);
            }

            // A message bar with an Undo action, shown under the dialogs picture.
            nav.messages()->show(QStringLiteral("Medicine deleted"), {QStringLiteral("Undo"), [] {
                                                                      }});
            (void)openDialogs(nav.topPage());
            ok = render(nav, dir, QStringLiteral("dialogs-%1-%2").arg(theme).arg(width)) && ok;
            // Closes the form and the dialog and clears the bar before the next picture.
            nav.popUntilFirst();
            nav.messages()->clear();

            // Each picker is closed and its task awaited to its end, so none outlives the navigator.
            auto sheet = BottomSheet::pickOne(
                nav.topPage(), QStringLiteral("Theme"),
                {QStringLiteral("System default"), QStringLiteral("Light"), QStringLiteral("Dark")}, 1);
            ok = render(nav, dir, QStringLiteral("sheet-%1-%2").arg(theme).arg(width)) && ok;
            // The picker is closed first, so waiting on its task returns instead of blocking.
            nav.popUntilFirst();
            (void)QCoro::waitFor(sheet);
            // The time picker opens at 9:30 and is closed and awaited like the sheet.
            auto time = pickTime(nav.topPage(), QTime(9, 30), QStringLiteral("Daily reminder time"));
            ok = render(nav, dir, QStringLiteral("time-%1-%2").arg(theme).arg(width)) && ok;
            nav.popUntilFirst();
            (void)QCoro::waitFor(time);

            // The table picture is a separate top-level window, 700 px high, that lives until the
            // end of the pass.
            QWidget tablePage;
            tablePage.resize(width, 700);
            DeskTable* table = sortedTablePage(&tablePage);
            tablePage.show();
            // Activates the window so that the rows view's focus shows on the offscreen platform.
            QApplication::setActiveWindow(&tablePage);
            table->rowsView()->setFocus();
            // Row 2 of the sorted rows becomes the current row, so the keyboard highlight appears
            // in the picture.
            table->rowsView()->setCurrentIndex(table->rowsView()->model()->index(2, 0));
            ok = render(tablePage, dir, QStringLiteral("table-%1-%2").arg(theme).arg(width)) && ok;
        }
    }
    // 0 only if every picture in all passes was saved.
    return ok ? 0 : 1;
}
