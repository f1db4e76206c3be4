/*
 * Prints a PDF by opening it in the system's viewer through the injected link opener.
 */
#include "presentation/platform/DesktopPdfPrinter.h"

#include "presentation/platform/LinkOpener.h"

#include <QFileInfo>
#include <QUrl>

DesktopPdfPrinter::DesktopPdfPrinter(std::shared_ptr<LinkOpener> opener)
    : m_opener(std::move(opener)) {}

QCoro::Task<bool> DesktopPdfPrinter::printPdf(QWidget*, QString pdfFile) {
    const QFileInfo info(pdfFile);
    // A missing path or a folder reports false without asking the opener.
    if (!info.isFile())
        co_return false;
    co_return co_await m_opener->openLink(QUrl::fromLocalFile(info.absoluteFilePath()));
}
