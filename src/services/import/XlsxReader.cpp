/*
 * Reads an .xlsx package into sheet tables in a fixed order. The package relationships lead to the
 * workbook part, whose sheet list decides which of the workbook's relationships are kept. The
 * shared strings and styles then fill the workbook data, and each worksheet part is read into
 * rows. One budget is drawn on by every step. Package faults surface as XlsxDamaged or
 * XlsxUnsupportedPacking and are turned into ImportFileException with a sentence for the user.
 */
#include "services/import/XlsxReader.h"

#include "services/import/ImportFileException.h"
#include "services/import/XlsxParts.h"
#include "services/import/XlsxWorksheetReader.h"

namespace {

// The sentences a workbook is refused with (a cap passed is SheetBudget::tooLargeSentence()).
constexpr QLatin1StringView notOpenedSentence("This Excel file could not be opened. It may be damaged.");
constexpr QLatin1StringView notReadSentence("This Excel file could not be read. It may be damaged.");
constexpr QLatin1StringView unsupportedPackingSentence(
    "This Excel file is packed in a way Quillora can't read. Open it in Excel and save it again, then "
    "import that.");
// Thrown only when the workbook part is absent and the package holds a content.xml.
constexpr QLatin1StringView openDocumentSentence(
    "OpenDocument (.ods) files are not supported. Save the file as Excel (.xlsx) or CSV and import that.");
constexpr QLatin1StringView notWorkbookSentence("This file is not an Excel workbook (.xlsx).");
constexpr QLatin1StringView noSheetsSentence("This workbook has no sheets.");

// relationshipId stays null when no prefixed id attribute is present; that sheet is then looked
// for by its position.
struct SheetEntry {
    QString name;
    QString relationshipId;
    bool visible = true;
};

struct Workbook {
    bool date1904 = false;
    QList<SheetEntry> sheets;
};

// What a sheet takes besides its texts: its entry, its table and its places in the tables of parts
// and relationships read.
constexpr qint64 bytesPerSheet = qint64(sizeof(SheetEntry) + sizeof(SheetTable)) + 64;

enum class PartKind { worksheet, sharedStrings, other };

// The byte cap a part of each kind may inflate to; any kind not named falls through to
// otherPartBytes.
qint64 capOf(const XlsxLimits& limits, PartKind kind) {
    switch (kind) {
    case PartKind::worksheet:
        return limits.worksheetBytes;
    case PartKind::sharedStrings:
        return limits.sharedStringsBytes;
    case PartKind::other:
        break;
    }
    return limits.otherPartBytes;
}

// A missing relationships part gives empty relationships, so callers fall back to their default
// paths rather than failing.
XlsxRelationships relationshipsAt(XlsxPackage& package, const QString& path, const QSet<QByteArray>& ids,
                                  const QStringList& typeSuffixes, SheetBudget& budget) {
    if (!package.hasFile(path))
        return {};
    XlsxPart part(package, path, capOf(package.limits(), PartKind::other));
    return XlsxParts::relationships(part, ids, typeSuffixes, budget);
}

// Only workbookPr and sheet start tags matter; end tags and text are ignored.
Workbook workbookOf(XlsxPart& part, SheetBudget& budget) {
    struct Reader final : XmlEvents {
        explicit Reader(SheetBudget& work)
            : budget(work) {}

        void startElement(std::string_view qualified, const XmlAttributes& attributes) override {
            const std::string_view name = xmlLocalName(qualified);
            if (name == "workbookPr") {
                // "1" or "true" in any case sets the 1904 system; any other value clears it.
                if (const char* flag = attributes.value("date1904")) {
                    const QString lower = QString::fromUtf8(flag).toLower();
                    workbook.date1904 = lower == u"1" || lower == u"true";
                }
            } else if (name == "sheet") {
                // More sheets than anyone chooses from is a file to split, not a list to offer.
                if (workbook.sheets.size() >= SheetLimits::maxSheets)
                    throw ImportFileException(SheetBudget::tooLargeSentence());
                // A sheet's path, table and name cost about what a few tags do.
                budget.takeSteps(SheetLimits::stepsPerSheet);
                SheetEntry sheet;
                bool named = false;
                bool stated = false;
                for (const auto& a : attributes) {
                    const std::string_view attributeName = a.name();
                    if (attributeName == "name") {
                        sheet.name = QString::fromUtf8(a.value().data(), qsizetype(a.value().size()));
                        named = true;
                    } else if (attributeName == "state") {
                        sheet.visible = a.value() == "visible";
                        stated = true;
                    } else if (sheet.relationshipId.isNull() && xmlLocalName(attributeName) == "id" &&
                               attributeName.find(':') != std::string_view::npos &&
                               attributeName.find(':') > 0) {
                        sheet.relationshipId =
                            QString::fromUtf8(a.value().data(), qsizetype(a.value().size()));
                    }
                }
                // An unnamed sheet is named by its 1-based place in the list, so the third becomes
                // "Sheet3".
                if (!named)
                    sheet.name = QStringLiteral("Sheet%1").arg(workbook.sheets.size() + 1);
                if (!stated)
                    sheet.visible = true;
                // The memory is taken before the append, so a cap passed throws before the list
                // grows.
                budget.takeTextMemory(sheet.name);
                budget.takeTextMemory(sheet.relationshipId);
                budget.takeMemory(bytesPerSheet);
                workbook.sheets.append(sheet);
            }
        }
        void endElement(std::string_view, bool) override {}
        void text(std::string_view) override {}

        SheetBudget& budget;
        Workbook workbook;
    } reader(budget);
    part.read(reader);
    return std::move(reader.workbook);
}

QList<SheetTable> readPackage(XlsxPackage& package, SheetBudget& budget) {
    const XlsxLimits& limits = package.limits();

    // The default path, used when the package relationships name no officeDocument.
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    const QString officeDocument = QStringLiteral("/officeDocument");
    const XlsxRelationships packageRels =
        relationshipsAt(package, QStringLiteral("_rels/.rels"), {}, {officeDocument}, budget);
    if (const XlsxRel* office = packageRels.firstOfType(officeDocument))
        workbookPath = XlsxParts::resolve(QString(), office->target);
    if (!package.hasFile(workbookPath)) {
        if (package.hasFile(QStringLiteral("content.xml")))
            throw ImportFileException(openDocumentSentence);
        throw ImportFileException(notWorkbookSentence);
    }

    // The sheet list first: of the workbook's relationships only those its sheets name are kept.
    Workbook workbook;
    {
        XlsxPart part(package, workbookPath, capOf(limits, PartKind::other));
        workbook = workbookOf(part, budget);
    }
    // Ids are kept as UTF-8 bytes, the form relationships() matches against.
    QSet<QByteArray> sheetIds;
    for (const SheetEntry& sheet : workbook.sheets) {
        if (!sheet.relationshipId.isNull())
            sheetIds.insert(sheet.relationshipId.toUtf8());
    }

    // For "xl/workbook.xml" this gives folder "xl" and fileName "workbook.xml", so the
    // relationships are looked for under the folder's "_rels/workbook.xml.rels".
    const qsizetype slash = workbookPath.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : workbookPath.left(slash);
    const QString fileName = workbookPath.mid(slash + 1);
    const QString sharedStrings = QStringLiteral("/sharedStrings");
    const QString styles = QStringLiteral("/styles");
    const XlsxRelationships rels = relationshipsAt(
        package, XlsxParts::join(folder, QStringLiteral("_rels/") + fileName + QStringLiteral(".rels")),
        sheetIds, {sharedStrings, styles}, budget);
    // The target of the first relationship of that type, resolved against the workbook folder, or
    // else the default name inside that folder.
    const auto partOfType = [&](const QString& typeSuffix, const QString& defaultName) {
        if (const XlsxRel* rel = rels.firstOfType(typeSuffix))
            return XlsxParts::resolve(folder, rel->target);
        return XlsxParts::join(folder, defaultName);
    };

    XlsxWorkbookData data;
    // A missing shared strings or styles part leaves that data empty; it is not an error.
    if (const QString path = partOfType(sharedStrings, QStringLiteral("sharedStrings.xml"));
        package.hasFile(path)) {
        XlsxPart part(package, path, capOf(limits, PartKind::sharedStrings));
        data.sharedStrings = XlsxParts::sharedStrings(part, limits, budget);
    }
    if (const QString path = partOfType(styles, QStringLiteral("styles.xml")); package.hasFile(path)) {
        XlsxPart part(package, path, capOf(limits, PartKind::other));
        data.dateKinds = XlsxParts::styles(part, budget);
    }
    data.date1904 = workbook.date1904;

    QList<SheetTable> visible;
    QList<SheetTable> hidden;
    // Each part is read once, however many sheets name it, and each relationship resolved once.
    QHash<QString, QList<SheetRow>> rowsOfPart;
    QHash<QString, QString> pathOfRelationship;
    for (qsizetype p = 0; p < workbook.sheets.size(); ++p) {
        const SheetEntry& sheet = workbook.sheets.at(p);
        QString path;
        // Two cases fall back to "worksheets/sheetN.xml", where N counts every entry, skipped ones
        // included: a sheet without an id, and one whose id the relationships do not hold.
        if (const auto rel = rels.byId.constFind(sheet.relationshipId);
            !sheet.relationshipId.isNull() && rel != rels.byId.cend()) {
            // Chart, dialog and macro sheets are left out.
            if (!rel->type.endsWith(u"/worksheet"))
                continue;
            // A worksheet outside the file is one this file does not hold.
            if (rel->external)
                throw XlsxDamaged{};
            // Each id is resolved once, and later sheets with the same id reuse the path.
            auto known = pathOfRelationship.constFind(sheet.relationshipId);
            if (known == pathOfRelationship.cend())
                known =
                    pathOfRelationship.insert(sheet.relationshipId, XlsxParts::resolve(folder, rel->target));
            path = *known;
        } else {
            path = XlsxParts::join(folder, QStringLiteral("worksheets/sheet%1.xml").arg(p + 1));
        }
        SheetTable table{sheet.name, {}};
        // Paths that differ in case only name one part.
        const QString part = XlsxArchive::comparedName(path);
        // A part read already gives this sheet the same rows, with no second parse or second
        // charge to the budget.
        if (const auto read = rowsOfPart.constFind(part); read != rowsOfPart.cend()) {
            table.rows = *read;
        } else {
            // A sheet whose part is missing is not an empty sheet: the file lacks what it names.
            if (!package.hasFile(path))
                throw XlsxDamaged{};
            XlsxPart worksheet(package, path, capOf(limits, PartKind::worksheet));
            // Shared strings first named by these cells are made and charged to the budget inside
            // this read.
            table.rows = XlsxWorksheetReader::rows(worksheet, data, limits, budget);
            rowsOfPart.insert(part, table.rows);
        }
        (sheet.visible ? visible : hidden).append(std::move(table));
    }
    if (!visible.isEmpty())
        return visible;
    if (!hidden.isEmpty())
        return hidden;
    // Also reached when every sheet was a chart, dialog or macro sheet.
    throw ImportFileException(noSheetsSentence);
}

// Opens the package on `source` (bytes or a device) and reads it.
template <class Source>
QList<SheetTable> readFrom(Source& source, const XlsxLimits& limits, SheetBudget& budget) {
    // Opening sits in its own try, so a package that cannot be opened gets a different sentence
    // from one that opens but cannot be read.
    std::optional<XlsxPackage> package;
    try {
        package.emplace(source, limits, &budget);
    } catch (const XlsxDamaged&) {
        throw ImportFileException(notOpenedSentence);
    }
    // Only the two package faults are caught here; ImportFileException, WorkStopped and any other
    // exception pass through unchanged.
    try {
        return readPackage(*package, budget);
    } catch (const XlsxDamaged&) {
        throw ImportFileException(notReadSentence);
    } catch (const XlsxUnsupportedPacking&) {
        throw ImportFileException(unsupportedPackingSentence);
    }
}

} // namespace

// Both public reads go through the same template, so bytes and devices are read by one path.
QList<SheetTable> XlsxReader::read(const QByteArray& bytes, const XlsxLimits& limits, SheetBudget& budget) {
    return readFrom(bytes, limits, budget);
}

QList<SheetTable> XlsxReader::read(QIODevice& device, const XlsxLimits& limits, SheetBudget& budget) {
    return readFrom(device, limits, budget);
}
