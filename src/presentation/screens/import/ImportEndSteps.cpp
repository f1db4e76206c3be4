/*
 * Provides the last two wizard pages. The saving page rereads the rows saved and the total from
 * the wizard on each refresh. The done page is built once, in its constructor, from the wizard's
 * result and plan. It has no refresh, so it keeps the values present at construction, and if no
 * result is set yet, its counts come from a default StockImportResult.
 */
#include "presentation/screens/import/ImportEndSteps.h"

#include "core/Inr.h"
#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ImportSavingStep::ImportSavingStep(const ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent)
    , m_wizard(wizard)
    , m_bar(new QProgressBar)
    , m_count(new PlainLabel({}, AppTheme::body(AppTheme::muted, 14, 600))) {
    setObjectName(QStringLiteral("savingStep"));
    column()->addStretch(1);
    auto* title = new PlainLabel(QStringLiteral("Saving your stock…"), AppTheme::display(AppTheme::ink, 20));
    title->setAlignment(Qt::AlignCenter);
    column()->addWidget(title);
    m_bar->setObjectName(QStringLiteral("saveProgress"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    m_bar->setMaximumWidth(420);
    // The 4 px radius, half the bar's 8 px height, rounds both the bar and its chunk into a pill.
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { border-radius: 4px; max-height: 8px; } "
                                        "QProgressBar::chunk { border-radius: 4px; }"));
    // Narrower than the column, the bar is centred by its row.
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar);
    column()->addLayout(barRow);
    m_count->setObjectName(QStringLiteral("saveCount"));
    m_count->setAlignment(Qt::AlignCenter);
    column()->addWidget(m_count);
    column()->addStretch(2);
    refresh();
}

void ImportSavingStep::refresh() {
    const int total = m_wizard.totalRows();
    m_count->setText(
        QStringLiteral("%1 of %2 rows").arg(Inr::group(m_wizard.savedRows()), Inr::group(total)));
    // A 0 to 0 range puts QProgressBar into its busy, moving state until a total is known.
    // Otherwise the saved count is clamped into 0 to total, so 12 saved of 10 shows a full bar
    // instead of an out-of-range value.
    if (total <= 0) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, total);
        m_bar->setValue(std::clamp(m_wizard.savedRows(), 0, total));
    }
}

ImportDoneStep::ImportDoneStep(const ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent) {
    setObjectName(QStringLiteral("doneStep"));
    auto* col = new QVBoxLayout;
    auto* content = wizardBox(col, 8);
    auto* check = new QLabel;
    check->setFixedSize(64, 64);
    // The pixmap is requested at a device ratio of 2.0, and the 64×64 label scales it to fit.
    check->setPixmap(AppIcons::pixmap(Glyph::CheckCircle, AppTheme::success, 64, 2.0));
    check->setScaledContents(true);
    col->addWidget(check, 0, Qt::AlignHCenter);
    auto* title = new PlainLabel(QStringLiteral("Import complete"), AppTheme::display(AppTheme::ink, 22));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* text = new PlainLabel(QStringLiteral("Your stock is saved and syncs to your other devices."),
                                AppTheme::body(AppTheme::muted, 14, 500));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    col->addWidget(text);
    col->addSpacing(10);

    // Without a result, the default StockImportResult supplies every count shown below.
    const StockImportResult result = wizard.result().value_or(StockImportResult{});
    col->addWidget(
        wizardResultLine(QStringLiteral("Medicines added"), result.productsCreated, AppTheme::ink));
    col->addWidget(wizardResultLine(QStringLiteral("Batches added"), result.batchesCreated, AppTheme::ink));
    // The restocked and skipped lines appear only from 1. Medicines, batches and units always
    // show, even at 0.
    if (result.batchesRestocked >= 1)
        col->addWidget(wizardResultLine(QStringLiteral("Batches with stock added"), result.batchesRestocked,
                                        AppTheme::ink));
    col->addWidget(wizardResultLine(QStringLiteral("Units added"), result.unitsAdded, AppTheme::ink));
    // The skipped count comes from the plan, not the result, and is 0 when the wizard holds no
    // plan.
    const int skipped = wizard.plan() ? wizard.plan()->skipped : 0;
    if (skipped > 0)
        col->addWidget(wizardResultLine(QStringLiteral("Rows skipped"), skipped, AppTheme::danger));
    CardSurface* panel = wizardPanel(content, 24);
    panel->setObjectName(QStringLiteral("resultPanel"));
    column()->addWidget(panel);
    column()->addStretch(1);
}
