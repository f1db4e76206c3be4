#pragma once

#include "presentation/screens/import/WizardPieces.h"
#include "services/import/ImportField.h"

#include <QList>

#include <map>

class DropDown;
class ImportWizardScreen;
class PillChoice;
class PlainLabel;
class QStandardItemModel;

// Step 3: a row per ImportField with a drop-down of the sheet's columns ("Not in file" first), the
// notice of required fields without a column, the day-first or month-first choice while a date field
// has a column, and the unit for rows without one. Made for one sheet and header row, so the column
// items are made once; the drop-downs share one list of them.
// Object names: "fieldRow_<field index>" holding "fieldColumn" and "fieldSample", "missingNotice",
// "dateOrder" holding "dayFirst" and "monthFirst", "unitChoice".
class ImportColumnsStep : public WizardPage {
    Q_OBJECT
public:
    explicit ImportColumnsStep(ImportWizardScreen& wizard, QWidget* parent = nullptr);

    void refresh() override;

    [[nodiscard]] DropDown* columnChoice(ImportField field) const { return m_choices.at(field); }
    // The index of `column` among a drop-down's items (0 is "Not in file").
    [[nodiscard]] int itemOf(int column) const;

private:
    ImportWizardScreen& m_wizard;
    QStandardItemModel* m_items;
    std::map<ImportField, DropDown*> m_choices;
    std::map<ImportField, PlainLabel*> m_samples;
    WizardNotice* m_missing;
    QWidget* m_dateBox;
    PillChoice* m_dayFirst;
    PillChoice* m_monthFirst;
    DropDown* m_unit;
};
