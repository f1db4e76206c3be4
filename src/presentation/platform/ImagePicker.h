#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// What the caller wants of a picked picture. Platforms that resize in the picker honour it; on the
// desktop the file is handed over as it is and the upload scales it down.
struct ImagePickRequest {
    int maxWidth = 512;
    int maxHeight = 512;
    int quality = 85;
};

// The platform's picture picker over the picture library. Completes with the picked file's path, or
// nothing when the user cancels; throws std::exception when the picker cannot be shown.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* context, ImagePickRequest request) = 0;
};
