/*
 * Builds the import wizard's frame (app bar, numbered step bar, thin busy line, a body for the
 * current step's view and a bottom bar with Back and one primary button) and keeps it in line with
 * the screen's state. Every change of state ends in refresh(), which remakes the step's view only
 * when its ViewKey changes and otherwise refreshes the view in place, then sets the frame and
 * buttons from the step. Both bottom buttons go through runPrimary() and runSecondary(), which
 * choose what to do by the current step, so the handlers set once in the constructor serve every
 * step.
 */
#include "presentation/screens/import/ImportWizardScreen.h"

#include "core/BackgroundPool.h"
#include "core/Spawn.h"
#include "presentation/screens/import/ImportCheckStep.h"
#include "presentation/screens/import/ImportColumnsStep.h"
#include "presentation/screens/import/ImportEndSteps.h"
#include "presentation/screens/import/ImportFileStep.h"
#include "presentation/screens/import/ImportHeaderStep.h"
#include "presentation/screens/import/WizardPieces.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The bottom bar's surface: the theme's surface colour with a thin line on top.
class WizardBottomBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The fill comes first and the one-pixel line after it, so the line is drawn over the surface
    // rather than painted out by it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
    }
};

} // namespace

// Built once on first call; the returned reference stays valid for the program's life.
const QStringList& ImportWizardScreen::units() {
    static const QStringList list{QStringLiteral("Tablets"),  QStringLiteral("Strips"),
                                  QStringLiteral("Capsules"), QStringLiteral("Bottles"),
                                  QStringLiteral("ML"),       QStringLiteral("Tubes"),
                                  QStringLiteral("Sachets"),  QStringLiteral("Injections"),
                                  QStringLiteral("Pieces"),   QStringLiteral("Boxes")};
    return list;
}

// The child widgets are made without a parent and are adopted as they are added to the layouts
// below.
ImportWizardScreen::ImportWizardScreen(PickFile pickFile, MedicineProvider& stock, const Clock& clock,
                                       QWidget* parent)
    : QWidget(parent)
    , m_pickFile(std::move(pickFile))
    , m_stock(stock)
    , m_clock(clock)
    , m_appBar(new AppBar(QStringLiteral("Import stock")))
    , m_stepBar(new WizardStepBar)
    , m_stepBox(new QWidget)
    , m_busyLine(new QProgressBar)
    , m_body(new QVBoxLayout)
    , m_bottomBar(new WizardBottomBar)
    , m_backButton(new SecondaryButton(QStringLiteral("Back"), {}, std::nullopt, true))
    , m_primaryButton(new PrimaryButton(QString(), {}, std::nullopt, true))
    , m_chooseButton(new PrimaryButton(QStringLiteral("Choose file"), {}, Glyph::FolderOpen, true))
    , m_backSlot(new QWidget) {
    setObjectName(QStringLiteral("importWizard"));
    setAccessibleName(QStringLiteral("Import stock"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);

    auto* stepRow = new QHBoxLayout(m_stepBox);
    stepRow->setContentsMargins(18, 0, 18, 10);
    m_stepBar->setMaximumWidth(WizardPage::kMaxWidth);
    stepRow->addWidget(m_stepBar);
    layout->addWidget(m_stepBox);

    auto* band = new QWidget;
    band->setFixedHeight(3);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    m_busyLine->setObjectName(QStringLiteral("busyLine"));
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator rather than a fraction.
    m_busyLine->setRange(0, 0);
    m_busyLine->setTextVisible(false);
    m_busyLine->setFixedHeight(3);
    m_busyLine->setStyleSheet(QStringLiteral("QProgressBar { border-radius: 0px; }"));
    bandLayout->addWidget(m_busyLine);
    layout->addWidget(band);

    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);

    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    auto* barRow = new QHBoxLayout(m_bottomBar);
    barRow->setContentsMargins(18, 12, 18, 14);
    auto* buttons = new QWidget;
    buttons->setMaximumWidth(724);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    auto* backLayout = new QHBoxLayout(m_backSlot);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    // A step that comes with the keys on no button of its own (the file read after "Choose file") takes
    // them on its way forward, never on the way back.
    FocusChoice::avoid(m_backButton);
    backLayout->addWidget(m_backButton);
    // Back gets stretch 1 and each primary button 2, so the shown primary button is about twice as
    // wide as Back; refreshBottomBar sets it to 1 on the done step.
    buttonRow->addWidget(m_backSlot, 1);
    m_primaryButton->setObjectName(QStringLiteral("primaryButton"));
    m_chooseButton->setObjectName(QStringLiteral("chooseFileButton"));
    buttonRow->addWidget(m_chooseButton, 2);
    buttonRow->addWidget(m_primaryButton, 2);
    // The actions stay for the screen's life and look at the step; the bar only enables them.
    m_backButton->setOnPressed([this] { runSecondary(); });
    m_primaryButton->setOnPressed([this] { runPrimary(); });
    // Only one of the choose and primary buttons is visible at a time (the choose button on the
    // file step), so both can share runPrimary().
    m_chooseButton->setOnPressed([this] { runPrimary(); });
    barRow->addWidget(buttons);
    layout->addWidget(m_bottomBar);

    // Must come after the layouts exist: it adds the first view to m_body and refreshBottomBar
    // reaches the button row through m_backSlot's parent.
    refresh();
}

