/*
 * Lets the user map each import field to a sheet column and choose the date order and a default
 * unit. One QStandardItemModel holds the column items, each carrying its column index in
 * Qt::UserRole, with -1 for "Not in file", and every field's drop-down shares it. The user's picks
 * go straight to ImportWizardScreen setters. refresh reads the wizard's column map back, selects
 * the matching item in each drop-down and updates the samples, the missing-field notice, the date
 * choice and the unit. At narrow widths each field's label sits above its drop-down.
 */
#include "presentation/screens/import/ImportColumnsStep.h"

#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/import/ImportValues.h"
#include "theme/AppTheme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kSideBySide = 520;
// The UserRole value of the "Not in file" item. A pick of it sends nullopt to setColumn, and
// refresh maps a field missing from the column map to it.
constexpr int kNotInFile = -1;

// One field: its label and an example at the left (flex 5) and the drop-down at the right (flex 6)
// from 520 px, the drop-down under the label when narrower.
class ImportFieldRow : public QWidget {
public:
    ImportFieldRow(QWidget* label, QWidget* choice)
        : m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        m_layout->setContentsMargins(0, 12, 0, 12);
        m_layout->setSpacing(12);
        m_layout->addWidget(label, 5);
        m_layout->addWidget(choice, 6);
    }

protected:
    // The direction follows the row's own new width: at 500 px the parts stack with 8 px spacing,
    // and at 600 px they sit side by side with 12 px. The check on the current direction leaves
    // the layout alone on resizes that don't cross 520.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const QBoxLayout::Direction wanted =
            event->size().width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() != wanted) {
            m_layout->setDirection(wanted);
            m_layout->setSpacing(wanted == QBoxLayout::LeftToRight ? 12 : 8);
        }
    }

private:
    QBoxLayout* m_layout;
};

// The 1 px line between two fields, painted: a style sheet of its own would make each line match
// the theme's rules again.
class FieldSeparator : public QWidget {
public:
    FieldSeparator() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::fill(AppTheme::line));
    }
};

} // namespace

ImportColumnsStep::ImportColumnsStep(ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent)
    , m_wizard(wizard)
    , m_items(new QStandardItemModel(this))
    , m_missing(new WizardNotice(Glyph::Info, AppTheme::warning, QString()))
    , m_dateBox(new QWidget)
    , m_dayFirst(new PillChoice(QStringLiteral("Day first · 31/12"), true,
                                [this] { m_wizard.setDateOrder(DateOrder::dayFirst); }))
    , m_monthFirst(new PillChoice(QStringLiteral("Month first · 12/31"), false,
                                  [this] { m_wizard.setDateOrder(DateOrder::monthFirst); }))
    , m_unit(new DropDown) {
    setObjectName(QStringLiteral("columnsStep"));
    auto* intro =
        new PlainLabel(QStringLiteral("Pick the column that holds each detail. We filled in our best "
                                      "guesses — please check them. Details marked * are needed."),
                       AppTheme::body(AppTheme::ink, 14, 500));
    intro->setWordWrap(true);
    column()->addWidget(intro);

    // "Not in file" is appended first, so it is always item 0 of the shared model.
    auto* notInFile = new QStandardItem(QStringLiteral("Not in file"));
    notInFile->setData(kNotInFile, Qt::UserRole);
    m_items->appendRow(notInFile);
    for (const ColumnChoices::Item& item : wizard.columnChoices().items()) {
        auto* row = new QStandardItem(item.text);
        row->setData(item.column, Qt::UserRole);
        m_items->appendRow(row);
    }

    auto* fieldColumn = new QVBoxLayout;
    auto* fields = wizardBox(fieldColumn, 0);
    // The loop index names each row "fieldRow_<i>" and places the separators: one after every row
    // but the last, so n fields get n-1 lines.
    for (size_t i = 0; i < ImportFields::all.size(); ++i) {
        const ImportField field = ImportFields::all[i];
        const QString name =
            ImportFields::label(field) + (ImportFields::isRequired(field) ? QStringLiteral(" *") : QString());
        auto* labelColumn = new QVBoxLayout;
        auto* label = wizardBox(labelColumn, 2);
        auto* title = new PlainLabel(name, AppTheme::body(AppTheme::ink, 14, 700));
        labelColumn->addWidget(title);
        auto* sample = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500));
        sample->setObjectName(QStringLiteral("fieldSample"));
        sample->setElided(true);
        labelColumn->addWidget(sample);
        labelColumn->addStretch(1);
        auto* choice = new DropDown;
        choice->setObjectName(QStringLiteral("fieldColumn"));
        choice->setAccessibleName(ImportFields::label(field));
        // Every drop-down shares m_items, so an item that refresh appends appears in each field's
        // list.
        choice->setModel(m_items);
        openListOnArrowKeys(choice);
        title->setBuddy(choice);
        // activated fires only on a user's pick, not on refresh's setCurrentIndex, so refresh does
        // not feed back into the wizard. The picked item's UserRole value is the column, and -1
        // becomes no column.
        connect(choice, &QComboBox::activated, this, [this, field, choice](int index) {
            const int column = choice->itemData(index).toInt();
            m_wizard.setColumn(field, column == kNotInFile ? std::nullopt : std::optional<int>(column));
        });
        auto* row = new ImportFieldRow(label, choice);
        row->setObjectName(QStringLiteral("fieldRow_") + QString::number(i));
        fieldColumn->addWidget(row);
        if (i + 1 < ImportFields::all.size())
            fieldColumn->addWidget(new FieldSeparator);
        m_choices[field] = choice;
        m_samples[field] = sample;
    }
    column()->addWidget(wizardPanel(fields, 16));

    m_missing->setObjectName(QStringLiteral("missingNotice"));
    column()->addWidget(m_missing);

    m_dateBox->setObjectName(QStringLiteral("dateOrder"));
    auto* dateColumn = new QVBoxLayout(m_dateBox);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(0);
    dateColumn->addWidget(wizardLabel(QStringLiteral("Dates in this file are written")));
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    m_dayFirst->setObjectName(QStringLiteral("dayFirst"));
    m_monthFirst->setObjectName(QStringLiteral("monthFirst"));
    pills->addWidget(m_dayFirst);
    pills->addWidget(m_monthFirst);
    pills->addStretch(1);
    dateColumn->addLayout(pills);
    column()->addWidget(m_dateBox);

    auto* unitColumn = new QVBoxLayout;
    auto* unitBox = wizardBox(unitColumn, 0);
    PlainLabel* unitCaption = wizardLabel(QStringLiteral("Unit for rows that have none"));
    unitColumn->addWidget(unitCaption);
    m_unit->setObjectName(QStringLiteral("unitChoice"));
    m_unit->setAccessibleName(QStringLiteral("Unit for rows that have none"));
    m_unit->addItems(ImportWizardScreen::units());
    openListOnArrowKeys(m_unit);
    unitCaption->setBuddy(m_unit);
    // The unit is passed as the item's text, and refresh finds it again by that text in units().
    connect(m_unit, &QComboBox::activated, this,
            [this](int index) { m_wizard.setDefaultUnit(m_unit->itemText(index)); });
    unitColumn->addWidget(m_unit);
    column()->addWidget(unitBox);
    column()->addStretch(1);
    refresh();
}

