#pragma once

#include "presentation/screens/import/WizardPieces.h"

class ImportWizardScreen;
class PlainLabel;
class QProgressBar;

// While saving: "Saving your stock…", a rounded bar of the rows saved (moving back and forth until the
// first report) and "<saved> of <total> rows". Object names: "saveProgress", "saveCount".
class ImportSavingStep : public WizardPage {
    Q_OBJECT
public:
    explicit ImportSavingStep(const ImportWizardScreen& wizard, QWidget* parent = nullptr);

    void refresh() override;

private:
    const ImportWizardScreen& m_wizard;
    QProgressBar* m_bar;
    PlainLabel* m_count;
};

// The result: a green check, "Import complete", and the lines of what the import added and skipped.
// Object name: "resultPanel", each line a "resultLabel" and a "resultCount".
class ImportDoneStep : public WizardPage {
    Q_OBJECT
public:
    explicit ImportDoneStep(const ImportWizardScreen& wizard, QWidget* parent = nullptr);
};