// Workers are told to stop before anything is freed, so their answers find no work to apply.
ImportWizardScreen::~ImportWizardScreen() {
    stopWork();
    // The step's view may hold the sheets too: it goes first, so they are freed on a worker.
    delete m_view;
    m_view = nullptr;
    releaseSheets();
}

// std::exchange leaves m_sheets empty at once while the old list, held by a shared pointer, is
// handed to the pool; the row counts are cleared in the same step so the two lists stay paired.
void ImportWizardScreen::releaseSheets() {
    // A file's sheets may hold millions of cells, whose freeing would keep the window waiting.
    if (!m_sheets.isEmpty())
        freeOnBackgroundPool(std::make_shared<const QList<SheetTable>>(std::exchange(m_sheets, {})));
    m_sheetDataRows.clear();
}

// Each source is stopped and then replaced, so a holder of the old token sees the stop while the
// next run gets a fresh, unstopped token.
void ImportWizardScreen::stopWork() {
    m_readStop.request_stop();
    m_readStop = std::stop_source();
    m_guessStop.request_stop();
    m_guessStop = std::stop_source();
    m_planStop.request_stop();
    m_planStop = std::stop_source();
}

// On header, columns and check a close request becomes one step back and is refused; saving
// refuses it outright.
bool ImportWizardScreen::mayPop() {
    switch (m_step) {
    case Step::file:
    case Step::done:
        return true;
    case Step::header:
    case Step::columns:
    case Step::check:
        back();
        return false;
    case Step::saving:
        break;
    }
    return false;
}

// An index outside the list gives a shared empty table; this is what callers get after
// releaseSheets(), when m_sheets is empty but m_sheetIndex may still be 0.
const SheetTable& ImportWizardScreen::sheet() const {
    static const SheetTable none;
    return m_sheetIndex >= 0 && m_sheetIndex < m_sheets.size() ? m_sheets.at(m_sheetIndex) : none;
}

// With a file "stock.xlsx" of three sheets on "Sheet2" this gives "stock.xlsx · Sheet2"; with one
// sheet only the file name.
QString ImportWizardScreen::fileLabel() const {
    QStringList parts;
    if (!m_fileName.isEmpty())
        parts << m_fileName;
    if (m_sheets.size() > 1 && !sheet().name.isEmpty())
        parts << shownText(sheet().name);
    return parts.join(QStringLiteral(" · "));
}

// Follows the order of ImportFields::all, so the columns step lists what is missing in a fixed
// order.
QList<ImportField> ImportWizardScreen::missingFields() const {
    QList<ImportField> missing;
    for (const ImportField field : ImportFields::all) {
        if (ImportFields::isRequired(field) && !m_columns.contains(field))
            missing << field;
    }
    return missing;
}

