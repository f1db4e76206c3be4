#include "SpreadsheetLimitFiles.h"

#include <QIODevice>
#include <QString>

// Files whose kept cells cost more memory than what they hold: texts of many-byte characters in
// every cell, one place in a row given again and again, and quoted delimited fields.
namespace {

// A workbook of one sheet whose rows `writeRows` writes into sheetData.
QByteArray oneSheetOfRows(const PartWriter& writeRows) {
    return workbookOf(1, true, [&](QIODevice& out) {
        out.write("<worksheet><sheetData>");
        writeRows(out);
        out.write("</sheetData></worksheet>");
    });
}

// 100,000 rows of `columns` cells without a type, each holding a text of 12 characters: Devanagari
// letters of three bytes each (a Hindi medicine name), or ASCII letters.
QByteArray textList(int columns, bool threeByte) {
    return oneSheetOfRows([=](QIODevice& out) {
        QByteArray row = "<row>";
        for (int c = 0; c < columns; ++c) {
            QString text;
            for (int k = 0; k < 12; ++k)
                text +=
                    threeByte ? QChar(char16_t(0x0915 + (c + k) % 30)) : QChar(char16_t(u'a' + (c + k) % 26));
            row += "<c><v>" + text.toUtf8() + "</v></c>";
        }
        row += "</row>";
        for (int r = 0; r < 100'000; ++r)
            out.write(row);
    });
}

// 100,000 lines of 49 fields "a", each quoted or not.
QByteArray linesOfA(bool quoted) {
    const QByteArray field = quoted ? "\"a\"" : "a";
    QByteArray line = field;
    for (int c = 1; c < 49; ++c)
        line += ',' + field;
    return (line + '\n').repeated(100'000);
}

} // namespace

std::span<const LimitCase> keptTextCases() {
    static const LimitCase cases[] = {
        {"xlsx_100k_rows_42_texts_of_12_three_byte_characters", "hindi42.xlsx",
         [] {
             return textList(42, true);
         }},
        {"xlsx_100k_rows_45_texts_of_12_three_byte_characters", "hindi45.xlsx",
         [] {
             return textList(45, true);
         }},
        {"xlsx_100k_rows_48_texts_of_12_ASCII_characters", "ascii48.xlsx",
         [] {
             return textList(48, false);
         }},
        {"xlsx_a_row_of_B1_then_4.85M_cells_at_A1", "repeated.xlsx",
         [] {
             return oneSheetOfRows([](QIODevice& out) {
                 out.write(R"(<row r="1"><c r="B1"><v>2</v></c>)");
                 repeat(out, R"(<c r="A1"><v>1</v></c>)", 4'850'000);
                 out.write("</row>");
             });
         }},
        {"csv_100k_lines_of_49_quoted_fields", "quoted49.csv",
         [] {
             return linesOfA(true);
         }},
        {"csv_100k_lines_of_49_unquoted_fields", "unquoted49.csv",
         [] {
             return linesOfA(false);
         }},
    };
    return cases;
}
