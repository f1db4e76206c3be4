/*
 * Shows the wizard's import plan so it can be checked before saving. refresh is the single entry
 * point. It rebuilds the summary, the duplicate and zero-quantity texts and the filter chips only
 * when the wizard's plan generation differs from the one last shown. After that it always syncs
 * the policy pills, the zero switch, the chip selection and the row filter from the wizard. The
 * pills, the switch and the chips only call ImportWizardScreen setters, so what they show follows
 * the wizard only once refresh runs. Rows pass from ImportRowModel through ImportRowFilter into
 * ImportRowsView.
 */
#include "presentation/screens/import/ImportCheckStep.h"

#include "core/Inr.h"
#include "presentation/screens/import/ImportRowDelegate.h"
#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/ImportRowsView.h"
#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/screens/profile/ToggleSwitch.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PillWrap.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Picks the singular only for exactly 1, so 0 reads as plural, e.g. "0 new medicines".
QString countedWords(int n, const QString& one, const QString& many) {
    return Inr::group(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

// Builds a fresh panel for one plan. For example, 12 rows with 3 skipped show "9 will be imported"
// and "3 will be skipped", the 3 in the danger colour. The skipped count turns danger only from 1.
// The grey line is added only when summaryLine returns text.
QWidget* summaryOf(const ImportPlan& plan) {
    auto* column = new QVBoxLayout;
    auto* content = wizardBox(column, 10);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(16);
    const int skipped = plan.skipped;
    counts->addWidget(
        wizardCount(int(plan.rows.size()) - skipped, QStringLiteral("will be imported"), AppTheme::success),
        1);
    counts->addWidget(wizardCount(skipped, QStringLiteral("will be skipped"),
                                  skipped >= 1 ? AppTheme::danger : AppTheme::muted),
                      1);
    column->addLayout(counts);
    const QString line = ImportCheckStep::summaryLine(plan);
    if (!line.isEmpty()) {
        auto* label = new PlainLabel(line, AppTheme::body(AppTheme::muted, 13.5, 600));
        label->setObjectName(QStringLiteral("summaryLine"));
        label->setWordWrap(true);
        column->addWidget(label);
    }
    CardSurface* panel = wizardPanel(content, 16);
    panel->setObjectName(QStringLiteral("summary"));
    return panel;
}

} // namespace

// All member widgets are made in the initialiser list, in the header's declaration order, so
// m_model exists before m_delegate is given a reference to it. The body places the widgets in the
// column and ends with refresh, so a plan that already exists is shown at once.
ImportCheckStep::ImportCheckStep(ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent)
    , m_wizard(wizard)
    , m_summaryBox(wizardBox(new QVBoxLayout))
    , m_truncated(new WizardNotice(
          Glyph::ContentCut, AppTheme::warning,
          QStringLiteral("Only the first 10000 rows were read. Import the rest from a second file.")))
    , m_duplicatesText(new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 600)))
    , m_skipThem(new PillChoice(QStringLiteral("Skip them"), true,
                                [this] {
                                    // A pill click only passes on a change. Clicking the pill that
                                    // already matches the wizard's policy makes no setter call.
                                    // Which pill looks selected is set in refresh.
                                    if (m_wizard.duplicatePolicy() != DuplicatePolicy::skip)
                                        m_wizard.setDuplicatePolicy(DuplicatePolicy::skip);
                                }))
    , m_addQuantity(new PillChoice(QStringLiteral("Add quantity"), false,
                                   [this] {
                                       if (m_wizard.duplicatePolicy() != DuplicatePolicy::addQuantity)
                                           m_wizard.setDuplicatePolicy(DuplicatePolicy::addQuantity);
                                   }))
    , m_zeroText(new PlainLabel({}, AppTheme::body(AppTheme::ink, 14, 600)))
    , m_zeroSwitch(new ToggleSwitch)
    , m_chipRow(new PillWrap)
    , m_model(new ImportRowModel(this))
    , m_filter(new ImportRowFilter(this))
    , m_delegate(new ImportRowDelegate(*m_model, this))
    , m_rows(new ImportRowsView(m_delegate))
    , m_empty(new PlainLabel(QStringLiteral("No rows here."), AppTheme::body(AppTheme::muted, 14, 600))) {
    setObjectName(QStringLiteral("checkStep"));
    // m_summaryBox stays in place in the column, and showPlan swaps the panel inside it.
    column()->addWidget(m_summaryBox);

    m_truncated->setObjectName(QStringLiteral("truncatedNotice"));
    column()->addWidget(m_truncated);

    auto* duplicates = new QVBoxLayout;
    m_duplicatesText->setObjectName(QStringLiteral("duplicatesText"));
    m_duplicatesText->setWordWrap(true);
    duplicates->addWidget(m_duplicatesText);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    m_skipThem->setObjectName(QStringLiteral("skipDuplicates"));
    m_addQuantity->setObjectName(QStringLiteral("addQuantity"));
    pills->addWidget(m_skipThem);
    pills->addWidget(m_addQuantity);
    pills->addStretch(1);
    duplicates->addLayout(pills);
    m_duplicates = wizardPanel(wizardBox(duplicates, 12), 16);
    m_duplicates->setObjectName(QStringLiteral("duplicatesPanel"));
    column()->addWidget(m_duplicates);

    auto* zero = new QHBoxLayout;
    m_zeroText->setObjectName(QStringLiteral("zeroText"));
    m_zeroText->setWordWrap(true);
    zero->addWidget(m_zeroText, 1);
    m_zeroSwitch->setObjectName(QStringLiteral("skipZeroSwitch"));
    zero->addWidget(m_zeroSwitch, 0, Qt::AlignVCenter);
    // clicked, unlike toggled, is not emitted by setChecked, so only a user's click reaches
    // setSkipZeroQuantity.
    connect(m_zeroSwitch, &QAbstractButton::clicked, this,
            [this](bool checked) { m_wizard.setSkipZeroQuantity(checked); });
    m_zero = wizardPanel(wizardBox(zero, 12), 16);
    m_zero->setObjectName(QStringLiteral("zeroPanel"));
    column()->addWidget(m_zero);

    m_chipRow->setObjectName(QStringLiteral("filterChips"));
    column()->addWidget(m_chipRow);

    m_filter->setRowModel(m_model);
    m_rows->setModel(m_filter);
    column()->addWidget(m_rows);
    m_empty->setObjectName(QStringLiteral("noRows"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    column()->addWidget(m_empty);
    column()->addStretch(1);
    // Until a plan exists, showPlan has not run, so the chip row is empty and m_chips holds only
    // nulls.
    refresh();
}

// Every count comes from the plan. With 12 rows and 3 skipped the labels are "All · 12", "To
// import · 9" and "Skipped · 3". The final return is reached only for a value outside the four
// enumerators.
QString ImportCheckStep::chipLabel(Filter filter, const ImportPlan& plan) {
    const int rows = int(plan.rows.size());
    switch (filter) {
    case Filter::all:
        return QStringLiteral("All · ") + Inr::group(rows);
    case Filter::importing:
        return QStringLiteral("To import · ") + Inr::group(rows - plan.skipped);
    case Filter::skipped:
        return QStringLiteral("Skipped · ") + Inr::group(plan.skipped);
    case Filter::warnings:
        return QStringLiteral("Warnings · ") + Inr::group(plan.withWarnings());
    }
    return {};
}

// A part is added only when its count is above 0, and the parts are joined with " · ". A plan with
// none of them gives an empty string, and summaryOf then adds no line.
QString ImportCheckStep::summaryLine(const ImportPlan& plan) {
    QStringList parts;
    if (plan.newMedicines > 0)
        parts << countedWords(plan.newMedicines, QStringLiteral("new medicine"),
                              QStringLiteral("new medicines"));
    if (plan.newBatches > 0)
        parts << countedWords(plan.newBatches, QStringLiteral("new batch"), QStringLiteral("new batches")) +
                     QStringLiteral(" of known medicines");
    if (plan.stockAdditions > 0)
        parts << countedWords(plan.stockAdditions, QStringLiteral("stock addition"),
                              QStringLiteral("stock additions"));
    return parts.join(QStringLiteral(" · "));
}

void ImportCheckStep::showPlan(const ImportPlan& plan) {
    // The new panel is built before the old one is released. deleteLater defers the deletion to
    // the event loop, so both panels sit in the box until then.
    QWidget* summary = summaryOf(plan);
    if (m_summary)
        m_summary->deleteLater();
    m_summary = summary;
    m_summaryBox->layout()->addWidget(summary);

    m_truncated->setVisible(plan.truncated);
    m_duplicatesText->setText(
        Inr::group(plan.duplicates) +
        (plan.duplicates == 1 ? QStringLiteral(" row has") : QStringLiteral(" rows have")) +
        QStringLiteral(" a medicine and batch already in stock or on an earlier row"));
    // The texts are set on every new plan, but the duplicate and zero panels are shown only when
    // their counts are above 0.
    m_duplicates->setVisible(plan.duplicates > 0);
    m_zeroText->setText(QStringLiteral("Skip rows with quantity 0 (%1)").arg(Inr::group(plan.zeroQuantity)));
    m_zero->setVisible(plan.zeroQuantity > 0);

    QList<QWidget*> chips;
    // The chips are rebuilt for each plan because their labels carry counts. The selection comes
    // from m_wizard.filter(), so the chosen filter survives a new plan. names and m_chips are
    // indexed by the enum value, which relies on all, importing, skipped and warnings being 0 to 3
    // in that order.
    for (const Filter filter : {Filter::all, Filter::importing, Filter::skipped, Filter::warnings}) {
        auto* chip = new PillChoice(chipLabel(filter, plan), filter == m_wizard.filter(),
                                    [this, filter] { m_wizard.setFilter(filter); });
        static const char* const names[] = {"chip_all", "chip_importing", "chip_skipped", "chip_warnings"};
        chip->setObjectName(QString::fromLatin1(names[int(filter)]));
        m_chips[size_t(filter)] = chip;
        chips << chip;
    }
    m_chipRow->setItems(chips);

    m_model->setRows(plan.rows);
}

void ImportCheckStep::refresh() {
    const std::optional<ImportPlan>& plan = m_wizard.plan();
    // The generation check stops refreshes made for busy or policy changes from rebuilding the
    // summary and chips and resetting the model. m_shownPlan starts at -1, before any generation
    // has been shown.
    if (plan && m_shownPlan != m_wizard.planGeneration()) {
        m_shownPlan = m_wizard.planGeneration();
        showPlan(*plan);
    }
    // While busy, the pills and the switch are disabled but still show the wizard's values.
    const bool busy = m_wizard.busy();
    m_skipThem->setSelected(m_wizard.duplicatePolicy() == DuplicatePolicy::skip);
    m_addQuantity->setSelected(m_wizard.duplicatePolicy() == DuplicatePolicy::addQuantity);
    m_skipThem->setEnabled(!busy);
    m_addQuantity->setEnabled(!busy);
    {
        // The blocker keeps setChecked from emitting signals while the switch is brought in line
        // with the wizard.
        const QSignalBlocker quiet(m_zeroSwitch);
        m_zeroSwitch->setChecked(m_wizard.skipZeroQuantity());
    }
    m_zeroSwitch->setEnabled(!busy);
    // Null entries are skipped because no chips exist before the first plan. Only the chip at the
    // wizard's filter index is selected.
    for (PillChoice* chip : m_chips) {
        if (chip)
            chip->setSelected(chip == m_chips.at(size_t(m_wizard.filter())));
    }
    m_filter->setFilter(m_wizard.filter());
    // Both visibilities depend on the filtered row count, so exactly one of "No rows here." and
    // the row list is shown.
    m_empty->setVisible(m_filter->rowCount() == 0);
    m_rows->setVisible(m_filter->rowCount() > 0);
}
