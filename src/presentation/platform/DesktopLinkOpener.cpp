/*
 * Hands the URL to QDesktopServices and completes at once with whether it was accepted.
 */
#include "presentation/platform/DesktopLinkOpener.h"

#include <QDesktopServices>

QCoro::Task<bool> DesktopLinkOpener::openLink(QUrl url) {
    co_return QDesktopServices::openUrl(url);
}
