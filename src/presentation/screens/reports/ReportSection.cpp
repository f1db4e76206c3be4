/*
 * Runs the loads behind a report tab and keeps their state. Each `reload` starts a `runLoad`
 * coroutine, numbered by `m_generation` and counted in `m_running`. Only the latest load's result
 * is applied and rebuilt into the page. Stock changes that arrive while any load runs only set
 * `m_reloadPending`, which brings one reload once the count is back to zero. `statusLine` reads
 * the latest load's `m_failed` to draw the failure row, the spinner or nothing.
 */
#include "presentation/screens/reports/ReportSection.h"

#include "core/Spawn.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

ReportSection::ReportSection(MedicineProvider& stock, const char* component, QWidget* parent)
    : ReportPage(parent)
    , m_stock(stock)
    , m_component(component) {
    connect(&m_stock, &MedicineProvider::changed, this, &ReportSection::stockChanged);
}

void ReportSection::stockChanged() {
    // Three stock changes during one load still give a single follow-up load.
    if (m_running > 0) {
        m_reloadPending = true;
        return;
    }
    reload();
}

void ReportSection::reload() {
    spawn(this, runLoad());
}

QCoro::Task<> ReportSection::runLoad() {
    QPointer<ReportSection> self(this);
    // Numbering here makes every load started earlier and still running stale.
    const quint64 generation = ++m_generation;
    ++m_running;
    std::function<void()> apply;
    bool failed = false;
    try {
        QCoro::Task<std::function<void()>> reading = fetch();
        apply = co_await std::move(reading);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("[%1] could not load the report:").arg(QLatin1String(m_component))
            << error.what();
        failed = true;
    } catch (...) {
        qWarning().noquote()
            << QStringLiteral("[%1] could not load the report").arg(QLatin1String(m_component));
        failed = true;
    }
    // The tab was deleted during the read, so none of its members may be touched.
    if (!self)
        co_return;
    --m_running;
    // A load started before the latest one changes neither the figures nor the failure state. For
    // example, load 1 is running when load 2 starts: load 1 ends with generation 1 against 2, is
    // dropped, and `m_running` goes from 2 to 1.
    if (generation == m_generation) {
        m_failed = failed;
        if (!failed)
            apply();
        rebuildNow();
    }
    // This waits for the last running load so that the pending stock changes give one reload, not
    // one per finished load.
    if (m_running == 0 && m_reloadPending) {
        m_reloadPending = false;
        reload();
    }
}

void ReportSection::statusLine(QVBoxLayout* column, bool hasFigures) {
    if (m_failed) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("reportFailure"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        auto* text = new PlainLabel(kLoadFailure, AppTheme::body(AppTheme::danger, 13.5, 600));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        auto* retry = new TapTarget(
            QStringLiteral("Try again"),
            [this] {
                // The flag is cleared before the rebuild so that the page shows the spinner, or
                // the figures already on screen, while the new load runs.
                m_failed = false;
                rebuildNow();
                reload();
            },
            new PlainLabel(QStringLiteral("Try again"), AppTheme::body(AppTheme::brand, 13.5, 700)), false,
            std::nullopt, Qt::AlignRight | Qt::AlignVCenter);
        retry->setObjectName(QStringLiteral("tryAgain"));
        row->addWidget(retry);
        column->addWidget(line);
        return;
    }
    if (hasFigures)
        return;
    auto* spinner = new ProgressRing(36, AppTheme::brand);
    spinner->setObjectName(QStringLiteral("reportSpinner"));
    column->addSpacing(40);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
}
