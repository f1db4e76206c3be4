#include "services/import/ColumnGuesser.h"
#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/XlsxPackage.h"

#include "SpreadsheetCostFiles.h"
#include "SpreadsheetLimitFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

// The promise of the import's reader: every file within the caps reads whole, and any file up to the
// 25 MB cap is read or refused within 512 MiB of peak memory and 1.2 times the time the costliest list
// within the caps takes (a list of 100,000 rows of 45 columns, as Excel writes it or as another writer
// does: every value an inline string, rich text, shared formulas; the costliest a text of twelve letters
// in every cell, each an inline string with a style, as a library that streams its rows writes it). Each file
// is made in a child process, which then reads it as the wizard does (readSpreadsheetFile, which also counts
// the rows with data and guesses the first sheet with data, all from the read's budget; the benchmark then
// guesses that sheet again, as the wizard does on a header row chosen); the child's peak resident memory
// while reading is reset after the file is made, so it shows the reader alone (plus the file's bytes).
// Children run under a 6 GiB address-space cap and a 180-second alarm, so a reader that runs away stops there
// instead of taking the machine with it. Pin the program to one core for the figures: taskset -c 3
// build/rel/bench/bench_spreadsheet_limits. With QUILLORA_LIMITS_FILES=<folder> each file made is also
// written there, to try it in the program.
//
// Counters: read_s and guess_s (wall seconds), cpu_s (the child's processor seconds for both),
// peak_MiB (the child's peak while reading and guessing), base_MiB (its size before reading, the
// file included), cells (those kept that are not none, over all sheets, the rows sheets share once),
// steps (the work the reader counted, SheetLimits). The label is the answer: the number of sheets
// read, or the sentence the file was refused with.
namespace {

// The address space a child may take.
constexpr qint64 kChildSpace = qint64(6) << 30;

struct Outcome {
    double cpuSeconds = 0;
    double readSeconds = 0;
    double guessSeconds = 0;
    double peakMiB = 0;
    double baseMiB = 0;
    double cells = 0;
    double steps = 0;
    char answer[240] = {};
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the events of a part and does nothing else.
class EventCount final : public XmlEvents {
public:
    void startElement(std::string_view, const XmlAttributes&) override { ++events; }
    void endElement(std::string_view, bool) override { ++events; }
    void text(std::string_view) override { ++events; }
    qint64 events = 0;
};

// The XML events of the worksheets walked, as a read walks them, until the steps run out.
QString scanWorksheets(const QByteArray& bytes) {
    XlsxLimits limits;
    SheetBudget budget;
    XlsxPackage package(bytes, limits, &budget);
    EventCount count;
    qint64& events = count.events;
    try {
        for (int s = 1; package.hasFile(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s)); ++s) {
            XlsxPart part(package, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s), limits.worksheetBytes);
            part.read(count);
        }
    } catch (const ImportFileException& refusal) {
        return QStringLiteral("%1 XML events, then: %2").arg(events).arg(refusal.message());
    }
    return QStringLiteral("%1 XML events").arg(events);
}

double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

Outcome measure(const LimitCase& c) {
    Outcome outcome;
    QByteArray bytes = c.make();
    if (const QString folder = qEnvironmentVariable("QUILLORA_LIMITS_FILES"); !folder.isEmpty()) {
        QFile file(folder + u'/' + QString::fromLatin1(c.name) + u'-' + QString::fromLatin1(c.fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    malloc_trim(0);
    // Resets the peak resident size to the present one.
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    outcome.baseMiB = statusMiB("VmRSS:");

    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    SpreadsheetReadAnswer answer;
    if (c.scanOnly)
        answer.error = scanWorksheets(bytes);
    else {
        qint64 steps = 0;
        SheetLimits limits;
        limits.stepsTaken = &steps;
        answer = readSpreadsheetFile({std::move(bytes), QString::fromLatin1(c.fileName), {}, limits});
        outcome.steps = double(steps);
    }
    outcome.readSeconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    if (!answer.sheets.isEmpty()) {
        const int header = ColumnGuesser::guessHeaderRow(answer.sheets.first());
        benchmark::DoNotOptimize(ColumnGuesser::guessColumns(answer.sheets.first(), header));
    }
    outcome.guessSeconds = double(timer.nsecsElapsed()) / 1e9;
    outcome.cpuSeconds = cpuSeconds() - cpuBefore;
    outcome.peakMiB = statusMiB("VmHWM:");

    qint64 cells = 0;
    // Sheets that name one part share its rows, which are kept once.
    QSet<const SheetRow*> counted;
    for (const SheetTable& sheet : answer.sheets) {
        if (sheet.rows.isEmpty() || counted.contains(sheet.rows.constData()))
            continue;
        counted.insert(sheet.rows.constData());
        for (const SheetRow& row : sheet.rows)
            cells += std::count_if(row.begin(), row.end(), [](const CellValue& cell) {
                return !std::holds_alternative<std::monostate>(cell);
            });
    }
    outcome.cells = double(cells);
    const QByteArray text = answer.error.isEmpty()
                                ? QStringLiteral("read %1 sheets").arg(answer.sheets.size()).toUtf8()
                                : answer.error.toUtf8();
    qstrncpy(outcome.answer, text.constData(), sizeof outcome.answer);
    return outcome;
}

// Runs `measure` in a child; false when the child did not report (killed, or out of memory
// outside the reader's own handling).
bool measureInChild(const LimitCase& c, Outcome& outcome, QByteArray& failure) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const rlimit space{kChildSpace, kChildSpace};
        setrlimit(RLIMIT_AS, &space);
        alarm(180);
        const Outcome measured = measure(c);
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == ssize_t(sizeof measured) ? 0 : 1);
    }
    close(pipeEnds[1]);
    const ssize_t got = read(pipeEnds[0], &outcome, sizeof outcome);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got == ssize_t(sizeof outcome))
        return true;
    failure = WIFSIGNALED(status) ? "child killed by signal " + QByteArray::number(WTERMSIG(status))
                                  : "child exited with " + QByteArray::number(WEXITSTATUS(status));
    return false;
}

void BM_ReadWithinBounds(benchmark::State& state, const LimitCase* c) {
    Outcome outcome;
    QByteArray failure;
    for (auto _ : state) {
        if (!measureInChild(*c, outcome, failure)) {
            state.SkipWithError(failure.constData());
            break;
        }
        state.SetIterationTime(outcome.readSeconds + outcome.guessSeconds);
    }
    if (!failure.isEmpty())
        return;
    state.counters["cpu_s"] = outcome.cpuSeconds;
    state.counters["read_s"] = outcome.readSeconds;
    state.counters["guess_s"] = outcome.guessSeconds;
    state.counters["peak_MiB"] = outcome.peakMiB;
    state.counters["base_MiB"] = outcome.baseMiB;
    state.counters["cells"] = outcome.cells;
    state.counters["steps"] = outcome.steps;
    state.SetLabel(outcome.answer);
}

void registerCases(std::span<const LimitCase> cases) {
    for (const LimitCase& c : cases) {
        benchmark::RegisterBenchmark(c.name, BM_ReadWithinBounds, &c)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

const int kRegistered = [] {
    registerCases(limitCases());
    registerCases(costLimitCases());
    registerCases(keptTextCases());
    registerCases(archiveLimitCases());
    return 0;
}();

} // namespace
