/*
 * Declares the link opener that passes URLs straight to QDesktopServices.
 */
#pragma once

#include "presentation/platform/LinkOpener.h"

// LinkOpener over QDesktopServices.
class DesktopLinkOpener : public LinkOpener {
public:
    QCoro::Task<bool> openLink(QUrl url) override;
};
