#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/ReturnNoteItem.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One GST rate of a note's tax summary: all tax kinds of that rate added together.
struct ReturnNoteTaxRow {
    qint64 rateBp = 0;
    qint64 taxPaise = 0; // CGST + SGST + IGST
    qint64 taxablePaise = 0;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<ReturnNoteTaxRow> fromJson(const Json& json);
};

// A credit note (a customer's sale return) or a debit note (a return to a supplier).
struct ReturnNote {
    bool isCredit = false; // kind "credit_note"; false for a debit note
    QString noteNo;
    QDateTime returnDate;              // now when the server sent none or an unreadable date
    std::optional<QString> originalNo; // the bill's (credit) or supplier invoice's (debit) number
    std::optional<QDateTime> billDate;
    std::optional<QString> partyName;
    std::optional<QString> partyGstin;
    std::optional<QString> placeOfSupply; // a GST state code
    std::optional<QString> refundMode;
    std::optional<QString> reason;
    bool isInterState = false;
    QMap<QString, QString> seller; // the shop's details for the note, by JSON key
    qint64 taxablePaise = 0;
    qint64 cgstPaise = 0;
    qint64 sgstPaise = 0;
    qint64 igstPaise = 0;
    qint64 roundOffPaise = 0;
    qint64 totalPaise = 0;
    QList<ReturnNoteItem> items;
    QList<ReturnNoteTaxRow> taxRows;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<ReturnNote> fromJson(const Json& json, const Clock& clock);
};
