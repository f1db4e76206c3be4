#pragma once

#include "services/pdf/PdfStyle.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// A font file that could not be read or used.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two TrueType faces every PDF of the program is set in: `regular` as the base font and `bold`
// as the bold font. A raw font belongs to the thread that made it; a document made on a worker
// takes `pairForThisThread()` there.
struct InvoiceFonts {
    static inline const QString regularAsset = QStringLiteral("assets/fonts/pdf/GoogleSansFlex-Regular.ttf");
    static inline const QString boldAsset = QStringLiteral("assets/fonts/pdf/GoogleSansFlex-Bold.ttf");

    QRawFont regular;
    QRawFont bold;
    // The fonts the faces were taken from, through the font database, which serves any thread.
    QFont regularFont;
    QFont boldFont;

    [[nodiscard]] PdfFontPair pair() const { return {regular, bold}; }
    // The same two faces made for the calling thread.
    [[nodiscard]] PdfFontPair pairForThisThread() const;

    // The process-wide fonts from the app's asset bundle, read on first use and kept; a failed load
    // throws AssetError and keeps nothing, so the next call tries again.
    [[nodiscard]] static QCoro::Task<InvoiceFonts> load();
};

// Reads an asset's bytes by its asset path; throws AssetError when it cannot.
using AssetReader = std::function<QByteArray(const QString& assetPath)>;

// Loads the two faces once and keeps them. Made with the asset bundle's reader for the process
// (instance()), or with another reader in tests.
class InvoiceFontCache {
public:
    explicit InvoiceFontCache(AssetReader reader);

    // The cached fonts, or both files read one after the other (regular first) and cached after
    // both loaded. Calls that start before a load finished read the files themselves.
    [[nodiscard]] QCoro::Task<InvoiceFonts> load();
    [[nodiscard]] bool isCached() const { return m_cached.has_value(); }

    [[nodiscard]] static InvoiceFontCache& instance();
    // Reads ":/" + the asset path from the resources built into the program.
    [[nodiscard]] static QByteArray readBundledAsset(const QString& assetPath);

private:
    AssetReader m_reader;
    std::optional<InvoiceFonts> m_cached;
};
