#include "services/import/XlsxReader.h"

#include "services/import/ImportFileException.h"
#include "services/import/XlsxParts.h"

namespace {

using Token = QXmlStreamReader::TokenType;

struct SheetEntry {
    QString name;
    QString relationshipId;
    bool visible = true;
};

struct Workbook {
    bool date1904 = false;
    QList<SheetEntry> sheets;
};

enum class PartKind { worksheet, sharedStrings, other };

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

XlsxRelationships relationshipsAt(XlsxPackage& package, const QString& path) {
    if (!package.hasFile(path))
        return {};
    XlsxPart part(package, path, capOf(package.limits(), PartKind::other));
    return XlsxParts::relationships(part);
}

Workbook workbookOf(XlsxPart& part) {
    Workbook workbook;
    for (Token token = part.next(); token != Token::EndDocument; token = part.next()) {
        if (token != Token::StartElement)
            continue;
        const QStringView name = part.localName();
        if (name == u"workbookPr") {
            for (const QXmlStreamAttribute& a : part.xml().attributes()) {
                if (a.qualifiedName() == u"date1904") {
                    const QString flag = a.value().toString().toLower();
                    workbook.date1904 = flag == u"1" || flag == u"true";
                }
            }
        } else if (name == u"sheet") {
            SheetEntry sheet;
            bool named = false;
            bool stated = false;
            for (const QXmlStreamAttribute& a : part.xml().attributes()) {
                const QStringView attributeName = a.qualifiedName();
                if (attributeName == u"name") {
                    sheet.name = a.value().toString();
                    named = true;
                } else if (attributeName == u"state") {
                    sheet.visible = a.value() == u"visible";
                    stated = true;
                } else if (sheet.relationshipId.isNull() && xmlLocalName(attributeName) == u"id" &&
                           attributeName.indexOf(u':') > 0) {
                    sheet.relationshipId = a.value().toString();
                }
            }
            if (!named)
                sheet.name = QStringLiteral("Sheet%1").arg(workbook.sheets.size() + 1);
            if (!stated)
                sheet.visible = true;
            workbook.sheets.append(sheet);
        }
    }
    return workbook;
}

QList<SheetTable> readPackage(XlsxPackage& package, SheetBudget& budget) {
    const XlsxLimits& limits = package.limits();

    QString workbookPath = QStringLiteral("xl/workbook.xml");
    const XlsxRelationships packageRels = relationshipsAt(package, QStringLiteral("_rels/.rels"));
    if (const XlsxRel* office = packageRels.firstOfType(u"/officeDocument"))
        workbookPath = XlsxParts::resolve(QString(), office->target);
    if (!package.hasFile(workbookPath)) {
        if (package.hasFile(QStringLiteral("content.xml")))
            throw ImportFileException(
                QStringLiteral("OpenDocument (.ods) files are not supported. Save the file as "
                               "Excel (.xlsx) or CSV and import that."));
        throw ImportFileException(QStringLiteral("This file is not an Excel workbook (.xlsx)."));
    }

    const qsizetype slash = workbookPath.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : workbookPath.left(slash);
    const QString fileName = workbookPath.mid(slash + 1);
    const XlsxRelationships rels = relationshipsAt(
        package, XlsxParts::join(folder, QStringLiteral("_rels/") + fileName + QStringLiteral(".rels")));
    const auto partOfType = [&](QStringView type, const QString& defaultName) {
        if (const XlsxRel* rel = rels.firstOfType(u'/' + type.toString()))
            return XlsxParts::resolve(folder, rel->target);
        return XlsxParts::join(folder, defaultName);
    };

    XlsxWorkbookData data;
    if (const QString path = partOfType(u"sharedStrings", QStringLiteral("sharedStrings.xml"));
        package.hasFile(path)) {
        XlsxPart part(package, path, capOf(limits, PartKind::sharedStrings));
        data.sharedStrings = XlsxParts::sharedStrings(part, limits, budget);
    }
    if (const QString path = partOfType(u"styles", QStringLiteral("styles.xml")); package.hasFile(path)) {
        XlsxPart part(package, path, capOf(limits, PartKind::other));
        data.dateKinds = XlsxParts::styles(part);
    }
    Workbook workbook;
    {
        XlsxPart part(package, workbookPath, capOf(limits, PartKind::other));
        workbook = workbookOf(part);
    }
    data.date1904 = workbook.date1904;

    QList<SheetTable> visible;
    QList<SheetTable> hidden;
    QHash<QString, QList<SheetRow>> rowsOfPart;
    for (qsizetype p = 0; p < workbook.sheets.size(); ++p) {
        const SheetEntry& sheet = workbook.sheets.at(p);
        QString path;
        if (const auto rel = rels.byId.constFind(sheet.relationshipId);
            !sheet.relationshipId.isNull() && rel != rels.byId.cend()) {
            // Chart, dialog and macro sheets are left out.
            if (!rel->type.endsWith(u"/worksheet"))
                continue;
            path = XlsxParts::resolve(folder, rel->target);
        } else {
            path = XlsxParts::join(folder, QStringLiteral("worksheets/sheet%1.xml").arg(p + 1));
        }
        SheetTable table{sheet.name, {}};
        if (const auto read = rowsOfPart.constFind(path); read != rowsOfPart.cend()) {
            table.rows = *read;
        } else if (package.hasFile(path)) {
            XlsxPart part(package, path, capOf(limits, PartKind::worksheet));
            table.rows = XlsxParts::rows(part, data, limits, budget);
            rowsOfPart.insert(path, table.rows);
        }
        (sheet.visible ? visible : hidden).append(std::move(table));
    }
    if (!visible.isEmpty())
        return visible;
    if (!hidden.isEmpty())
        return hidden;
    throw ImportFileException(QStringLiteral("This workbook has no sheets."));
}

// Opens the package on `source` (bytes or a device) and reads it.
template <class Source>
QList<SheetTable> readFrom(Source& source, const XlsxLimits& limits, const SheetLimits& kept) {
    SheetBudget budget(kept);
    std::optional<XlsxPackage> package;
    try {
        package.emplace(source, limits, &budget);
    } catch (const XlsxDamaged&) {
        throw ImportFileException(QStringLiteral("This Excel file could not be opened. It may be damaged."));
    }
    try {
        return readPackage(*package, budget);
    } catch (const XlsxDamaged&) {
        throw ImportFileException(QStringLiteral("This Excel file could not be read. It may be damaged."));
    }
}

} // namespace

QList<SheetTable> XlsxReader::read(const QByteArray& bytes, const XlsxLimits& limits,
                                   const SheetLimits& kept) {
    return readFrom(bytes, limits, kept);
}

QList<SheetTable> XlsxReader::read(QIODevice& device, const XlsxLimits& limits, const SheetLimits& kept) {
    return readFrom(device, limits, kept);
}
