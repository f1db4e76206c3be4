#pragma once

#include "domain/InvoiceDraftLine.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QMetaType>
#include <QWidget>

#include <optional>

class ChoiceField;
class LabeledField;
class PlainLabel;
class QPushButton;
class ScanNotice;

Q_DECLARE_METATYPE(InvoiceDraftLine)

// The form that corrects one line of a supplier invoice under review, or types in a new one. It
// works on a copy: the line handed in is never changed, and "Save" closes the sheet's route with the
// edited line once the form's fields and the line's own problems allow it. A line matched to a product
// in stock is saved as a new batch of it ("linked") or, after "Add as a new medicine instead", as a
// new medicine. Every change redraws the summary of what the line adds to stock.
//
//     const std::optional<InvoiceDraftLine> edited = co_await InvoiceLineEditor::open(this, line, today);
class InvoiceLineEditor : public QWidget {
    Q_OBJECT
public:
    static const QStringList& unitChoices();
    static constexpr int kSheetHeightPercent = 100;

    // `today` seeds the date pickers.
    InvoiceLineEditor(InvoiceDraftLine line, QDate today, QWidget* parent = nullptr);

    // Opens the editor in a sheet over `context`; the saved line, or none when closed otherwise.
    static QCoro::Task<std::optional<InvoiceDraftLine>> open(QWidget* context, InvoiceDraftLine line,
                                                             QDate today);

    // The line as the form now stands.
    [[nodiscard]] InvoiceDraftLine edited() const;
    [[nodiscard]] bool isLinked() const { return m_linked; }
    [[nodiscard]] const std::optional<QString>& problem() const { return m_problem; }
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] QStringList gstChoices() const;
    [[nodiscard]] QStringList unitChoicesShown() const;

    [[nodiscard]] ScanNotice* notice() const { return m_notice; }
    [[nodiscard]] QPushButton* flipButton() const { return m_flip; }
    [[nodiscard]] LabeledField* field(const QString& objectName) const;
    [[nodiscard]] ChoiceField* unitChoice() const { return m_unitChoice; }
    [[nodiscard]] ChoiceField* gstChoice() const { return m_gstChoice; }
    [[nodiscard]] QWidget* countedIn() const { return m_countedIn; }
    [[nodiscard]] QPushButton* expiryButton() const { return m_expiryButton; }
    [[nodiscard]] QPushButton* mfgButton() const { return m_mfgButton; }
    [[nodiscard]] QWidget* mfgClear() const { return m_mfgClear; }
    [[nodiscard]] QPushButton* saveButton() const { return m_save; }

    // The steps behind the controls; public for tests.
    void flipLinked();
    void clearMfg();
    void chooseUnit(const QString& unit);
    void chooseGst(std::optional<int> basisPoints);
    // A picked date: sets it and clears the problem shown.
    void setExpiry(QDate day);
    void setMfg(QDate day);
    // Validates and closes with the edited line when nothing blocks it; answers whether it closed.
    bool save();
    QCoro::Task<> pickExpiryDate();
    QCoro::Task<> pickMfgDate();

    [[nodiscard]] static qint64 wholeNumber(const QString& text);
    [[nodiscard]] static double realNumber(const QString& text);

private:
    void refresh();
    void finish(const std::optional<InvoiceDraftLine>& line);

    const InvoiceDraftLine m_line;
    const QDate m_today;
    std::optional<QDate> m_expiry;
    std::optional<QDate> m_mfg;
    QString m_unit;
    std::optional<int> m_gstBp;
    bool m_linked = false;
    std::optional<QString> m_problem;

    ScanNotice* m_notice = nullptr;
    QPushButton* m_flip = nullptr;
    LabeledField* m_name;
    LabeledField* m_maker;
    LabeledField* m_batch;
    LabeledField* m_qty;
    LabeledField* m_free;
    LabeledField* m_perPack;
    LabeledField* m_mrp;
    LabeledField* m_rate;
    LabeledField* m_discount;
    LabeledField* m_hsn;
    QPushButton* m_expiryButton;
    QPushButton* m_mfgButton;
    QWidget* m_mfgClear;
    ChoiceField* m_unitChoice;
    QWidget* m_countedIn;
    PlainLabel* m_countedInUnit;
    ChoiceField* m_gstChoice;
    PlainLabel* m_summary;
    PlainLabel* m_problemLabel;
    QPushButton* m_save;
};
