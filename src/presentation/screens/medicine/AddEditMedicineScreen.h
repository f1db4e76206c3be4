#pragma once

#include "presentation/screens/medicine/MedicineFormInputs.h"
#include "presentation/screens/medicine/PackCounting.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QWidget>

#include <optional>

class ChoiceField;
class Clock;
class DateField;
class LabeledField;
class MedicineCatalog;
class MedicineProvider;
class NameSuggestField;
class PlainLabel;
class PrimaryButton;
class ScreenRegistry;

// The one form through which stock is added or changed by hand, in three modes chosen by its inputs:
// a new product, a new batch of an existing product (from a template batch), or an edit of a stored
// batch. It reads and writes stock only through the stock view, and closes itself after a save or a
// delete; openers see the outcome through the stock view.
//
//     auto* form = new AddEditMedicineScreen(stock, clock, screens, catalog, {.medicine = batch});
//     co_await AdaptiveLayout::open(this, form, AdaptiveLayout::kFormWidth);
//
// The stock, price and low-stock fields follow the pack-counting rules of PackCounting: the screen
// copies its fields into one, applies a rule and copies them back. Widgets carry object names
// ("field_name", "choice_unit", "date_expiry", "saveButton", ...) for tests.
//
// The server's catalogue helps in every mode: names are suggested while the name is typed, and in the
// new-product mode a barcode submitted with Enter is looked up (local stock first, then the catalogue).
// An entry fills the form through applyCatalog; catalogue failures stay silent.
class AddEditMedicineScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { NewProduct, AddBatch, Edit };

    AddEditMedicineScreen(MedicineProvider& stock, const Clock& clock, const ScreenRegistry& screens,
                          const MedicineCatalog& catalog, MedicineFormInputs inputs = {},
                          QWidget* parent = nullptr);
    ~AddEditMedicineScreen() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    // The pack-counting state as the fields show it now.
    [[nodiscard]] PackCounting counting() const;
    [[nodiscard]] const QString& unit() const { return m_unit; }
    [[nodiscard]] const std::optional<QDateTime>& mfgDate() const { return m_mfg; }
    [[nodiscard]] const QDateTime& expiryDate() const { return m_expiry; }

    // The actions of the buttons.
    QCoro::Task<> save();
    QCoro::Task<> deleteMedicine();
    void scanInvoice();
    QCoro::Task<> pickMfgDate();
    QCoro::Task<> pickExpiryDate();
    // Fills the form from a catalogue entry (see CatalogEntry for the keys it reads).
    void applyCatalog(const Json& entry);
    // The barcode field was submitted.
    QCoro::Task<> lookupBarcode(QString code);
    [[nodiscard]] NameSuggestField* nameSuggestions() const { return m_suggest; }

private:
    [[nodiscard]] QWidget* buildHeader();
    [[nodiscard]] QWidget* buildFields();
    [[nodiscard]] QWidget* buildBottomBar();
    LabeledField* numberField(const QString& name, const QString& label, const QString& hint, bool price);
    void fillFromSource();
    void onNameSelected(const Json& entry);
    QCoro::Task<bool> confirmAddBatch(const Medicine& first);

    void setCounting(const PackCounting& counting);
    void commitPackSize();
    void chooseUnit(const QString& unit);
    void refreshChoices();
    void refreshLabels();
    void refreshDates();
    void touched(LabeledField* field);
    bool validateFields(bool all);
    [[nodiscard]] std::optional<QString> dateError() const;
    [[nodiscard]] Medicine record() const;
    QCoro::Task<bool> confirmDuplicate();
    QCoro::Task<std::optional<std::pair<int, int>>> askConversion(const Medicine& stored);
    void showPlainMessage(const QString& text);
    void leave();

    MedicineProvider& m_stock;
    const Clock& m_clock;
    const ScreenRegistry& m_screens;
    const MedicineCatalog& m_catalog;
    MedicineFormInputs m_inputs;
    Mode m_mode;

    QString m_unit = QStringLiteral("Tablets");
    QString m_category = QStringLiteral("Uncategorised");
    std::optional<int> m_gstRate;
    std::optional<QDateTime> m_mfg;
    QDateTime m_expiry;
    bool m_packsMode = false;
    int m_countingPackSize = 1;
    // The edited batch's stock in units when the form opened: a save adds only what changed on screen.
    qint64 m_openedQuantity = 0;
    bool m_saving = false;
    QSet<LabeledField*> m_touched;

    LabeledField* m_name = nullptr;
    LabeledField* m_brand = nullptr;
    LabeledField* m_batch = nullptr;
    LabeledField* m_barcode = nullptr;
    LabeledField* m_quantity = nullptr;
    LabeledField* m_packSize = nullptr;
    LabeledField* m_packs = nullptr;
    LabeledField* m_loose = nullptr;
    LabeledField* m_lowStock = nullptr;
    LabeledField* m_purchase = nullptr;
    LabeledField* m_selling = nullptr;
    LabeledField* m_notes = nullptr;
    LabeledField* m_hsn = nullptr;
    ChoiceField* m_unitChoice = nullptr;
    ChoiceField* m_categoryChoice = nullptr;
    ChoiceField* m_gstChoice = nullptr;
    DateField* m_mfgField = nullptr;
    DateField* m_expiryField = nullptr;
    QWidget* m_packsRow = nullptr;
    PlainLabel* m_stockLine = nullptr;
    PrimaryButton* m_saveButton = nullptr;
    NameSuggestField* m_suggest = nullptr;
};