// For a plan of 120 rows with 15 skipped this gives 105.
int ImportWizardScreen::importCount() const {
    return m_plan ? int(m_plan->rows.size()) - m_plan->skipped : 0;
}

QString ImportWizardScreen::stepTitle(Step step) {
    switch (step) {
    case Step::file:
        return QStringLiteral("Choose a file");
    case Step::header:
        return QStringLiteral("Find the column names");
    case Step::columns:
        return QStringLiteral("Match the columns");
    case Step::check:
        return QStringLiteral("Check the rows");
    case Step::saving:
    case Step::done:
        break;
    }
    return {};
}

QString ImportWizardScreen::primaryLabel() const {
    switch (m_step) {
    case Step::file:
        return busy() ? QStringLiteral("Opening file…") : QStringLiteral("Choose file");
    case Step::header:
        return QStringLiteral("Match columns");
    case Step::columns:
        return QStringLiteral("Check rows");
    case Step::check: {
        const int n = importCount();
        if (n <= 0)
            return QStringLiteral("Nothing to import");
        // One row reads "Import 1 row"; 105 rows read "Import 105 rows".
        return n == 1 ? QStringLiteral("Import 1 row") : QStringLiteral("Import %1 rows").arg(n);
    }
    // Nothing is labelled while saving, as the bottom bar is hidden then.
    case Step::saving:
        break;
    case Step::done:
        return QStringLiteral("Done");
    }
    return {};
}

bool ImportWizardScreen::primaryEnabled() const {
    switch (m_step) {
    case Step::file:
        return !busy();
    case Step::header:
        // Always: a press while the columns are still guessed is taken once the guess comes.
        return true;
    case Step::done:
        return true;
    case Step::columns:
        return !busy() && missingFields().isEmpty();
    case Step::check:
        // At least one row to import; a plan that skips every row leaves the button off with
        // "Nothing to import".
        return !busy() && importCount() >= 1;
    case Step::saving:
        break;
    }
    return false;
}

// An index outside the sheets is ignored; the guess is asked with no header row, so the header row
// is guessed again for the new sheet.
void ImportWizardScreen::selectSheet(int index) {
    if (index < 0 || index >= m_sheets.size())
        return;
    m_sheetIndex = index;
    spawn(this, guess(std::nullopt, std::nullopt));
}

void ImportWizardScreen::setHeaderRow(int index) {
    // Set now so the view shows the choice at once; the guess's answer sets it again through
    // applyGuess.
    m_headerRow = index;
    spawn(this, guess(index, std::nullopt));
}

// Columns are replaced as a whole by the guess, so any matched by hand before it are dropped;
// ColumnChoices is built from sheet(), so m_sheetIndex must already point at the guessed sheet.
void ImportWizardScreen::applyGuess(const SheetGuess& guess) {
    m_headerRow = guess.headerRow;
    m_columns = guess.columns;
    m_columnChoices = ColumnChoices(sheet(), guess.headerRow, guess.firstValues);
    m_dateOrder = guess.dateOrder;
    refresh();
}

void ImportWizardScreen::setColumn(ImportField field, std::optional<int> column) {
    if (!column) {
        m_columns.erase(field);
    } else {
        // A column belongs to at most one field: if expiry held column 3 and mfg is given column
        // 3, expiry loses it first.
        std::erase_if(m_columns, [&](const auto& entry) { return entry.second == *column; });
        m_columns[field] = *column;
    }
    refresh();
    if (field == ImportField::expiryDate || field == ImportField::mfgDate)
        detectDateOrder();
}

void ImportWizardScreen::detectDateOrder() {
    // Passing the columns as dateColumns takes guess()'s dates-only path, which changes only
    // m_dateOrder.
    spawn(this, guess(m_headerRow, m_columns));
}