// A linear search over the shared items by their UserRole value. The first match wins, and -1
// means no item has that column. This -1 is an item index and differs from the -1 column value of
// "Not in file", which is always found at item 0.
int ImportColumnsStep::itemOf(int column) const {
    for (int i = 0; i < m_items->rowCount(); ++i) {
        if (m_items->item(i)->data(Qt::UserRole).toInt() == column)
            return i;
    }
    return -1;
}

void ImportColumnsStep::refresh() {
    const ColumnMap& columns = m_wizard.columns();
    for (const ImportField field : ImportFields::all) {
        const auto it = columns.find(field);
        // A field that is missing from the column map shows "Not in file".
        const int column = it == columns.end() ? kNotInFile : it->second;
        int item = itemOf(column);
        // For example, column 30 with no matching item appends "Column AE". The item stays in the
        // shared list, so later refreshes find it with itemOf and add no second copy.
        if (item < 0) {
            // A column the sheet does not offer (an earlier choice): shown by its letters.
            auto* extra = new QStandardItem(QStringLiteral("Column ") + ColumnChoices::letters(column));
            extra->setData(column, Qt::UserRole);
            m_items->appendRow(extra);
            item = m_items->rowCount() - 1;
        }
        m_choices.at(field)->setCurrentIndex(item);
        // The sample is the column's first value below the header row. When there is none, the
        // line is cleared and hidden.
        const std::optional<CellValue> sample =
            column == kNotInFile ? std::nullopt : m_wizard.columnChoices().sample(column);
        PlainLabel* sampleLabel = m_samples.at(field);
        sampleLabel->setText(sample ? QStringLiteral("e.g. ") + shownText(ImportValues::text(*sample))
                                    : QString());
        sampleLabel->setVisible(sample.has_value());
    }

    const QList<ImportField> missing = m_wizard.missingFields();
    QStringList labels;
    for (const ImportField field : missing)
        labels << ImportFields::label(field);
    // The text is set even when no field is missing, but the notice is hidden in that case.
    m_missing->setText(QStringLiteral("Choose a column for: ") + labels.join(QStringLiteral(", ")));
    m_missing->setVisible(!missing.isEmpty());

    // The date order choice is shown only while expiryDate or mfgDate has a column.
    m_dateBox->setVisible(columns.contains(ImportField::expiryDate) ||
                          columns.contains(ImportField::mfgDate));
    m_dayFirst->setSelected(m_wizard.dateOrder() == DateOrder::dayFirst);
    m_monthFirst->setSelected(m_wizard.dateOrder() == DateOrder::monthFirst);
    // An unknown default unit makes indexOf return -1, and max turns that into item 0, the first
    // unit.
    m_unit->setCurrentIndex(
        int(std::max<qsizetype>(0, ImportWizardScreen::units().indexOf(m_wizard.defaultUnit()))));
}
