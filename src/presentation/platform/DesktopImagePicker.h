#pragma once

#include "presentation/platform/ImagePicker.h"

// ImagePicker over an open-file dialog that starts in the user's pictures folder.
class DesktopImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(QWidget* context, ImagePickRequest request) override;
};
