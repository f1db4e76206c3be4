#include "services/invoice/InvoiceFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace {

// Registers the face and takes it back from the font database by family and weight, checking that
// the face the database hands out is this very file: another face of the same family (installed on
// the system or registered by the UI) must never stand in for it.
struct Face {
    QRawFont raw;
    QFont font;
};

Face faceFrom(const QByteArray& data, const QString& assetPath, QFont::Weight weight) {
    const QRawFont direct(data, 12, QFont::PreferNoHinting);
    if (!direct.isValid())
        throw AssetError(QStringLiteral("%1 is not a TrueType font.").arg(assetPath).toStdString());
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        throw AssetError(QStringLiteral("%1 could not be registered.").arg(assetPath).toStdString());
    QFont font(families.first());
    font.setWeight(weight);
    font.setStyle(QFont::StyleNormal);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Glyph runs of a font that came through the database are embedded in PDFs as font subsets;
    // a raw font made straight from the bytes would be drawn as outlines.
    QRawFont face = QRawFont::fromFont(font);
    if (!face.isValid() || face.fontTable("head") != direct.fontTable("head"))
        throw AssetError(QStringLiteral("%1 is shadowed by another font of the family %2.")
                             .arg(assetPath, families.first())
                             .toStdString());
    return {face, font};
}

} // namespace

InvoiceFontCache::InvoiceFontCache(AssetReader reader)
    : m_reader(std::move(reader)) {}

QCoro::Task<InvoiceFonts> InvoiceFontCache::load() {
    if (m_cached)
        co_return *m_cached;
    InvoiceFonts fonts;
    const Face regular =
        faceFrom(m_reader(InvoiceFonts::regularAsset), InvoiceFonts::regularAsset, QFont::Normal);
    const Face bold = faceFrom(m_reader(InvoiceFonts::boldAsset), InvoiceFonts::boldAsset, QFont::Bold);
    fonts.regular = regular.raw;
    fonts.regularFont = regular.font;
    fonts.bold = bold.raw;
    fonts.boldFont = bold.font;
    m_cached = fonts;
    co_return fonts;
}

InvoiceFontCache& InvoiceFontCache::instance() {
    static InvoiceFontCache cache(&InvoiceFontCache::readBundledAsset);
    return cache;
}

QByteArray InvoiceFontCache::readBundledAsset(const QString& assetPath) {
    QFile file(QStringLiteral(":/") + assetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AssetError(
            QStringLiteral("Unable to load asset: %1 (%2)").arg(assetPath, file.errorString()).toStdString());
    return file.readAll();
}

PdfFontPair InvoiceFonts::pairForThisThread() const {
    return {QRawFont::fromFont(regularFont), QRawFont::fromFont(boldFont)};
}

QCoro::Task<InvoiceFonts> InvoiceFonts::load() {
    co_return co_await InvoiceFontCache::instance().load();
}
