/*
 * Builds and drives the invoice-line form. The constructor lays out the fields and connects every
 * text change to refresh(), which rebuilds a draft line through edited() and redraws the notice,
 * what is visible, the unit and GST choices, the summary and the problem. The dates, unit, GST
 * rate and linked flag live in members rather than in widgets; the picker coroutines, chooseUnit,
 * chooseGst, clearMfg and flipLinked change them, and each of these ends in refresh(). save()
 * validates, keeps the line's first problem, and finish() pops the route with the line or an empty
 * QVariant, which open() awaits through a BottomSheet.
 */
#include "presentation/screens/invoices/InvoiceLineEditor.h"

#include "core/Fmt.h"
#include "core/Spawn.h"
#include "presentation/screens/invoices/InvoiceLineTexts.h"
#include "presentation/screens/invoices/ScanNotice.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/ExpiryPicker.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InputFilter.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// Nine digits keep a whole-number field at or below 999,999,999, which fits in an int as
// unitsPerPack needs. Decimal fields allow twelve characters, the point included.
constexpr int kNumberLength = 9;
constexpr int kDecimalLength = 12;

// Zero or negative values show as an empty field rather than "0.00"; 12.5 shows as "12.50".
QString decimalText(double value) {
    return value > 0 ? QString::number(value, 'f', 2) : QString();
}

QString countText(qint64 value) {
    return value > 0 ? QString::number(value) : QString();
}

// Only these stock units show the per-pack field in refresh(); every other unit hides it.
bool piecesUnit(const QString& unit) {
    return unit == QLatin1String("Tablets") || unit == QLatin1String("Capsules") ||
           unit == QLatin1String("ML");
}

// An empty day gives an invalid QDateTime; pickExpiryDate only calls this when the day is set.
QDateTime atMidnight(const std::optional<QDate>& day) {
    return day ? QDateTime(*day, QTime(0, 0)) : QDateTime();
}

// A caption over a bordered box with a calendar icon and a date (or "Not set").
QPushButton* dateBox(const QString& objectName) {
    // The button starts with no text; setDateText fills it on every refresh().
    auto* box =
        new QPushButton(AppIcons::icon(Glyph::CalendarToday, AppTheme::text(AppTheme::muted), 18), {});
    box->setObjectName(objectName);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(46);
    box->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 0 12px; background: palette(base); "
                       "border: 1px solid palette(mid); border-radius: 12px; }"));
    return box;
}

// The body stretches while the trailing widget keeps its own size. The holder has no parent until
// a layout takes it.
QWidget* captioned(const QString& caption, QWidget* body, QWidget* trailing = nullptr) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new PlainLabel(caption, AppTheme::body(AppTheme::muted, 12, 700)));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(body, 1);
    if (trailing)
        row->addWidget(trailing);
    column->addLayout(row);
    return holder;
}

QHBoxLayout* rowOf(std::initializer_list<std::pair<QWidget*, int>> parts) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const auto& [widget, stretch] : parts)
        row->addWidget(widget, stretch, Qt::AlignTop);
    return row;
}

void setDateText(QPushButton* box, const std::optional<QDate>& day) {
    box->setText(day ? Fmt::date(*day) : QStringLiteral("Not set"));
    QPalette palette = box->palette();
    // An unset date is drawn in the muted colour so "Not set" reads differently from a chosen
    // date.
    palette.setColor(QPalette::ButtonText, AppTheme::text(day ? AppTheme::ink : AppTheme::muted));
    box->setPalette(palette);
}

} // namespace

const QStringList& InvoiceLineEditor::unitChoices() {
    // Built once on first call; refresh() adds the line's own unit in front when it is not one of
    // these.
    static const QStringList units{QStringLiteral("Tablets"),  QStringLiteral("Strips"),
                                   QStringLiteral("Capsules"), QStringLiteral("Bottles"),
                                   QStringLiteral("ML"),       QStringLiteral("Tubes"),
                                   QStringLiteral("Sachets"),  QStringLiteral("Injections"),
                                   QStringLiteral("Pieces"),   QStringLiteral("Boxes")};
    return units;
}

