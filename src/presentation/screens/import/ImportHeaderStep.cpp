/*
 * Builds the second wizard page, where the user picks the sheet (only when the workbook has more
 * than one) and the row that holds the column names. Each choice goes to the wizard, the drop-down
 * through selectSheet() and each tile through setHeaderRow(). refresh() then reads headerRow() and
 * sheetIndex() back to set the message, mark the matching tile and align the drop-down. m_tiles
 * and m_tileRows are appended in step, so entry i of one belongs to entry i of the other. The
 * tiles come from the sheet that is current when the page is constructed.
 */
#include "presentation/screens/import/ImportHeaderStep.h"

#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/screens/import/SheetReads.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QAbstractListModel>
#include <QVBoxLayout>

namespace {

// The sheets as the drop-down lists them, each "<name> (<n> rows)" made when it is shown: a workbook
// may hold up to a thousand sheets, and a list item made for each would keep the window waiting.
class SheetListModel : public QAbstractListModel {
public:
    SheetListModel(const QList<SheetTable>& sheets, const QList<int>& dataRows, QObject* parent)
        : QAbstractListModel(parent)
        , m_sheets(sheets)
        , m_dataRows(dataRows) {}

    int rowCount(const QModelIndex& parent) const override {
        // The model is a flat list, so only the invisible root has children.
        return parent.isValid() ? 0 : int(m_sheets.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Out-of-range rows return nothing, and only the display and accessible roles answer, so a
        // screen reader hears the same "<name> (<n> rows)" text that is shown.
        if (!index.isValid() || index.row() >= m_sheets.size() ||
            (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        // A sheet without a count shows 0. With three sheets and dataRows {120, 4}, the third
        // reads "<name> (0 rows)".
        const int rows = index.row() < m_dataRows.size() ? m_dataRows.at(index.row()) : 0;
        return shownText(m_sheets.at(index.row()).name) + QStringLiteral(" (") + QString::number(rows) +
               QStringLiteral(" rows)");
    }

private:
    QList<SheetTable> m_sheets;
    QList<int> m_dataRows;
};

} // namespace

ImportHeaderStep::ImportHeaderStep(ImportWizardScreen& wizard, QWidget* parent)
    : WizardPage(parent)
    , m_wizard(wizard)
    , m_message(new PlainLabel({}, AppTheme::body(AppTheme::muted, 14, 500))) {
    setObjectName(QStringLiteral("headerStep"));
    const QList<SheetTable>& sheets = wizard.sheets();
    // A single sheet gets no drop-down, and m_sheetChoice stays null, so refresh() and
    // sheetChoice() must allow for null.
    if (sheets.size() > 1) {
        auto* boxColumn = new QVBoxLayout;
        auto* box = wizardBox(boxColumn, 0);
        PlainLabel* caption = wizardLabel(QStringLiteral("Sheet"));
        boxColumn->addWidget(caption);
        m_sheetChoice = new DropDown;
        m_sheetChoice->setObjectName(QStringLiteral("sheetChoice"));
        m_sheetChoice->setAccessibleName(QStringLiteral("Sheet"));
        caption->setBuddy(m_sheetChoice);
        // The model is parented to the drop-down, so it is deleted with it. It is given the sheet
        // list and the row counts as they are at this moment.
        m_sheetChoice->setModel(new SheetListModel(sheets, wizard.sheetDataRows(), m_sheetChoice));
        m_sheetChoice->setCurrentIndex(wizard.sheetIndex());
        openListOnArrowKeys(m_sheetChoice);
        // activated is emitted for a user's pick but not for setCurrentIndex, so refresh()
        // re-selecting the index does not loop back. Picking the sheet that is already current is
        // ignored.
        connect(m_sheetChoice, &QComboBox::activated, this, [this](int index) {
            if (index != m_wizard.sheetIndex())
                m_wizard.selectSheet(index);
        });
        boxColumn->addWidget(m_sheetChoice);
        column()->addWidget(box);
        column()->addSpacing(4);
    }

    auto* headingColumn = new QVBoxLayout;
    auto* heading = wizardBox(headingColumn, 4);
    auto* title = new PlainLabel(QStringLiteral("Which row has the column names?"),
                                 AppTheme::display(AppTheme::ink, 19));
    title->setWordWrap(true);
    headingColumn->addWidget(title);
    m_message->setObjectName(QStringLiteral("headerMessage"));
    m_message->setWordWrap(true);
    headingColumn->addWidget(m_message);
    column()->addWidget(heading);

    auto* tileColumn = new QVBoxLayout;
    auto* tiles = wizardBox(tileColumn, 8);
    auto* none = new WizardChoiceTile(false, QStringLiteral("–"), QStringLiteral("No header row"),
                                      QStringLiteral("The first row is already medicine data"),
                                      [this] { m_wizard.setHeaderRow(-1); });
    none->setObjectName(QStringLiteral("noHeaderTile"));
    tileColumn->addWidget(none);
    m_tiles << none;
    m_tileRows << -1;
    // These are the lines of the sheet's first kRowsOffered rows, as rowLines builds them with
    // this separator and length limit.
    const QStringList lines =
        SheetReads::rowLines(wizard.sheet(), kRowsOffered, QStringLiteral("  ·  "), kShownCharacters);
    for (int r = 0; r < lines.size(); ++r) {
        // Empty lines get no tile, so the numbers can jump. If the second row (index 1) is empty,
        // the tiles read 1, 3, … and each one keeps its zero-based index r.
        if (lines.at(r).isEmpty())
            continue;
        // The label r + 1 is one-based for the user, while r stays zero-based for setHeaderRow()
        // and the object name.
        auto* tile = new WizardChoiceTile(false, QString::number(r + 1), lines.at(r), QString(),
                                          [this, r] { m_wizard.setHeaderRow(r); });
        tile->setObjectName(QStringLiteral("rowTile_") + QString::number(r));
        tileColumn->addWidget(tile);
        m_tiles << tile;
        m_tileRows << r;
    }
    column()->addWidget(tiles);
    column()->addStretch(1);
    refresh();
}

void ImportHeaderStep::refresh() {
    const int header = m_wizard.headerRow();
    // A header of -1 gives the "couldn't find" message, and a header of 0 reads "row 1".
    m_message->setText(
        header < 0
            ? QStringLiteral(
                  "We couldn't find column names. Tap the row that has them, or keep \"No header row\".")
            : QStringLiteral("It looks like row %1. Tap another row if that's not right.").arg(header + 1));
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setSelected(m_tileRows.at(i) == header);
    if (m_sheetChoice)
        m_sheetChoice->setCurrentIndex(m_wizard.sheetIndex());
}
