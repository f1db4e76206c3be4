#pragma once

#include <QString>
#include <QStringList>

// One entry of a file dialog's type list, in the terms every platform's dialog understands: a label,
// MIME types, Apple uniform types and plain extensions (without the dot).
struct FileTypeGroup {
    QString label;
    QStringList mimeTypes;
    QStringList uniformTypes;
    QStringList extensions;

    // "Label (*.ext1 *.ext2)", the name filter of a Qt file dialog.
    [[nodiscard]] QString nameFilter() const;

    // "PDF files (*.pdf)".
    [[nodiscard]] static FileTypeGroup pdf();
};
