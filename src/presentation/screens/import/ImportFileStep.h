#pragma once

#include "presentation/screens/import/WizardPieces.h"

class ImportWizardScreen;

// Step 1: what the import does and takes, and the sentence of a file that could not be read.
// Object names: "introPanel", "pointsPanel", "fileError".
class ImportFileStep : public WizardPage {
    Q_OBJECT
public:
    explicit ImportFileStep(const ImportWizardScreen& wizard, QWidget* parent = nullptr);

    void refresh() override;

private:
    const ImportWizardScreen& m_wizard;
    WizardNotice* m_error;
};