qint64 InvoiceLineEditor::wholeNumber(const QString& text) {
    bool ok = false;
    // Blank or unparsable text yields 0, so callers treat an empty field as zero; " 12 " gives 12.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

double InvoiceLineEditor::realNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Unparsable text and non-finite results both yield 0.
    return ok && std::isfinite(value) ? value : 0;
}

InvoiceLineEditor::InvoiceLineEditor(InvoiceDraftLine line, QDate today, QWidget* parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_today(today)
    , m_expiry(m_line.expiry)
    , m_mfg(m_line.mfgDate)
    , m_unit(m_line.unit)
    , m_gstBp(m_line.gstRateBp())
    , m_linked(m_line.product.has_value() && !m_line.asNew) {
    setObjectName(QStringLiteral("lineEditor"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#lineEditor { background: palette(base); }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 14, 20, 16);
    outer->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new PlainLabel(titleText(), AppTheme::display(AppTheme::ink, 19));
    title->setObjectName(QStringLiteral("editorTitle"));
    header->addWidget(title, 1);
    // Closing with the icon ends the route without a line, the same as Cancel.
    auto* closeButton =
        new IconButton(Glyph::Close, QStringLiteral("Close"), [this] { finish(std::nullopt); });
    closeButton->setObjectName(QStringLiteral("closeEditor"));
    header->addWidget(closeButton);
    outer->addLayout(header);

    // The fields scroll inside the sheet; horizontal scrolling is turned off so the body follows
    // the sheet's width.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("editorBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    // The notice and flip button exist only for a line matched to a product. m_notice stays null
    // otherwise, and refresh() checks it before using either.
    if (m_line.product) {
        m_flip = new QPushButton;
        m_flip->setObjectName(QStringLiteral("flipLinked"));
        m_flip->setProperty("kind", QStringLiteral("text"));
        m_flip->setCursor(Qt::PointingHandCursor);
        connect(m_flip, &QPushButton::clicked, this, &InvoiceLineEditor::flipLinked);
        // The notice's title, text and icon are left empty here and filled by refresh() for the
        // current linked state.
        m_notice = new ScanNotice({Glyph::Inventory2, AppTheme::brand, QColor::fromRgba(0xFFEAF6F2),
                                   QColor::fromRgba(0xFFB9E2D5), AppTheme::ink, AppTheme::muted},
                                  {}, {});
        m_notice->setObjectName(QStringLiteral("linkNotice"));
        auto* holder = new QWidget;
        auto* noticeColumn = new QVBoxLayout(holder);
        noticeColumn->setContentsMargins(0, 0, 0, 0);
        noticeColumn->setSpacing(2);
        noticeColumn->addWidget(m_notice);
        noticeColumn->addWidget(m_flip, 0, Qt::AlignRight);
        column->addWidget(holder);
    }

    const auto textField = [&](const QString& label, const QString& name, const QString& value) {
        auto* field = new LabeledField(label, {}, Qt::ImhPreferUppercase);
        field->setObjectName(name);
        field->setText(value);
        return field;
    };
    const auto numberField = [&](const QString& label, const QString& name, const QString& value,
                                 bool decimal) {
        // Decimal fields accept digits and a point; whole-number fields accept digits only, each
        // with its own length cap.
        auto* field = new LabeledField(label, {}, decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
        field->setObjectName(name);
        InputFilter::install(field->lineEdit(),
                             decimal ? InputFilter::digitsAnd(QStringLiteral(".")) : InputFilter::digits(),
                             decimal ? kDecimalLength : kNumberLength);
        field->setText(value);
        return field;
    };
    m_name = textField(QStringLiteral("Medicine name *"), QStringLiteral("nameField"), m_line.name);
    // Whitespace-only names fail as well as empty ones.
    m_name->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Required");
        return std::nullopt;
    });
    m_maker = textField(QStringLiteral("Manufacturer"), QStringLiteral("makerField"), m_line.manufacturer);
    m_batch = textField(QStringLiteral("Batch no."), QStringLiteral("batchField"), m_line.batchNo);
    m_qty = numberField(QStringLiteral("Qty (packs) *"), QStringLiteral("qtyField"),
                        countText(m_line.quantity), false);
    m_free = numberField(QStringLiteral("Free"), QStringLiteral("freeField"), countText(m_line.freeQuantity),
                         false);
    // Quantity passes when quantity plus free is above zero, so a blank quantity with 2 free still
    // passes. m_free already exists here because it is created just above.
    m_qty->setValidator([this](const QString& text) -> std::optional<QString> {
        if (wholeNumber(text) + wholeNumber(m_free->text()) > 0)
            return std::nullopt;
        return QStringLiteral("Required");
    });
    m_perPack =
        numberField(QString(), QStringLiteral("perPackField"), QString::number(m_line.unitsPerPack), false);
    m_mrp =
        numberField(QStringLiteral("MRP / pack"), QStringLiteral("mrpField"), decimalText(m_line.mrp), true);
    m_rate = numberField(QStringLiteral("Rate / pack"), QStringLiteral("rateField"), decimalText(m_line.rate),
                         true);
    m_discount = numberField(
        QStringLiteral("Disc %"), QStringLiteral("discountField"),
        m_line.discountPercent > 0 ? InvoiceLineTexts::pct(m_line.discountPercent) : QString(), true);
    m_hsn = numberField(QStringLiteral("HSN code"), QStringLiteral("hsnField"), m_line.hsn, false);

    column->addWidget(m_name);
    column->addWidget(m_maker);
    column->addWidget(m_batch);

    m_expiryButton = dateBox(QStringLiteral("expiryButton"));
    connect(m_expiryButton, &QPushButton::clicked, this, [this] { spawn(this, pickExpiryDate()); });
    m_mfgButton = dateBox(QStringLiteral("mfgButton"));
    connect(m_mfgButton, &QPushButton::clicked, this, [this] { spawn(this, pickMfgDate()); });
    // The clear button is only visible while a manufacture date is set; refresh() toggles it.
    auto* clear = new IconButton(Glyph::Close, QStringLiteral("Clear"), [this] { clearMfg(); });
    clear->setObjectName(QStringLiteral("clearMfg"));
    m_mfgClear = clear;
    column->addLayout(rowOf({{captioned(QStringLiteral("Expiry *"), m_expiryButton), 1},
                             {captioned(QStringLiteral("Mfg date"), m_mfgButton, m_mfgClear), 1}}));
    column->addLayout(rowOf({{m_qty, 1}, {m_free, 1}}));

    m_unitChoice = new ChoiceField(QStringLiteral("Unit"), [this](const QVariant& value) {
        // An empty value from the unit choice is ignored, so the unit never becomes blank through
        // it.
        if (!value.toString().isEmpty())
            chooseUnit(value.toString());
    });
    m_unitChoice->setObjectName(QStringLiteral("unitChoice"));
    m_countedInUnit = new PlainLabel({}, AppTheme::body(AppTheme::ink, 14.5, 600));
    m_countedInUnit->setObjectName(QStringLiteral("countedInUnit"));
    m_countedInUnit->setMinimumHeight(46);
    m_countedInUnit->setContentsMargins(12, 0, 12, 0);
    m_countedInUnit->setStyleSheet(
        QStringLiteral("#countedInUnit { background: palette(alternate-base); border-radius: 12px; }"));
    m_countedIn = captioned(QStringLiteral("Counted in"), m_countedInUnit);
    m_countedIn->setObjectName(QStringLiteral("countedIn"));
    column->addLayout(rowOf({{m_unitChoice, 1}, {m_countedIn, 1}, {m_perPack, 1}}));
    column->addLayout(rowOf({{m_mrp, 1}, {m_rate, 1}, {m_discount, 1}}));

    m_gstChoice = new ChoiceField(QStringLiteral("GST %"), [this](const QVariant& value) {
        // The default item carries a null QVariant, which becomes no GST rate; every other item
        // carries its rate in basis points.
        chooseGst(value.isValid() && !value.isNull() ? std::optional<int>(value.toInt()) : std::nullopt);
    });
    m_gstChoice->setObjectName(QStringLiteral("gstChoice"));
    column->addLayout(rowOf({{m_hsn, 1}, {m_gstChoice, 1}}));

    m_summary = new PlainLabel({}, AppTheme::body(AppTheme::brand, 13.5, 700));
    m_summary->setObjectName(QStringLiteral("editorSummary"));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_problemLabel = new PlainLabel({}, AppTheme::body(AppTheme::danger, 13.5, 600));
    m_problemLabel->setObjectName(QStringLiteral("editorProblem"));
    m_problemLabel->setWordWrap(true);
    outer->addWidget(m_problemLabel);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new SecondaryButton(
        QStringLiteral("Cancel"), [this] { finish(std::nullopt); }, std::nullopt, true);
    cancel->setObjectName(QStringLiteral("cancelEditor"));
    buttons->addWidget(cancel, 1);
    m_save = new PrimaryButton(
        QStringLiteral("Save"), [this] { save(); }, std::nullopt, true);
    m_save->setObjectName(QStringLiteral("saveLine"));
    buttons->addWidget(m_save, 2);
    outer->addLayout(buttons);

    for (LabeledField* field :
         {m_name, m_maker, m_batch, m_qty, m_free, m_perPack, m_mrp, m_rate, m_discount, m_hsn}) {
        // Name and quantity are revalidated as they are typed. A change to Free revalidates
        // quantity only while it already shows an error, so the error clears once the total turns
        // positive without a new error appearing early. Every change then ends in refresh().
        connect(field, &LabeledField::textChanged, this, [this, field] {
            if (field == m_name || field == m_qty)
                field->validate();
            if (field == m_free && !m_qty->errorText().isEmpty())
                m_qty->validate();
            refresh();
        });
    }
    // The first refresh fills the notice, date texts, choices, summary and visibility before the
    // form is shown.
    refresh();
}

QString InvoiceLineEditor::titleText() const {
    return m_line.name.isEmpty() ? QStringLiteral("Add item") : QStringLiteral("Edit item");
}

LabeledField* InvoiceLineEditor::field(const QString& objectName) const {
    return findChild<LabeledField*>(objectName);
}

InvoiceDraftLine InvoiceLineEditor::edited() const {
    InvoiceDraftLine::Changes changes;
    changes.name = m_name->text().trimmed();
    changes.manufacturer = m_maker->text().trimmed();
    changes.batchNo = m_batch->text().trimmed();
    changes.hsn = m_hsn->text().trimmed();
    changes.expiry = m_expiry;
    // No manufacture date is passed as an explicit clear, so a date the line had before is dropped
    // rather than kept.
    if (m_mfg)
        changes.mfgDate = m_mfg;
    else
        changes.clearMfgDate = true;
    changes.quantity = wholeNumber(m_qty->text());
    changes.freeQuantity = wholeNumber(m_free->text());
    changes.mrp = realNumber(m_mrp->text());
    changes.rate = realNumber(m_rate->text());
    // Discount is clamped to 0–100, so 150 becomes 100.
    changes.discountPercent = std::clamp(realNumber(m_discount->text()), 0.0, 100.0);
    if (m_gstBp)
        changes.gstPercent = *m_gstBp / 100.0;
    else
        changes.clearGstPercent = true;
    const qint64 perPack = wholeNumber(m_perPack->text());
    // A per-pack count of 0, blank or beyond int range falls back to 1.
    changes.unitsPerPack = perPack > 0 && perPack <= std::numeric_limits<int>::max() ? int(perPack) : 1;
    // asNew is set only when a matched product was unlinked with the flip button.
    changes.asNew = m_line.product.has_value() && !m_linked;
    return m_line.copyWith(m_unit, changes);
}

QString InvoiceLineEditor::summaryText() const {
    return InvoiceLineTexts::summary(edited());
}

QStringList InvoiceLineEditor::gstChoices() const {
    return m_gstChoice->texts();
}

QStringList InvoiceLineEditor::unitChoicesShown() const {
    return m_unitChoice->texts();
}

void InvoiceLineEditor::refresh() {
    const InvoiceDraftLine line = edited();
    if (m_notice) {
        // m_notice exists only when m_line.product is set, so product has a value here.
        const QString product = m_line.product->name();
        if (m_linked) {
            m_notice->title()->setText(QStringLiteral("New batch of ") + product);
            m_notice->setText(QStringLiteral("Counted in ") + m_line.product->unit().toLower() +
                              QStringLiteral(", like your other batches of it."));
            m_flip->setText(QStringLiteral("Add as a new medicine instead"));
        } else {
            m_notice->title()->setText(QStringLiteral("New medicine"));
            m_notice->setText(QStringLiteral("Added as a separate medicine."));
            m_flip->setText(LiteralText::onButton(QStringLiteral("Add as a batch of ") + product));
        }
        // The icon is looked up by its object name inside the notice; if it is absent the icon is
        // simply left as it is.
        if (auto* icon = m_notice->findChild<QLabel*>(QStringLiteral("noticeIcon")))
            icon->setPixmap(AppIcons::pixmap(m_linked ? Glyph::Inventory2 : Glyph::Add,
                                             AppTheme::text(AppTheme::brand), 26, 2.0));
    }
    // A linked line takes its name and maker from the product, so those fields are hidden.
    m_name->setVisible(!m_linked);
    m_maker->setVisible(!m_linked);
    setDateText(m_expiryButton, m_expiry);
    setDateText(m_mfgButton, m_mfg);
    m_mfgClear->setVisible(m_mfg.has_value());

    QStringList units = unitChoices();
    // A unit outside the standard list, e.g. one read off the invoice, is put first so it can stay
    // selected.
    if (!units.contains(m_unit))
        units.prepend(m_unit);
    QList<ChoiceField::Item> unitItems;
    for (const QString& unit : units)
        unitItems.append({unit, unit});
    // The items are reset only when the texts or the current value differ, so typing in other
    // fields leaves the box untouched.
    if (m_unitChoice->texts() != units || m_unitChoice->value().toString() != m_unit)
        m_unitChoice->setItems(unitItems, m_unit);
    m_unitChoice->setVisible(!m_linked);
    m_countedIn->setVisible(m_linked);
    // A linked line shows its stock unit as fixed text in place of the unit choice.
    m_countedInUnit->setText(line.stockUnit());
    const QString stockUnit = line.stockUnit();
    m_perPack->setVisible(piecesUnit(stockUnit));
    m_perPack->setLabel(stockUnit + QStringLiteral(" per pack"));

    // The standard rates are in basis points; the line's own rate is added. The set keeps them
    // sorted without duplicates, so 1000 lands between 500 and 1200 and 1800 is not listed twice.
    std::set<int> rates{0, 500, 1200, 1800, 2800};
    if (m_gstBp)
        rates.insert(*m_gstBp);
    QList<ChoiceField::Item> gstItems{{QStringLiteral("Medicine / shop default"), QVariant()}};
    for (int rate : rates)
        gstItems.append({InvoiceLineTexts::pct(rate / 100.0) + QLatin1Char('%'), rate});
    const QVariant gstNow = m_gstBp ? QVariant(*m_gstBp) : QVariant();
    // As with units, the GST items are rebuilt only when their count or the selected value
    // changes.
    if (m_gstChoice->box()->count() != gstItems.size() || m_gstChoice->value() != gstNow)
        m_gstChoice->setItems(gstItems, gstNow);

    m_summary->setText(InvoiceLineTexts::summary(line));
    m_problemLabel->setText(m_problem.value_or(QString()));
    m_problemLabel->setVisible(m_problem.has_value());
}

void InvoiceLineEditor::flipLinked() {
    // Lines without a product have no flip button and cannot be linked, so flipping does nothing
    // for them.
    if (!m_line.product)
        return;
    m_linked = !m_linked;
    refresh();
}

void InvoiceLineEditor::clearMfg() {
    m_mfg.reset();
    refresh();
}

void InvoiceLineEditor::chooseUnit(const QString& unit) {
    m_unit = unit;
    refresh();
}

void InvoiceLineEditor::chooseGst(std::optional<int> basisPoints) {
    m_gstBp = basisPoints;
    refresh();
}

bool InvoiceLineEditor::save() {
    // Quantity is always validated; the name only when it is visible. The name is validated first
    // so that its error shows even when quantity has already failed, which `valid &&
    // m_name->validate()` would skip.
    bool valid = m_qty->validate();
    if (!m_linked)
        valid = m_name->validate() && valid;
    const InvoiceDraftLine line = edited();
    const QStringList problems = line.problems();
    // Only the line's first problem is shown; refresh() puts it under the form. Returning false
    // leaves the sheet open.
    if (problems.isEmpty())
        m_problem.reset();
    else
        m_problem = problems.first();
    refresh();
    if (!valid || m_problem)
        return false;
    finish(line);
    return true;
}

QCoro::Task<> InvoiceLineEditor::pickExpiryDate() {
    // The guard catches the editor being deleted while the picker is awaited; after that, or when
    // the picker is dismissed, nothing changes.
    const QPointer<InvoiceLineEditor> self(this);
    std::optional<QDateTime> mfg;
    if (m_mfg)
        mfg = atMidnight(m_mfg);
    std::optional<QDateTime> expiry;
    if (m_expiry)
        expiry = atMidnight(m_expiry);
    const std::optional<QDateTime> picked =
        co_await pickExpiry(this, std::move(mfg), std::move(expiry), m_today);
    if (!self || !picked)
        co_return;
    setExpiry(picked->date());
}

void InvoiceLineEditor::setExpiry(QDate day) {
    m_expiry = day;
    // Picking a date clears the problem from the last save until the next save finds one again.
    m_problem.reset();
    refresh();
}

void InvoiceLineEditor::setMfg(QDate day) {
    m_mfg = day;
    m_problem.reset();
    refresh();
}

QCoro::Task<> InvoiceLineEditor::pickMfgDate() {
    const QPointer<InvoiceLineEditor> self(this);
    // The picker starts on the current manufacture date, or on today when none is set.
    const QDate initial = m_mfg.value_or(m_today);
    const std::optional<QDate> picked = co_await pickDate(this, initial, QDate(2000, 1, 1), QDate(2100, 1, 1),
                                                          QStringLiteral("Manufacture date"));
    if (!self || !picked)
        co_return;
    setMfg(*picked);
}

void InvoiceLineEditor::finish(const std::optional<InvoiceDraftLine>& line) {
    // Without a Navigator above the editor nothing is popped and the sheet stays open. The line
    // travels as a QVariant, hence the metatype declaration.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, line ? QVariant::fromValue(*line) : QVariant());
}

QCoro::Task<std::optional<InvoiceDraftLine>> InvoiceLineEditor::open(QWidget* context, InvoiceDraftLine line,
                                                                     QDate today) {
    // The editor is made without a parent and handed to the sheet; the awaited result is the line
    // that finish() popped with, or none.
    auto* editor = new InvoiceLineEditor(std::move(line), today);
    co_return co_await BottomSheet::open<InvoiceDraftLine>(context, editor, kSheetHeightPercent);
}
