#pragma once

#include "presentation/screens/import/WizardPieces.h"

#include <QList>

class DropDown;
class ImportWizardScreen;
class PlainLabel;

// Step 2: the sheet (when the file has more than one) and the row that holds the column names, as
// one tile for "No header row" and one per row with data among the sheet's first 30. Made for one
// sheet; a tap only moves the selection.
// Object names: "sheetChoice", "headerMessage", "noHeaderTile", "rowTile_<row index>".
class ImportHeaderStep : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kRowsOffered = 30;

    explicit ImportHeaderStep(ImportWizardScreen& wizard, QWidget* parent = nullptr);

    void refresh() override;

    [[nodiscard]] DropDown* sheetChoice() const { return m_sheetChoice; }
    [[nodiscard]] const QList<WizardChoiceTile*>& tiles() const { return m_tiles; }

private:
    ImportWizardScreen& m_wizard;
    DropDown* m_sheetChoice = nullptr;
    PlainLabel* m_message;
    // "No header row" first, then one per row.
    QList<WizardChoiceTile*> m_tiles;
    QList<int> m_tileRows;
};
