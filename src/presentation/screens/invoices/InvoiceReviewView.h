#pragma once

#include "data/models/Party.h"
#include "domain/InvoiceDraft.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class CardSurface;
class LabeledField;
class LineCardDelegate;
class PlainLabel;
class QListView;
class QPushButton;
class QScrollArea;
class ReviewLinesModel;
class ScanNotice;
class SecondaryButton;

// The review of a supplier invoice: the header card with the bill's supplier, number, date and
// counts; the purchase card that chooses the supplier and holds the supplier's invoice number and
// date; the bill's notes; one card per line; and for a bill typed in, "Add item". All in one scrolling
// column. The view holds no state of its own beyond its widgets: the screen tells it what to show
// (display) and which lines changed (model), and it reports the user's actions.
class InvoiceReviewView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> chooseSupplier;
        std::function<void()> clearSupplier;
        std::function<void()> pickInvoiceDate;
        std::function<void()> addItem;
        std::function<void(int row)> edit;
        std::function<void(int row)> remove;
        std::function<void(const QString&)> invoiceNoEdited;
    };

    // Everything of the review but its lines.
    struct Display {
        bool manual = false;
        InvoiceDraft header; // its lines are not read
        int lineCount = 0;
        int newMedicines = 0;
        int toFix = 0;
        bool showPurchaseCard = false;
        std::optional<Party> supplier;
        QString invoiceNo;
        std::optional<QDate> invoiceDate;
        bool editable = true; // false while saving
    };

    explicit InvoiceReviewView(Actions actions, QWidget* parent = nullptr);

    void display(const Display& shown);
    // Lays the list out again after its rows changed (its height follows its cards).
    void refitLines();

    [[nodiscard]] ReviewLinesModel& model() const { return *m_model; }
    [[nodiscard]] QListView* list() const { return m_list; }
    [[nodiscard]] LineCardDelegate* delegate() const { return m_delegate; }
    [[nodiscard]] QScrollArea* scroller() const { return m_scroll; }
    [[nodiscard]] PlainLabel* heading() const { return m_heading; }
    [[nodiscard]] PlainLabel* counts() const { return m_counts; }
    [[nodiscard]] CardSurface* purchaseCard() const { return m_purchase; }
    [[nodiscard]] PlainLabel* supplierName() const { return m_supplierName; }
    [[nodiscard]] QPushButton* chooseButton() const { return m_choose; }
    [[nodiscard]] LabeledField* invoiceNoField() const { return m_invoiceNo; }
    [[nodiscard]] QPushButton* invoiceDateButton() const { return m_dateButton; }
    [[nodiscard]] PlainLabel* emptyText() const { return m_empty; }
    [[nodiscard]] SecondaryButton* addItemButton() const { return m_addItem; }
    [[nodiscard]] ScanNotice* notesNotice() const { return m_notes; }

private:
    QWidget* buildHeader();
    QWidget* buildPurchaseCard();

    Actions m_actions;
    ReviewLinesModel* m_model;
    LineCardDelegate* m_delegate;
    QScrollArea* m_scroll;
    PlainLabel* m_heading;
    PlainLabel* m_gstin;
    PlainLabel* m_invoiceLine;
    PlainLabel* m_counts;
    PlainLabel* m_hint;
    CardSurface* m_purchase;
    QWidget* m_withoutSupplier;
    QWidget* m_withSupplier;
    QPushButton* m_choose;
    PlainLabel* m_supplierName;
    QPushButton* m_change;
    QWidget* m_clear;
    LabeledField* m_invoiceNo;
    QPushButton* m_dateButton;
    ScanNotice* m_notes;
    QListView* m_list;
    PlainLabel* m_empty;
    SecondaryButton* m_addItem;
};
