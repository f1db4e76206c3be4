#pragma once

#include <QPixmap>
#include <QString>

// Pictures from the app's resources (and other files), decoded by the one reader the file's suffix
// names. Without a format Qt asks every installed image plugin whether it can read the file, loading
// each plugin and the libraries behind it: tens of milliseconds at start-up for one small PNG.
class AssetPicture {
public:
    // A null pixmap when the file is missing, has no suffix or does not decode as its suffix says.
    [[nodiscard]] static QPixmap load(const QString& path);
};
