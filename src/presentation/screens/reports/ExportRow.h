#pragma once

#include "services/ReportDoc.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class SecondaryButton;
class ShareSheet;

// The two export buttons under a report's figures: "Export PDF" and "Export CSV", 12 apart, the
// second going under the first (8 below) when the row is too narrow. Each hands the document the tab
// built to the share sheet (ReportExport::sharePdf / shareCsv); a failure is logged and, while the
// buttons are shown, told as "Could not export the report." for 4 seconds. While the PDF is being
// made (on a worker; a long report takes a second or two) its button reads "Making PDF…" and takes
// no tap.
//
// Object names for tests: "exportPdf", "exportCsv".
class ExportRow : public QWidget {
    Q_OBJECT
public:
    // `folder` empty: ReportExport::shareFolder(). The document is shared with the tab that made it
    // and freed off the UI thread.
    ExportRow(std::shared_ptr<const ReportDoc> doc, std::shared_ptr<ShareSheet> sheet, QString folder = {},
              QWidget* parent = nullptr);
    ~ExportRow() override;

    static inline const QString kFailure = QStringLiteral("Could not export the report.");
    static inline const QString kMakingPdf = QStringLiteral("Making PDF…");

    [[nodiscard]] const ReportDoc& doc() const { return *m_doc; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Kind { pdf, csv };
    QCoro::Task<> exportAs(Kind kind);
    [[nodiscard]] bool wraps(int width) const;
    void setPdfBusy(bool busy);
    void placeButtons();

    std::shared_ptr<const ReportDoc> m_doc;
    std::shared_ptr<ShareSheet> m_sheet;
    QString m_folder;
    SecondaryButton* m_pdf;
    SecondaryButton* m_csv;
};