void ImportWizardScreen::setDateOrder(DateOrder order) {
    // The user's choice stands over a guess still being made.
    if (m_guessing) {
        // Bumping the run makes the pending answer fail its run check in guess(), whatever that
        // guess was for, so it cannot overwrite this choice.
        ++m_guessRun;
        m_guessStop.request_stop();
        m_guessing = false;
    }
    m_dateOrder = order;
    refresh();
}

void ImportWizardScreen::setDefaultUnit(const QString& unit) {
    m_defaultUnit = unit;
    refresh();
}

void ImportWizardScreen::matchColumns() {
    if (m_step != Step::header)
        return;
    // The guess for the sheet or the header row just chosen is still being made: the columns step
    // shows it once it comes.
    if (busy()) {
        m_matchWhenGuessed = true;
        return;
    }
    m_step = Step::columns;
    refresh();
}

// Ignored while a run is under way; otherwise the rows are planned again at once with the new
// policy.
void ImportWizardScreen::setDuplicatePolicy(DuplicatePolicy policy) {
    if (busy())
        return;
    m_duplicatePolicy = policy;
    refresh();
    spawn(this, check());
}

void ImportWizardScreen::setSkipZeroQuantity(bool skip) {
    if (busy())
        return;
    m_skipZeroQuantity = skip;
    refresh();
    spawn(this, check());
}

void ImportWizardScreen::setFilter(Filter filter) {
    m_filter = filter;
    refresh();
}

void ImportWizardScreen::back() {
    // Both counters grow so a guess or plan that answers after this is dropped; the sheets are
    // kept, so stepping forward again needs no new read.
    ++m_runId;
    ++m_guessRun;
    m_reading = false;
    m_guessing = false;
    m_planning = false;
    m_matchWhenGuessed = false;
    m_planStop.request_stop();
    m_guessStop.request_stop();
    switch (m_step) {
    case Step::header:
        m_step = Step::file;
        break;
    case Step::columns:
        m_step = Step::header;
        break;
    case Step::check:
        m_step = Step::columns;
        break;
    case Step::file:
    case Step::saving:
    case Step::done:
        break;
    }
    refresh();
}

// Clears the file, sheets, plan and result; the header row, columns, date order, unit and
// duplicate settings stay as they were.
void ImportWizardScreen::restart() {
    m_step = Step::file;
    m_error.reset();
    m_fileName.clear();
    releaseSheets();
    m_plan.reset();
    m_result.reset();
    m_filter = Filter::all;
    refresh();
}

// A copy by value, so a planning run keeps the settings it started with even if the user changes
// them meanwhile.
ImportSettings ImportWizardScreen::settings() const {
    ImportSettings s;
    s.headerRow = m_headerRow;
    s.columns = m_columns;
    s.dateOrder = m_dateOrder;
    s.duplicatePolicy = m_duplicatePolicy;
    s.skipZeroQuantity = m_skipZeroQuantity;
    s.defaultUnit = m_defaultUnit;
    return s;
}

// Only the saving view is refreshed, not the whole screen, as this is called for each progress
// report; on any other view the cast gives null and nothing is redrawn.
void ImportWizardScreen::setProgress(int done, int total) {
    m_savedRows = done;
    m_totalRows = total;
    if (auto* saving = qobject_cast<ImportSavingStep*>(m_view))
        saving->refresh();
}

