#pragma once

#include "presentation/platform/FileTypeGroup.h"

// The one type group of the file dialogs that pick supplier bills: photos and PDFs.
[[nodiscard]] inline FileTypeGroup invoiceFileTypes() {
    return {QStringLiteral("Invoice photo or PDF"),
            {QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
             QStringLiteral("application/pdf")},
            {QStringLiteral("public.jpeg"), QStringLiteral("public.png"),
             QStringLiteral("org.webmproject.webp"), QStringLiteral("com.adobe.pdf")},
            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
             QStringLiteral("pdf")}};
}
