/*
 * Sets up and drives an import wizard in a form window over a test database, a loaded
 * MedicineProvider and a fake file picker; tests queue a file answer, click named widgets through
 * the window, and wait until the wizard is no longer busy. It also builds small xlsx workbooks in
 * memory and gives holds on plan runs, file reads, the background pool and the database, each
 * keeping a worker waiting at a gate until the test lets it go. SetUp caps Qt's global pool at one
 * thread, and TearDown restores it only after the window is gone and the background pool is
 * drained.
 */
#include "ImportWizardFixture.h"

#include "../../../services/import/ZipBuilder.h"

#include "core/BackgroundPool.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/import/ImportCheckStep.h"
#include "presentation/screens/import/ImportColumnsStep.h"
#include "presentation/screens/import/ImportHeaderStep.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/MessageBars.h"
#include "services/import/ImportFileException.h"
#include "services/import/StockImportPlanner.h"
#include "services/import/XlsxReader.h"
#include "support/AwaitTask.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QThreadPool>

namespace {

// A worksheet of rows of inline strings, the first cell of row r in column A.
QByteArray worksheetXml(const QList<QStringList>& rows) {
    QByteArray xml =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    // Rows and cells are numbered from 1, so the third cell of the second row is C2; the letter is
    // 'A' + c, one letter per column.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            // Cell text is escaped, so characters like & and < stay valid XML.
            xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + rows[r][c].toHtmlEscaped().toUtf8() +
                   "</t></is></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

} // namespace

// Sheet n (from 1) is named in the workbook, linked as rIdn and stored at worksheets/sheetn.xml,
// so the three must use the same n.
QByteArray ImportWizardFixture::workbook(const QList<std::pair<QString, QList<QStringList>>>& sheets) {
    QByteArray names;
    QByteArray rels;
    QList<std::pair<QString, QByteArray>> parts;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        names +=
            "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://x/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.append(
            {QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), worksheetXml(sheets[i].second)});
    }
    // Prepending puts the package and workbook parts ahead of the sheets in the archive, in the
    // order package rels, workbook, workbook rels.
    parts.prepend(
        {QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationships>" + rels + "</Relationships>"});
    parts.prepend({QStringLiteral("xl/workbook.xml"),
                   "<workbook xmlns:r=\"r\"><sheets>" + names + "</sheets></workbook>"});
    parts.prepend(
        {QStringLiteral("_rels/.rels"),
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"});
    return zipOf(parts);
}

// Replaces the wizard's plan function with one that waits at the gate and then runs the real
// planner; the gate and the counter are shared, so they stay alive while the wizard keeps the
// function.
PlanHold::PlanHold(ImportWizardScreen& wizard)
    : m_gate(std::make_shared<QSemaphore>())
    , m_stopped(std::make_shared<std::atomic<int>>(0)) {
    wizard.setPlanFunction([gate = m_gate, stopped = m_stopped](const StockImportPlanRequest& request) {
        gate->acquire();
        try {
            return StockImportPlanner::plan(request.sheet, request.settings, request.stock, *request.clock,
                                            request.stop);
        } catch (const WorkStopped&) {
            // Counts the stop, then throws it again so the wizard still sees the run as stopped.
            ++*stopped;
            throw;
        }
    });
}

PlanHold::~PlanHold() {
    finish();
}

// One permit lets one waiting plan run go on.
void PlanHold::release() {
    m_gate->release();
}

void PlanHold::finish() {
    // Far more permits than one, so the held run and any later runs pass without waiting, and the
    // pool is then drained.
    m_gate->release(1000);
    backgroundPool().waitForDone();
}

namespace {

// A file that waits at the gate once, when it is first read in its first half past its first 64 KiB:
// inside the compressed rows of a workbook, after its directory was read.
class HeldFile : public QFile {
public:
    HeldFile(const QString& path, ReadHold::State& state)
        : QFile(path)
        , m_state(state) {}

protected:
    qint64 readData(char* data, qint64 length) override {
        // Holds at most once, and only while the position is past 64 KiB and before half the file;
        // the held permit tells the test the read is waiting.
        if (!m_waited && pos() >= 64 * 1024 && pos() < size() / 2) {
            m_waited = true;
            m_state.held.release();
            m_state.gate.acquire();
        }
        return QFile::readData(data, length);
    }

private:
    ReadHold::State& m_state;
    bool m_waited = false;
};

} // namespace

ReadHold::ReadHold(ImportWizardScreen& wizard)
    : m_state(std::make_shared<State>()) {
    // Reads the file through HeldFile with the real reader and records in the shared state how
    // many steps were taken and whether the read was stopped.
    wizard.setReadFunction([state = m_state](const SpreadsheetReadRequest& request) {
        SpreadsheetReadAnswer answer;
        HeldFile file(request.path, *state);
        if (!file.open(QIODevice::ReadOnly)) {
            answer.error = QStringLiteral("This file could not be opened.");
            return answer;
        }
        // A copy of the request's limits, so the step count points at a local counter.
        SheetLimits limits = request.limits;
        qint64 steps = 0;
        limits.stepsTaken = &steps;
        try {
            answer.sheets = XlsxReader::read(file, {}, limits);
            for (const SheetTable& sheet : answer.sheets)
                answer.dataRows.append(SheetTable::dataRowCount(sheet.rows));
        } catch (const ImportFileException& refusal) {
            answer.error = refusal.message();
        } catch (const WorkStopped&) {
            answer.stopped = true;
        }
        state->steps = steps;
        state->stopped = answer.stopped;
        return answer;
    });
}

ReadHold::~ReadHold() {
    finish();
}

// Takes the held permit as soon as the read reaches the hold, or gives false after the wait runs
// out.
bool ReadHold::waitUntilHeld() {
    // The read starts only once the UI thread has taken the picker's answer (the picker checks the
    // file on a worker), so the event loop turns while this waits.
    return QTest::qWaitFor([this] { return m_state->held.tryAcquire(); }, testsupport::kEventWaitMs);
}

void ReadHold::finish() {
    m_state->gate.release(1000);
    backgroundPool().waitForDone();
}

// Starts one task per thread of the background pool, each waiting at the gate, so later work only
// queues.
PoolHold::PoolHold()
    : m_gate(std::make_shared<QSemaphore>())
    , m_threads(backgroundPool().maxThreadCount()) {
    // The pool counts a thread taken as soon as it is given work, so what comes after these queues.
    for (int i = 0; i < m_threads; ++i)
        backgroundPool().start([gate = m_gate] { gate->acquire(); });
}

PoolHold::~PoolHold() {
    release();
}

void PoolHold::release() {
    // Releases only once, so an explicit release and the destructor don't free the gate twice.
    if (std::exchange(m_released, true))
        return;
    // One permit per blocking task, freeing every pool thread taken in the constructor.
    m_gate->release(m_threads);
}

DatabaseHold::DatabaseHold(DatabaseHelper& db)
    : m_gate(std::make_shared<QSemaphore>()) {
    std::shared_ptr<QSemaphore> gate = m_gate;
    // Queues a database job that waits at the gate; the job is kept so release can wait for it.
    m_job.emplace(db.run([gate](SqliteConnection&) { gate->acquire(); }));
}

DatabaseHold::~DatabaseHold() {
    release();
}

void DatabaseHold::release() {
    // Already released or never started: nothing to do.
    if (!m_job)
        return;
    m_gate->release();
    // Waits for the blocking job to end, so the database is free when release returns.
    testsupport::awaitTask(std::move(*m_job));
    m_job.reset();
}

void chooseItem(QComboBox* box, int index) {
    // Picks the entry through the opened popup with Return, as a user would, not by setting the
    // index directly.
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void ImportWizardFixture::SetUp() {
    // As on a one-core machine: Qt's painting has a single pool thread to split its fills over, and
    // waits for it, so work of ours holding that thread (a plan held by a test) would stop painting.
    m_paintThreads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    AppTheme::apply(AppTheme::light());
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    // Stock is loaded before the wizard opens, so its first plan sees it.
    testsupport::awaitTask(m_stock->load());
    openWizard();
}

void ImportWizardFixture::TearDown() {
    // The window goes first, deleting the wizard that refers to the provider; the provider is
    // reset only after the workers and deferred deletes are done.
    m_win.reset();
    backgroundPool().waitForDone();
    settle();
    m_stock.reset();
    QThreadPool::globalInstance()->setMaxThreadCount(m_paintThreads);
}

void ImportWizardFixture::openWizard(int width, int height) {
    // The old window is deleted and settled away first, so a search by name finds only the new
    // wizard's widgets.
    m_win.reset();
    settle();
    m_win = std::make_unique<formtest::FormWindow>(width, height);
    auto* wizard = new ImportWizardScreen(spreadsheetPicker(m_files), *m_stock, m_clock);
    m_wizard = wizard;
    static_cast<void>(
        m_win->nav->push(AdaptiveLayout::route(m_win->root, wizard, AdaptiveLayout::kWideWidth)));
    settle();
}

void ImportWizardFixture::store(const QList<Medicine>& rows) {
    // Writes straight through the repository on the database's connection, then reloads the
    // provider so the wizard sees the rows.
    m_db.run([&](SqliteConnection& conn) {
        for (const Medicine& m : rows)
            MedicineRepository::insert(conn, m, m_clock);
    });
    testsupport::awaitTask(m_stock->load());
    settle();
}

QString ImportWizardFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    // The file lives next to the test database; a failed open is reported but the test goes on.
    const QString path = m_db.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString ImportWizardFixture::writeCsv(const QString& name, const QStringList& lines) const {
    // Lines are joined with newlines and written as UTF-8.
    return writeFile(name, lines.join(QLatin1Char('\n')).toUtf8());
}

void ImportWizardFixture::pick(const std::optional<QString>& path) {
    // The answer is queued before the click, since the picker takes it when the button is pressed.
    m_files->answers.push_back(path);
    KitButton* choose = find<KitButton>(QStringLiteral("chooseFileButton"));
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(choose->isVisible());
    click(choose);
    waitForWorkers();
}

void ImportWizardFixture::pickCsv(const QStringList& lines, bool toColumns) {
    // Every CSV is written to the same name, replacing the one before.
    pick(writeCsv(QStringLiteral("stock.csv"), lines));
    ASSERT_EQ(m_wizard->step(), ImportWizardScreen::Step::header)
        << m_wizard->error().value_or(QString()).toStdString();
    if (toColumns) {
        clickNamed(QStringLiteral("primaryButton"));
        ASSERT_EQ(m_wizard->step(), ImportWizardScreen::Step::columns);
    }
}

void ImportWizardFixture::checkRows() {
    clickNamed(QStringLiteral("primaryButton"));
    waitForWorkers();
}

void ImportWizardFixture::waitForWorkers() {
    // A closed wizard counts as done, so waiting stops if the screen is deleted.
    ASSERT_TRUE(waitUntil([this] { return !m_wizard || !m_wizard->busy(); }));
    settle();
}

bool ImportWizardFixture::waitUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}

void ImportWizardFixture::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    testsupport::clickThroughWindow(widget);
    settle();
}

void ImportWizardFixture::clickNamed(const QString& objectName) {
    QWidget* widget = find<QWidget>(objectName);
    ASSERT_NE(widget, nullptr) << objectName.toStdString();
    click(widget);
}

void ImportWizardFixture::pressEscape() {
    QTest::keyClick(m_win->nav, Qt::Key_Escape);
    settle();
}

QString ImportWizardFixture::toast() const {
    return m_win->nav->messages()->currentText();
}

QStringList ImportWizardFixture::unreachable() const {
    return testsupport::unreachableControls(m_win->window.get());
}

ImportHeaderStep* ImportWizardFixture::headerStep() const {
    return find<ImportHeaderStep>(QStringLiteral("headerStep"));
}

ImportColumnsStep* ImportWizardFixture::columnsStep() const {
    return find<ImportColumnsStep>(QStringLiteral("columnsStep"));
}

ImportCheckStep* ImportWizardFixture::checkStep() const {
    return find<ImportCheckStep>(QStringLiteral("checkStep"));
}

QString ImportWizardFixture::primaryText() const {
    // On the file step the choose button acts as the primary button, so both helpers read that one
    // there.
    const bool file = m_wizard->step() == ImportWizardScreen::Step::file;
    auto* button =
        find<KitButton>(file ? QStringLiteral("chooseFileButton") : QStringLiteral("primaryButton"));
    return button ? button->text() : QString();
}

bool ImportWizardFixture::primaryEnabled() const {
    const bool file = m_wizard->step() == ImportWizardScreen::Step::file;
    auto* button =
        find<KitButton>(file ? QStringLiteral("chooseFileButton") : QStringLiteral("primaryButton"));
    return button && button->isEnabled();
}

void ImportWizardFixture::settle() {
    // Four rounds, so events posted while one round is handled are handled in the next.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Views the wizard replaced go now, so a search by name finds the one shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