// The current message is hidden first so the new one replaces it rather than waiting; without a
// MessageBars above this screen nothing is shown.
void ImportWizardScreen::toast(const QString& text) {
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

QWidget* ImportWizardScreen::makeView() {
    // Made inside the screen, each of its widgets takes the window's style once, as it is added,
    // rather than the whole page again when it is put in place.
    switch (m_step) {
    case Step::file:
        return new ImportFileStep(*this, this);
    case Step::header:
        return new ImportHeaderStep(*this, this);
    case Step::columns:
        return new ImportColumnsStep(*this, this);
    case Step::check:
        return new ImportCheckStep(*this, this);
    case Step::saving:
        return new ImportSavingStep(*this, this);
    case Step::done:
        return new ImportDoneStep(*this, this);
    }
    // Reached only for a value outside the six steps.
    return new QWidget(this);
}

void ImportWizardScreen::replaceView(QWidget* view) {
    if (m_view) {
        // The old view may be running the click that led here: it goes once that is over.
        m_view->hide();
        // Taken out of the layout now so the new view lays out alone, though the old widget lives
        // until the event loop deletes it.
        m_body->removeWidget(m_view);
        m_view->deleteLater();
    }
    m_view = view;
    m_body->addWidget(m_view, 1);
}

void ImportWizardScreen::refresh() {
    // Fields a step does not use keep their defaults, so on check a new file does not remake the
    // view, on header a new file or sheet does, and on columns a new header row does too; for
    // example picking sheet 1 instead of 0 on the header step makes a new ImportHeaderStep.
    ViewKey key{m_step};
    if (m_step == Step::header || m_step == Step::columns) {
        key.fileGeneration = m_fileGeneration;
        key.sheetIndex = m_sheetIndex;
    }
    if (m_step == Step::columns)
        key.headerRow = m_headerRow;
    if (!m_view || !(key == m_viewKey)) {
        m_viewKey = key;
        replaceView(makeView());
    } else if (auto* page = qobject_cast<WizardPage*>(m_view)) {
        page->refresh();
    }
    refreshFrame();
}

// The step bar's number is the enum's value, file 0 through check 3; saving and done hide it.
void ImportWizardScreen::refreshFrame() {
    const bool numbered =
        m_step == Step::file || m_step == Step::header || m_step == Step::columns || m_step == Step::check;
    m_stepBox->setVisible(numbered);
    if (numbered)
        m_stepBar->setStep(int(m_step), stepTitle(m_step), m_step == Step::file ? QString() : fileLabel());
    // Hidden on the file step, where the busy state shows as "Opening file…" on the button
    // instead.
    m_busyLine->setVisible(busy() && m_step != Step::file);
    if (IconButton* leading = m_appBar->leadingButton())
        leading->setVisible(m_step != Step::saving);
    refreshBottomBar();
}

void ImportWizardScreen::refreshBottomBar() {
    m_bottomBar->setVisible(m_step != Step::saving);
    const bool hasBack =
        m_step == Step::header || m_step == Step::columns || m_step == Step::check || m_step == Step::done;
    m_backSlot->setVisible(hasBack);
    const bool done = m_step == Step::done;
    m_backButton->setLabel(done ? QStringLiteral("Import more") : QStringLiteral("Back"));
    // On done, Back is "Import more" and stays enabled even while busy.
    m_backButton->setEnabled(done || !busy());
    // Relies on the button row made in the constructor being m_backSlot's parent's QHBoxLayout.
    auto* buttons = static_cast<QHBoxLayout*>(m_backSlot->parentWidget()->layout());
    const bool file = m_step == Step::file;
    m_chooseButton->setVisible(file);
    m_primaryButton->setVisible(!file);
    KitButton* primary = file ? m_chooseButton : m_primaryButton;
    buttons->setStretchFactor(primary, done ? 1 : 2);
    primary->setLabel(primaryLabel());
    primary->setEnabled(primaryEnabled());
}

// On done this starts over; on other steps Back is ignored while a run is under way.
void ImportWizardScreen::runSecondary() {
    if (m_step == Step::done)
        restart();
    else if (!busy())
        back();
}

void ImportWizardScreen::runPrimary() {
    // Checked again here because the press may come after the state changed since the button was
    // last enabled.
    if (!primaryEnabled())
        return;
    switch (m_step) {
    case Step::file:
        spawn(this, pickFile());
        return;
    case Step::header:
        matchColumns();
        return;
    case Step::columns:
        spawn(this, check());
        return;
    case Step::check:
        spawn(this, importRows());
        return;
    case Step::saving:
        return;
    case Step::done:
        // Without a Navigator above the screen, Done does nothing.
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this);
        return;
    }
}
