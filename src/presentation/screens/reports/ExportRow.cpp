/*
 * Lays out two export buttons by hand, side by side or stacked, and reports a height that depends
 * on the width so layouts can wrap it. Each button spawns exportAs, which hands a copy of the
 * shared document to ReportExport. For PDF, the button stays in its busy state until the share
 * finishes.
 */
#include "presentation/screens/reports/ExportRow.h"

#include "core/BackgroundPool.h"
#include "core/Spawn.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/SecondaryButton.h"
#include "services/ReportExport.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {
constexpr int kExportButtonGap = 12;
constexpr int kExportLineGap = 8;
} // namespace

// Both buttons are children created in the initializer list, so they exist before the constructor
// body names them. The fixed vertical policy with height-for-width makes the parent layout ask
// heightForWidth.
ExportRow::ExportRow(std::shared_ptr<const ReportDoc> doc, std::shared_ptr<ShareSheet> sheet, QString folder,
                     QWidget* parent)
    : QWidget(parent)
    , m_doc(std::move(doc))
    , m_sheet(std::move(sheet))
    , m_folder(std::move(folder))
    , m_pdf(new SecondaryButton(
          QStringLiteral("Export PDF"), [this] { spawn(this, exportAs(Kind::pdf)); }, Glyph::Description,
          false, this))
    , m_csv(new SecondaryButton(
          QStringLiteral("Export CSV"), [this] { spawn(this, exportAs(Kind::csv)); }, Glyph::TableChart,
          false, this)) {
    m_pdf->setObjectName(QStringLiteral("exportPdf"));
    m_csv->setObjectName(QStringLiteral("exportCsv"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ExportRow::~ExportRow() {
    releaseInBackground(std::move(m_doc));
}

// Clearing the press handler is what makes the button ignore taps while busy. The label change
// alters the button's size hint, so geometry is updated and the buttons are placed again.
void ExportRow::setPdfBusy(bool busy) {
    m_pdf->setLabel(busy ? kMakingPdf : QStringLiteral("Export PDF"));
    if (busy)
        m_pdf->setOnPressed({});
    else
        m_pdf->setOnPressed([this] { spawn(this, exportAs(Kind::pdf)); });
    updateGeometry();
    placeButtons();
}

QCoro::Task<> ExportRow::exportAs(Kind kind) {
    QPointer<ExportRow> self(this);
    // The document, sheet and folder are copied into the coroutine before any await, so the share
    // does not read members after the widget may be gone.
    ReportDoc doc = *m_doc;
    std::shared_ptr<ShareSheet> sheet = m_sheet;
    QString folder = m_folder;
    if (kind == Kind::pdf)
        setPdfBusy(true);
    try {
        if (kind == Kind::pdf) {
            QCoro::Task<> sharing =
                ReportExport::sharePdf(std::move(doc), std::move(sheet), std::move(folder));
            co_await std::move(sharing);
        } else {
            QCoro::Task<> sharing =
                ReportExport::shareCsv(std::move(doc), std::move(sheet), std::move(folder));
            co_await std::move(sharing);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Reports] export failed:" << error.what();
        if (!self)
            co_return;
        if (MessageBars* bars = MessageBars::of(self))
            bars->show(kFailure, MessageBars::kDefaultDuration);
    }
    // The busy state is cleared only while the widget still exists.
    if (self && kind == Kind::pdf)
        setPdfBusy(false);
}

// For example, buttons 120 and 110 wide need 242 with the gap, so at width 200 the CSV button
// wraps below.
bool ExportRow::wraps(int width) const {
    return m_pdf->sizeHint().width() + kExportButtonGap + m_csv->sizeHint().width() > width;
}

QSize ExportRow::sizeHint() const {
    return {m_pdf->sizeHint().width() + kExportButtonGap + m_csv->sizeHint().width(),
            std::max(m_pdf->sizeHint().height(), m_csv->sizeHint().height())};
}

QSize ExportRow::minimumSizeHint() const {
    // Width 0 always wraps, so the minimum height is the stacked one.
    return {std::max(m_pdf->sizeHint().width(), m_csv->sizeHint().width()), heightForWidth(0)};
}

int ExportRow::heightForWidth(int width) const {
    const int pdfHeight = m_pdf->sizeHint().height();
    const int csvHeight = m_csv->sizeHint().height();
    return wraps(width) ? pdfHeight + kExportLineGap + csvHeight : std::max(pdfHeight, csvHeight);
}

void ExportRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void ExportRow::placeButtons() {
    const QSize pdf = m_pdf->sizeHint();
    const QSize csv = m_csv->sizeHint();
    // The PDF button is narrowed to the row width when the row is narrower than its hint. When
    // wrapped, the CSV button starts 8 below it at the left edge.
    m_pdf->setGeometry(0, 0, std::min(pdf.width(), width()), pdf.height());
    if (wraps(width()))
        m_csv->setGeometry(0, pdf.height() + kExportLineGap, std::min(csv.width(), width()), csv.height());
    else
        m_csv->setGeometry(pdf.width() + kExportButtonGap, 0, csv.width(), csv.height());
}
