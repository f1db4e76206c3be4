#pragma once

#include <QByteArray>

class QIODevice;

#include <functional>
#include <span>

// Every kind of file near the spreadsheet reader's caps, made on demand: the crafted files that once
// kept the reader busy or took its memory, files at the size, row and column caps, and ordinary lists
// (the widest product list within the caps, stock lists at the size cap). The limits benchmark reads
// each in a child process; the wizard's benchmark picks each in the import wizard.
struct LimitCase {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> make;
    // Instead of reading: inflate the worksheets and walk their XML events as far as a read's steps
    // allow, the floor of any read.
    bool scanOnly = false;
};

using PartWriter = std::function<void(QIODevice&)>;

// Writes `piece` `times` times in blocks of about a mebibyte, so no part lies whole in memory.
void repeat(QIODevice& out, const QByteArray& piece, qint64 times);

// A workbook of `sheets` sheets whose worksheet parts `writeSheet` writes: one part that every sheet
// names, or a part of its own for each sheet; `writeStrings`, when given, writes the shared strings.
[[nodiscard]] QByteArray workbookOf(int sheets, bool onePart, const PartWriter& writeSheet,
                                    const PartWriter& writeStrings = {});

[[nodiscard]] std::span<const LimitCase> limitCases();
// Files whose kept cells and texts cost more memory than they hold (SpreadsheetKeptTextFiles.cpp).
[[nodiscard]] std::span<const LimitCase> keptTextCases();
// Archives of directory shapes no ZIP library writes (SpreadsheetArchiveFiles.cpp).
[[nodiscard]] std::span<const LimitCase> archiveLimitCases();
