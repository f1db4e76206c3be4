#include "presentation/platform/SavedToText.h"

#include <QDir>
#include <QFileInfo>

// Builds the save message: /home/a/bill.pdf gives "Saved to bill.pdf in /home/a", with backslashes
// as separators on Windows.
QString savedToText(const QString& path) {
    const QFileInfo file(path);
    return QStringLiteral("Saved to %1 in %2")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}
