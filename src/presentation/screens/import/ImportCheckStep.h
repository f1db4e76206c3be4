#pragma once

#include "presentation/screens/import/ImportRowFilter.h"
#include "presentation/screens/import/WizardPieces.h"

#include <array>

class ImportRowDelegate;
class ImportRowModel;
class ImportRowsView;
class ImportWizardScreen;
class PillChoice;
class PillWrap;
class PlainLabel;
class ToggleSwitch;
struct ImportPlan;

// Step 4: the plan's summary, the notice of a cut sheet, the choice for duplicate rows and the switch
// for rows with quantity 0 (both disabled while a plan is being made), the four filter chips and every
// planned row that passes the chosen one, painted by ImportRowDelegate through a filter proxy. The
// step stays while plans are made again: a new plan replaces the rows and the counts, and the chosen
// filter stays.
// Object names: "summary", "truncatedNotice", "duplicatesPanel" holding "skipDuplicates" and
// "addQuantity", "zeroPanel" holding "skipZeroSwitch", "chip_all", "chip_importing", "chip_skipped",
// "chip_warnings", "importRows", "noRows".
class ImportCheckStep : public WizardPage {
    Q_OBJECT
public:
    using Filter = ImportRowFilter::Filter;

    explicit ImportCheckStep(ImportWizardScreen& wizard, QWidget* parent = nullptr);

    void refresh() override;

    [[nodiscard]] ImportRowModel* rowModel() const { return m_model; }
    [[nodiscard]] ImportRowFilter* rowFilter() const { return m_filter; }
    [[nodiscard]] ImportRowsView* rowsView() const { return m_rows; }
    [[nodiscard]] PillChoice* chip(Filter filter) const { return m_chips.at(size_t(filter)); }

    // "All · 12": the chip's label and count.
    [[nodiscard]] static QString chipLabel(Filter filter, const ImportPlan& plan);
    // The grey line under the counts: new medicines, new batches and stock additions above 0.
    [[nodiscard]] static QString summaryLine(const ImportPlan& plan);

private:
    void showPlan(const ImportPlan& plan);

    ImportWizardScreen& m_wizard;
    int m_shownPlan = -1;
    QWidget* m_summaryBox;
    QWidget* m_summary = nullptr;
    WizardNotice* m_truncated;
    QWidget* m_duplicates;
    PlainLabel* m_duplicatesText;
    PillChoice* m_skipThem;
    PillChoice* m_addQuantity;
    QWidget* m_zero;
    PlainLabel* m_zeroText;
    ToggleSwitch* m_zeroSwitch;
    PillWrap* m_chipRow;
    std::array<PillChoice*, 4> m_chips{};
    ImportRowModel* m_model;
    ImportRowFilter* m_filter;
    ImportRowDelegate* m_delegate;
    ImportRowsView* m_rows;
    PlainLabel* m_empty;
};
