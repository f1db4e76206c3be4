/*
 * Builds the add and edit medicine form and keeps its counting fields in step with one
 * PackCounting value. The constructor picks the mode from the inputs (a stored medicine means
 * Edit, a template batch means AddBatch, otherwise NewProduct), builds the header, the scrolling
 * fields and the bottom bar, and then fillFromSource prefills them. The counting fields are read
 * into a PackCounting by counting(), changed there (syncMode when the unit or a committed pack
 * size changes), and written back by setCounting, which then refreshes the labels. refreshChoices
 * rebuilds the unit, category and GST lists around the current values, and refreshDates shows both
 * dates. A field shows its check only after the user has edited it, or when validateFields checks
 * every field at save.
 */
#include "presentation/screens/medicine/AddEditMedicineScreen.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/Fmt.h"
#include "core/Spawn.h"
#include "domain/PackSize.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/screens/medicine/DateField.h"
#include "presentation/screens/medicine/NameSuggestField.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InputFilter.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "services/MedicineCatalog.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <limits>

namespace {

// One year in seconds; the constructor sets a new form's expiry to now plus this, and
// fillFromSource replaces it only in Edit mode.
constexpr qint64 kDefaultExpirySeconds = 365LL * 24 * 60 * 60;
// Rates in hundredths of a percent, as gstText shows: 1800 is listed as "18%".
const QList<int> kGstRates = {0, 500, 1200, 1800, 2800};
// Longest text a price field accepts, dot included.
constexpr int kPriceLength = 12;

// Upper-cases only the first character, so "strip" becomes "Strip"; an empty word is returned as
// it is.
QString capitalised(const QString& word) {
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// Shortest decimal form, so 500 gives "5%" and 1250 gives "12.5%".
QString gstText(int bp) {
    return QString::number(bp / 100.0, 'f', QLocale::FloatingPointShortest) + QLatin1Char('%');
}

// The fixed words, after `current` when it is not one of them (a value stored by other means).
QList<ChoiceField::Item> listedFirst(const QString& current, const QStringList& words) {
    QList<ChoiceField::Item> items;
    // A value missing from the list comes first so the choice can still show it as selected; a
    // listed value is not repeated. An empty current that is not listed also gets an item of its
    // own.
    if (!words.contains(current))
        items.append({current, current});
    for (const QString& w : words)
        items.append({w, w});
    return items;
}

// Two widgets side by side at equal widths.
QHBoxLayout* pair(QWidget* left, QWidget* right) {
    // Both widgets get stretch 1, so they share the row's width evenly.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

// A one-pixel horizontal divider drawn in the palette's mid colour.
QFrame* rule() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    return line;
}

} // namespace

// m_mode is computed from m_inputs after it has been moved in, which works only while m_inputs is
// declared before m_mode, because members are initialised in declaration order.
AddEditMedicineScreen::AddEditMedicineScreen(MedicineProvider& stock, const Clock& clock,
                                             const ScreenRegistry& screens, const MedicineCatalog& catalog,
                                             MedicineFormInputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_clock(clock)
    , m_screens(screens)
    , m_catalog(catalog)
    , m_inputs(std::move(inputs))
    , m_mode(m_inputs.medicine        ? Mode::Edit
             : m_inputs.templateBatch ? Mode::AddBatch
                                      : Mode::NewProduct)
    , m_expiry(clock.now().addSecs(kDefaultExpirySeconds)) {
    setObjectName(QStringLiteral("addEditMedicineScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildFields());
    layout->addWidget(scroll, 1);
    layout->addWidget(buildBottomBar());
    // Runs last, because it writes into widgets that the build steps above create.
    fillFromSource();
}

AddEditMedicineScreen::~AddEditMedicineScreen() = default;

QWidget* AddEditMedicineScreen::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("formHeader"));
    header->setStyleSheet(QStringLiteral("#formHeader { border-bottom: 1px solid palette(mid); }"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Back leaves the form without saving, the same as Cancel.
    auto* back = new IconButton(Glyph::ChevronLeft, QStringLiteral("Back"), [this] { leave(); });
    back->setObjectName(QStringLiteral("formBack"));
    row->addWidget(back);
    const QString title = m_mode == Mode::Edit       ? QStringLiteral("Edit Medicine")
                          : m_mode == Mode::AddBatch ? QStringLiteral("Add batch")
                                                     : QStringLiteral("Add Medicine");
    auto* heading = new PlainLabel(title, {}, header);
    heading->setFont(AppTheme::display(QColor(), 20).font);
    heading->setObjectName(QStringLiteral("formTitle"));
    // A long title is elided so that it never widens the header.
    heading->setElided(true);
    row->addWidget(heading, 1);
    // Only a form for a new product offers the jump to supplier bills.
    if (m_mode == Mode::NewProduct) {
        auto* scan = new QPushButton(AppIcons::icon(Glyph::ReceiptLong, AppTheme::text(AppTheme::brand)),
                                     QStringLiteral("Scan invoice"), header);
        scan->setObjectName(QStringLiteral("scanInvoiceButton"));
        scan->setProperty("kind", QStringLiteral("text"));
        scan->setCursor(Qt::PointingHandCursor);
        connect(scan, &QPushButton::clicked, this, [this] { scanInvoice(); });
        row->addWidget(scan);
    }
    return header;
}

// Price fields accept digits and a dot, up to kPriceLength characters; the other fields accept
// digits only, up to PackCounting::kMaxDigits. An empty label leaves the caption to refreshLabels.
LabeledField* AddEditMedicineScreen::numberField(const QString& name, const QString& label,
                                                 const QString& hint, bool price) {
    auto* field = new LabeledField(label, hint, price ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    field->setObjectName(name);
    // Captions of the three-field unit row wrap rather than widen a phone-width form.
    field->caption()->setWordWrap(true);
    // textEdited fires only on the user's own edits, never on setText, so prefilled values do not
    // mark a field as touched.
    connect(field->lineEdit(), &QLineEdit::textEdited, this, [this, field] { touched(field); });
    if (price)
        InputFilter::install(field->lineEdit(), InputFilter::digitsAnd(QStringLiteral(".")), kPriceLength);
    else
        InputFilter::install(field->lineEdit(), InputFilter::digits(), PackCounting::kMaxDigits);
    return field;
}

QWidget* AddEditMedicineScreen::buildFields() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("formFields"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 18, 20, 24);
    col->setSpacing(14);
    // lineEdit() can be null, and a field without one is never marked touched by this hookup.
    const auto text = [this](const QString& name, const QString& label, const QString& hint, int lines = 1) {
        auto* field = new LabeledField(label, hint, Qt::ImhNone, lines);
        field->setObjectName(name);
        if (field->lineEdit())
            connect(field->lineEdit(), &QLineEdit::textEdited, this, [this, field] { touched(field); });
        return field;
    };

    m_name = text(QStringLiteral("field_name"), QStringLiteral("Medicine name *"),
                  QStringLiteral("e.g. Paracetamol 500mg"));
    // A name of only spaces counts as empty, and record() also trims it.
    m_name->setValidator([](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    });
    col->addWidget(m_name);
    // Enter in the name field moves the focus on to the brand field.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_brand->setFocus(); });
    // The suggestions come from the catalogue search; choosing one goes to onNameSelected, which
    // prefills the form from that entry.
    m_suggest = new NameSuggestField(
        m_name->lineEdit(), [catalog = &m_catalog](QString t) { return catalog->search(std::move(t)); },
        this);
    connect(m_suggest, &NameSuggestField::chosen, this, &AddEditMedicineScreen::onNameSelected);

    m_brand = text(QStringLiteral("field_brand"), QStringLiteral("Brand"), QStringLiteral("e.g. Calpol"));
    // An empty category is stored as "Uncategorised", the same word fillFromSource uses.
    m_categoryChoice = new ChoiceField(QStringLiteral("Category"), [this](const QVariant& v) {
        m_category = v.toString().isEmpty() ? QStringLiteral("Uncategorised") : v.toString();
    });
    m_categoryChoice->setObjectName(QStringLiteral("choice_category"));
    col->addLayout(pair(m_brand, m_categoryChoice));

    m_barcode = text(QStringLiteral("field_barcode"), QStringLiteral("Barcode"),
                     QStringLiteral("Scan with USB scanner or type"));
    col->addWidget(m_barcode);
    // Enter submits the barcode for lookup as a coroutine spawned on this form; lookupBarcode
    // ignores it outside NewProduct mode.
    connect(m_barcode->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { spawn(this, lookupBarcode(m_barcode->text())); });
    m_batch = text(QStringLiteral("field_batch"), QStringLiteral("Batch / lot no."), QStringLiteral("B2401"));
    col->addWidget(m_batch);
    col->addWidget(rule());

    m_unitChoice =
        new ChoiceField(QStringLiteral("Unit"), [this](const QVariant& v) { chooseUnit(v.toString()); });
    m_unitChoice->setObjectName(QStringLiteral("choice_unit"));
    m_packSize = numberField(QStringLiteral("field_packSize"), QString(), QStringLiteral("e.g. 10"), false);
    m_lowStock = numberField(QStringLiteral("field_lowStock"), QString(), QString(), false);
    auto* unitRow = new QHBoxLayout;
    unitRow->setSpacing(12);
    // Bottom-aligned, so the boxes stay in line when a caption wraps at a phone width.
    unitRow->addWidget(m_unitChoice, 6, Qt::AlignBottom);
    unitRow->addWidget(m_packSize, 7, Qt::AlignBottom);
    unitRow->addWidget(m_lowStock, 7, Qt::AlignBottom);
    col->addLayout(unitRow);
    // The pack size converts once it is committed (Enter, leaving the field, saving), so that the sizes
    // passed through while typing convert nothing.
    connect(m_packSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { commitPackSize(); });

    m_quantity = numberField(QStringLiteral("field_quantity"), QStringLiteral("Quantity *"),
                             QStringLiteral("0"), false);
    m_quantity->setValidator([](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    });
    col->addWidget(m_quantity);

    m_packsRow = new QWidget(content);
    auto* packsCol = new QVBoxLayout(m_packsRow);
    packsCol->setContentsMargins(0, 0, 0, 0);
    packsCol->setSpacing(6);
    m_packs = numberField(QStringLiteral("field_packs"), QString(), QStringLiteral("0"), false);
    // Packs may be left empty when loose pieces are given. A total that does not fit an int is
    // refused here, because record() would otherwise clamp it silently.
    m_packs->setValidator([this](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty() && m_loose->text().trimmed().isEmpty())
            return QStringLiteral("Required");
        if (counting().packsTotal() > std::numeric_limits<int>::max())
            return QStringLiteral("Too much stock for one batch");
        return std::nullopt;
    });
    m_loose = numberField(QStringLiteral("field_loose"), QString(), QStringLiteral("0"), false);
    packsCol->addLayout(pair(m_packs, m_loose));
    m_stockLine = new PlainLabel(QString(), AppTheme::body(AppTheme::muted, 12, 500), m_packsRow);
    m_stockLine->setObjectName(QStringLiteral("stockLine"));
    packsCol->addWidget(m_stockLine);
    col->addWidget(m_packsRow);
    // Packs is checked again on a loose edit only if packs was already touched, because its
    // Required rule depends on loose; either edit refreshes the stock line.
    for (LabeledField* f : {m_packs, m_loose}) {
        connect(f, &LabeledField::textChanged, this, [this, f] {
            if (f == m_loose && m_touched.contains(m_packs))
                m_packs->validate();
            refreshLabels();
        });
    }

    // Any text that readPrice cannot parse is refused, which is why record() can fall back to 0
    // for an unreadable price.
    const auto priceCheck = [](const QString& t) -> std::optional<QString> {
        if (!PackCounting::readPrice(t))
            return QStringLiteral("Enter a valid price");
        return std::nullopt;
    };
    m_purchase = numberField(QStringLiteral("field_purchase"), QString(), QStringLiteral("0.00"), true);
    m_selling = numberField(QStringLiteral("field_selling"), QString(), QStringLiteral("0.00"), true);
    for (LabeledField* f : {m_purchase, m_selling})
        f->setValidator(priceCheck);
    col->addLayout(pair(m_purchase, m_selling));

    m_hsn =
        numberField(QStringLiteral("field_hsn"), QStringLiteral("HSN code"), QStringLiteral("3004"), false);
    m_gstChoice = new ChoiceField(QStringLiteral("GST rate"), [this](const QVariant& v) {
        // The "Shop default" item carries -1, which maps to no rate; record() then sets
        // clearGstRate.
        m_gstRate = v.toInt() < 0 ? std::nullopt : std::optional<int>(v.toInt());
    });
    m_gstChoice->setObjectName(QStringLiteral("choice_gst"));
    col->addLayout(pair(m_hsn, m_gstChoice));

    // The manufacture date is optional, so its field has a clear action; expiry is required and
    // has none.
    m_mfgField = new DateField(
        QStringLiteral("Manufacture date"), [this] { spawn(this, pickMfgDate()); },
        [this] {
            m_mfg.reset();
            refreshDates();
        });
    m_mfgField->setObjectName(QStringLiteral("date_mfg"));
    m_expiryField = new DateField(QStringLiteral("Expiry date *"), [this] { spawn(this, pickExpiryDate()); });
    m_expiryField->setObjectName(QStringLiteral("date_expiry"));
    col->addLayout(pair(m_mfgField, m_expiryField));

    m_notes = text(QStringLiteral("field_notes"), QStringLiteral("Notes"),
                   QStringLiteral("Storage instructions, dosage notes."), 3);
    col->addWidget(m_notes);

    // Deleting is offered only for a medicine that is already stored.
    if (m_mode == Mode::Edit) {
        auto* remove = new SecondaryButton(
            QStringLiteral("Delete medicine"), [this] { spawn(this, deleteMedicine()); }, Glyph::Delete,
            true);
        remove->setObjectName(QStringLiteral("deleteButton"));
        remove->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(AppTheme::danger.name()));
        remove->setIcon(AppIcons::icon(Glyph::Delete, AppTheme::danger));
        col->addWidget(remove);
    }
    col->addStretch(1);
    return content;
}

QWidget* AddEditMedicineScreen::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("formBottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#formBottomBar { border-top: 1px solid palette(mid); }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    auto* cancel = new SecondaryButton(
        QStringLiteral("Cancel"), [this] { leave(); }, std::nullopt, true);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The label depends on the mode; save() runs as a spawned coroutine and guards itself against
    // running twice.
    m_saveButton = new PrimaryButton(
        m_mode == Mode::Edit ? QStringLiteral("Save changes") : QStringLiteral("Add medicine"),
        [this] { spawn(this, save()); }, std::nullopt, true);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    row->addWidget(cancel, 1);
    row->addWidget(m_saveButton, 2);
    return bar;
}

// The source is the stored medicine in Edit mode and the template batch in AddBatch mode. The
// batch number, quantity and dates are copied only in Edit, so a new batch starts with an empty
// batch number and quantity and the default expiry.
void AddEditMedicineScreen::fillFromSource() {
    const std::optional<Medicine>& source = m_inputs.medicine ? m_inputs.medicine : m_inputs.templateBatch;
    PackCounting c;
    if (source) {
        m_name->setText(source->name);
        m_brand->setText(source->brand);
        m_notes->setText(source->notes);
        m_hsn->setText(source->hsn);
        m_barcode->setText(source->barcode);
        if (m_mode == Mode::Edit) {
            m_batch->setText(source->batchNo);
            c.quantity = QString::number(source->quantity);
            // Remembered so that save() writes only the change made on screen: opened at 20 and
            // saved at 30 adds 10 to the current stock.
            m_openedQuantity = source->quantity;
        }
        c.lowStock = QString::number(source->lowStockThreshold);
        c.purchase = PackCounting::priceText(source->purchasePrice);
        c.selling = PackCounting::priceText(source->sellingPrice);
        // A pack size below 2 is shown as empty, so 1 and 0 both leave the field blank.
        c.packSize = source->packSize >= 2 ? QString::number(source->packSize) : QString();
        m_gstRate = source->gstRateBp;
        m_unit = source->unit;
        const QString category = source->category.trimmed();
        m_category = category.isEmpty() ? QStringLiteral("Uncategorised") : category;
        if (m_mode == Mode::Edit) {
            m_mfg = source->mfgDate;
            m_expiry = source->expiryDate;
        }
    } else {
        // A brand-new product starts with a low-stock threshold of 10.
        c.lowStock = QStringLiteral("10");
    }
    c.unit = m_unit;
    // initMode sets the packs mode from the unit and pack size that are now in c, before anything
    // is written to the fields.
    c.initMode();
    setCounting(c);
    // The initial barcode and the catalogue prefill apply only to a new product. The catalogue
    // comes after initMode, so a unit it changes goes through syncMode in applyCatalog.
    if (m_mode == Mode::NewProduct) {
        m_barcode->setText(m_inputs.initialBarcode.trimmed());
        if (m_inputs.catalog)
            applyCatalog(*m_inputs.catalog);
    }
    refreshChoices();
    refreshDates();
}

// A plain snapshot of the field texts and the mode state; nothing is parsed here.
PackCounting AddEditMedicineScreen::counting() const {
    return PackCounting{.quantity = m_quantity->text(),
                        .packSize = m_packSize->text(),
                        .packs = m_packs->text(),
                        .loose = m_loose->text(),
                        .lowStock = m_lowStock->text(),
                        .purchase = m_purchase->text(),
                        .selling = m_selling->text(),
                        .unit = m_unit,
                        .packsMode = m_packsMode,
                        .countingPackSize = m_countingPackSize};
}

// Only fields whose text differs are written. m_packsMode and m_countingPackSize follow c before
// refreshLabels reads them back through counting().
void AddEditMedicineScreen::setCounting(const PackCounting& c) {
    const std::pair<LabeledField*, QString> texts[] = {
        {m_quantity, c.quantity}, {m_packSize, c.packSize}, {m_packs, c.packs},    {m_loose, c.loose},
        {m_lowStock, c.lowStock}, {m_purchase, c.purchase}, {m_selling, c.selling}};
    for (const auto& [field, value] : texts) {
        if (field->text() != value)
            field->setText(value);
    }
    m_packsMode = c.packsMode;
    m_countingPackSize = c.countingPackSize;
    refreshLabels();
}

// syncMode without a previous unit converts only for a changed pack size. It runs on
// editingFinished and at the start of save().
void AddEditMedicineScreen::commitPackSize() {
    PackCounting c = counting();
    c.syncMode();
    setCounting(c);
}

void AddEditMedicineScreen::chooseUnit(const QString& unit) {
    const QString from = m_unit;
    // An empty choice falls back to the app's default unit; the old unit is passed to syncMode so
    // it can convert the counting and return a notice.
    m_unit = unit.isEmpty() ? AppConstants::defaultUnit() : unit;
    PackCounting c = counting();
    const QString notice = c.syncMode(from);
    setCounting(c);
    refreshChoices();
    if (!notice.isEmpty())
        showPlainMessage(notice);
}

// Both lists are rebuilt around the current values, so a stored unit or category outside the fixed
// words still shows up as selected.
void AddEditMedicineScreen::refreshChoices() {
    m_unitChoice->setItems(listedFirst(m_unit, AppConstants::units()), m_unit);
    m_categoryChoice->setItems(listedFirst(m_category, AppConstants::categories()), m_category);

    QList<ChoiceField::Item> rates;
    rates.append({QStringLiteral("Shop default"), QVariant(-1)});
    for (int bp : kGstRates)
        rates.append({gstText(bp), bp});
    // A stored rate outside the fixed ones is added at the end, so 1250 appears last as "12.5%";
    // with no rate set, the -1 "Shop default" item is selected.
    if (m_gstRate && !kGstRates.contains(*m_gstRate))
        rates.append({gstText(*m_gstRate), *m_gstRate});
    m_gstChoice->setItems(rates, m_gstRate.value_or(-1));
}

void AddEditMedicineScreen::refreshLabels() {
    const QString packNoun = PackSize::packNoun(m_unit);
    const QString unitLower = m_unit.toLower();
    m_packSize->setLabel(PackSize::perPackLabel(m_unit));
    // The pack size is shown only for piece units, and packs mode swaps the single quantity field
    // for the packs and loose row.
    m_packSize->setVisible(PackCounting::isPieceUnit(m_unit));
    m_quantity->setVisible(!m_packsMode);
    m_packsRow->setVisible(m_packsMode);
    m_lowStock->setLabel(m_packsMode ? QStringLiteral("Low-stock at (") + packNoun + QStringLiteral("s)")
                                     : QStringLiteral("Low-stock at"));
    m_lowStock->lineEdit()->setPlaceholderText(m_packsMode ? QStringLiteral("2") : QStringLiteral("10"));
    m_purchase->setLabel(m_packsMode ? QStringLiteral("Purchase price per ") + packNoun
                                     : QStringLiteral("Purchase price"));
    m_selling->setLabel(m_packsMode ? QStringLiteral("MRP per ") + packNoun
                                    : QStringLiteral("Selling price (MRP)"));
    // Outside packs mode the packs row is hidden, so its labels and stock line are left as they
    // are.
    if (!m_packsMode)
        return;
    const QString pieceNoun = PackSize::pieceNoun(m_unit);
    m_packs->setLabel(capitalised(packNoun) + QStringLiteral("s *"));
    // "ml" is not pluralised, so the label reads "Loose ml"; other piece nouns get an "s".
    m_loose->setLabel(QStringLiteral("Loose ") + pieceNoun +
                      (pieceNoun == QLatin1String("ml") ? QString() : QStringLiteral("s")));
    const PackCounting c = counting();
    // With nothing typed, the line explains the ratio, for example "Stock is kept in tablets; 1 …
    // = 10 tablets" when m_countingPackSize is 10. Once packs or loose are typed, it shows the
    // total in units instead.
    if (c.packs.trimmed().isEmpty() && c.loose.trimmed().isEmpty()) {
        m_stockLine->setText(QStringLiteral("Stock is kept in ") + unitLower + QStringLiteral("; 1 ") +
                             packNoun + QStringLiteral(" = ") + QString::number(m_countingPackSize) +
                             QLatin1Char(' ') + unitLower);
    } else {
        m_stockLine->setText(QStringLiteral("= ") + QString::number(c.packsTotal()) + QLatin1Char(' ') +
                             unitLower + QStringLiteral(" in stock"));
    }
}

void AddEditMedicineScreen::refreshDates() {
    // A missing manufacture date shows as an empty field.
    m_mfgField->setValue(m_mfg ? Fmt::date(*m_mfg) : QString());
    m_expiryField->setValue(Fmt::date(m_expiry));
}

void AddEditMedicineScreen::touched(LabeledField* field) {
    // Only the user's own edits count: a field shows its check once it was changed.
    m_touched.insert(field);
    field->validate();
}

bool AddEditMedicineScreen::validateFields(bool all) {
    // Only the visible counting field is checked: packs in packs mode, quantity otherwise. Pack
    // size, loose, low stock and HSN are not part of this check.
    QList<LabeledField*> fields{m_name, m_purchase, m_selling};
    fields.append(m_packsMode ? m_packs : m_quantity);
    bool ok = true;
    for (LabeledField* f : fields) {
        if (all || m_touched.contains(f))
            ok = f->validate() && ok;
    }
    return ok;
}
