#pragma once

#include "presentation/screens/reports/ReportPage.h"

#include <QCoroTask>

#include <functional>

class MedicineProvider;

// What the local report tabs share: a ReportPage and the loads behind it. A load asks `fetch` for the figures
// (on the database worker) and applies the answer only when no newer load was started meanwhile; stock
// changes during a load are folded into one follow-up load after it. A failed read is logged and shows "Could
// not load the report." with "Try again" in place of the figures' spinner (or above the figures already
// shown).
//
// A subclass builds its content in `buildContent` and calls `statusLine` where the spinner or the
// failure belongs. Object names for tests: "reportSpinner", "reportFailure", "tryAgain".
class ReportSection : public ReportPage {
    Q_OBJECT
public:
    static inline const QString kLoadFailure = QStringLiteral("Could not load the report.");

    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] bool isLoading() const { return m_running > 0; }
    [[nodiscard]] bool failed() const { return m_failed; }

protected:
    ReportSection(MedicineProvider& stock, const char* component, QWidget* parent);

    // Reads the figures. Runs while the tab may go away: it reads what it needs of the tab before
    // its first co_await and gives back a step that applies the figures (run only while the tab is
    // shown and the load is the latest).
    virtual QCoro::Task<std::function<void()>> fetch() = 0;

    // Starts a load now; a load already running will be dropped.
    void reload();
    // The spinner while nothing is shown yet, the failure line after a failed read, or nothing.
    void statusLine(QVBoxLayout* column, bool hasFigures);
    [[nodiscard]] MedicineProvider& stock() const { return m_stock; }

private:
    void stockChanged();
    QCoro::Task<> runLoad();

    MedicineProvider& m_stock;
    const char* m_component;
    quint64 m_generation = 0;
    int m_running = 0;
    bool m_reloadPending = false;
    bool m_failed = false;
};
