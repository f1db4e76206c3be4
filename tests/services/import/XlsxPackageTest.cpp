#include "services/import/ImportFileException.h"
#include "services/import/SheetBudget.h"
#include "services/import/XlsxArchive.h"
#include "services/import/XlsxReader.h"

#include "StoppingDevice.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <stop_token>

// What the package costs beneath the parts' XML: the archive's directory and local headers, its bytes
// as the inflater consumes them, entries that would inflate the same bytes twice, and the names the
// parser keeps. Work is counted by the steps the reader reports and by the bytes and moves it makes on
// the file, never timed.
namespace {

const QString kNotOpenedPackage = QStringLiteral("This Excel file could not be opened. It may be damaged.");
const QString kDamagedPart = QStringLiteral("This Excel file could not be read. It may be damaged.");
const QString kPackageTooLarge =
    QStringLiteral("This file is too large to import. Split it into smaller files.");
const QString kNotAWorkbook = QStringLiteral("This file is not an Excel workbook (.xlsx).");
const QString kPackedOtherwise = QStringLiteral("This Excel file is packed in a way Quillora can't read. "
                                                "Open it in Excel and save it again, then import that.");

struct PackageOutcome {
    qsizetype sheets = 0;
    QString refusal;
    bool stopped = false;
    qint64 steps = -1;
};

template <class Source> PackageOutcome packageReadOf(Source& source, SheetLimits limits = {}) {
    PackageOutcome outcome;
    limits.stepsTaken = &outcome.steps;
    try {
        outcome.sheets = XlsxReader::read(source, {}, limits).size();
    } catch (const ImportFileException& refusal) {
        outcome.refusal = refusal.message();
    } catch (const WorkStopped&) {
        outcome.stopped = true;
    }
    return outcome;
}

PackageOutcome packageReadOf(const QByteArray& bytes) {
    return packageReadOf<const QByteArray>(bytes);
}

// The flag of an entry whose name is UTF-8.
constexpr quint32 flagUtf8 = 0x0800;

const QByteArray kTwoRowSheet =
    sheetXml(R"(<row><c t="inlineStr"><is><t>Qty</t></is></c></row><row><c><v>12</v></c></row>)");

} // namespace

TEST(XlsxPackageTest, EntriesThatShareTheirDataAreRefused) {
    const QByteArray oneSheet = zipOf(packageParts(1, kTwoRowSheet));
    // Two sheets, the second's entry naming the first's local header.
    const QByteArray twoSheets = zipOf(packageParts(2, kTwoRowSheet));
    const QByteArray sharedHeader = namedAgain(zipOf(packageParts(2, kTwoRowSheet).mid(0, 4)),
                                               "xl/worksheets/sheet1.xml", {"xl/worksheets/sheet2.xml"});
    ASSERT_EQ(packageReadOf(oneSheet).sheets, 1);
    ASSERT_EQ(packageReadOf(twoSheets).sheets, 2);
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"two names for one local header", sharedHeader, kNotOpenedPackage},
        // The first entry's data said to run on over the next entry's local header: never read, so
        // the file would read whole without the check.
        {"ranges that cross", withLongerData(oneSheet, "docProps/app.xml", 64), kNotOpenedPackage},
        {"data running into the directory", withLongerData(oneSheet, "xl/worksheets/sheet1.xml", 64),
         kNotOpenedPackage},
        // One part in two roles would be inflated twice.
        {"the workbook named as its own sheet",
         zipOf({{"xl/workbook.xml",
                 R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                {"xl/_rels/workbook.xml.rels",
                 R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="workbook.xml"/>)"
                 R"(</Relationships>)"}}),
         kDamagedPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PackageOutcome outcome = packageReadOf(c.bytes);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.sheets, 0);
    }
}

TEST(XlsxPackageTest, InflatingThatGivesNothingIsChargedByTheBytesConsumedAndStops) {
    // A sheet behind 4 MB of deflate blocks that inflate to nothing: the inflater consumes them all
    // while it is asked for the sheet's first bytes.
    constexpr qint64 nothing = 4'000'000;
    const QByteArray workbook =
        zipOf(packageParts(1, kTwoRowSheet), QStringLiteral("xl/worksheets/sheet1.xml"),
              emptyDeflateBlocksThen(nothing, kTwoRowSheet));
    const PackageOutcome whole = packageReadOf(workbook);
    ASSERT_EQ(whole.refusal, QString());
    ASSERT_EQ(whole.sheets, 1);
    const PackageOutcome plain = packageReadOf(zipOf(packageParts(1, kTwoRowSheet)));
    EXPECT_GE(whole.steps - plain.steps, nothing / SheetLimits::bytesPerStep);
    EXPECT_LE(whole.steps - plain.steps, nothing / SheetLimits::bytesPerStep * 11 / 10);

    // Asked to stop a quarter of the way in, the read ends within a check's worth of the archive's
    // bytes, and what the library reads ahead, after the request.
    std::stop_source stop;
    StoppingDevice device(workbook, workbook.size() / 4, stop);
    SheetLimits limits;
    limits.stop = stop.get_token();
    const PackageOutcome stopped = packageReadOf(device, limits);
    EXPECT_TRUE(stopped.stopped);
    constexpr qint64 readAhead = 16 * 1024;
    EXPECT_LE(device.bytesRead(),
              workbook.size() / 4 + SheetBudget::stepsPerCheck * SheetLimits::bytesPerStep + readAhead);
}

TEST(XlsxPackageTest, APartOfManyDistinctNamesIsRefusedWithinWorkProportionalToItsBytes) {
    // Tags of 1,000 attributes each, of names met for the first time or of names met before.
    const auto tags = [](int count, bool newNames) {
        QByteArray xml;
        for (int t = 0; t < count; ++t) {
            xml += "<x";
            for (int a = 0; a < 1'000; ++a)
                xml += " n" + QByteArray::number(newNames ? t * 1'000 + a : a) + R"(="")";
            xml += "/>";
        }
        return xml;
    };
    QByteArray elements;
    for (int e = 0; e < 20'000; ++e)
        elements += "<e" + QByteArray::number(e) + "/>";
    const struct {
        const char* what;
        QByteArray xml;
        QString refusal;
    } cases[] = {
        {"20,000 attribute names", tags(20, true), kPackageTooLarge},
        {"20,000 element names", elements, kPackageTooLarge},
        {"1,000 attribute names met 20 times", tags(20, false), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray sheet = sheetXml(c.xml + R"(<row><c><v>12</v></c></row>)");
        const PackageOutcome outcome = packageReadOf(zipOf(packageParts(1, sheet)));
        EXPECT_EQ(outcome.refusal, c.refusal);
        // Three scans of its bytes at most, and its attributes, each of which costs the parser more
        // than its few bytes do.
        EXPECT_LE(outcome.steps, 3 * sheet.size() / SheetLimits::bytesPerStep +
                                     SheetLimits::stepsPerAttribute * sheet.count('=') +
                                     16 * SheetLimits::stepsPerPart);
    }
}

namespace {

// The read of `bytes` from a device, with how often the reader moved on it, and the same read from
// the bytes themselves, which must give the same answer at the same steps.
struct DeviceRead {
    PackageOutcome outcome;
    qint64 seeks = 0;
    qint64 bytesRead = 0;
};

DeviceRead deviceReadOf(const QByteArray& bytes, const XlsxLimits& xlsx = {}) {
    std::stop_source unused;
    StoppingDevice device(bytes, std::numeric_limits<qint64>::max(), unused);
    DeviceRead read;
    SheetLimits limits;
    limits.stepsTaken = &read.outcome.steps;
    try {
        read.outcome.sheets = XlsxReader::read(device, xlsx, limits).size();
    } catch (const ImportFileException& refusal) {
        read.outcome.refusal = refusal.message();
    }
    read.seeks = device.seeks();
    read.bytesRead = device.bytesRead();
    return read;
}

// A workbook's archive and how the reader answers it: read (no refusal, one sheet) or refused with that
// sentence, from memory and from a device alike.
struct ArchiveCase {
    const char* what;
    QByteArray bytes;
    QString refusal;
};

void expectEachAnswered(std::span<const ArchiveCase> cases) {
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PackageOutcome outcome = packageReadOf(c.bytes);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.sheets, c.refusal.isEmpty() ? 1 : 0);
        EXPECT_EQ(deviceReadOf(c.bytes).outcome.refusal, c.refusal);
    }
}

// The usual parts of a workbook of `sheets` sheets, each sheet with a drawing of one picture.
QList<std::pair<QString, QByteArray>> picturedParts(int sheets) {
    QList<std::pair<QString, QByteArray>> parts = packageParts(sheets, kTwoRowSheet);
    for (int s = 1; s <= sheets; ++s) {
        const QString n = QString::number(s);
        parts.append(
            {"xl/worksheets/_rels/sheet" + n + ".xml.rels",
             R"(<Relationships><Relationship Id="rId1" Type="x/drawing" Target="../drawings/drawing)" +
                 n.toLatin1() + R"(.xml"/></Relationships>)"});
        parts.append(
            {"xl/drawings/drawing" + n + ".xml", R"(<xdr:wsDr xmlns:xdr="x"><xdr:pic/></xdr:wsDr>)"});
        parts.append({"xl/drawings/_rels/drawing" + n + ".xml.rels",
                      R"(<Relationships><Relationship Id="rId1" Type="x/image" Target="../media/image)" +
                          n.toLatin1() + R"(.png"/></Relationships>)"});
        parts.append({"xl/media/image" + n + ".png", QByteArray(2'000, char(s))});
    }
    return parts;
}

} // namespace

TEST(XlsxPackageTest, DirectoryShapesAreReadInFewReadsAndChargedForTheirBytes) {
    const QList<std::pair<QString, QByteArray>> oneSheet = packageParts(1, kTwoRowSheet);
    const auto withFiller = [&](int entries) {
        QList<std::pair<QString, QByteArray>> parts = oneSheet;
        for (int k = 0; k < entries; ++k)
            parts.append({QStringLiteral("xl/media/image%1.png").arg(k), "x"});
        return parts;
    };
    // Each extra field the most a record holds of 4-byte subfields without data, or of 8-byte ones.
    const QByteArray emptySubfields = QByteArray("\xFE\xCA\x00\x00", 4).repeated(16'383);
    const QByteArray eightByteSubfields = QByteArray("\xFE\xCA\x04\x00"
                                                     "data",
                                                     8)
                                              .repeated(8'191);
    // 156 sheets of one content; each of the first 155 local headers, by the length of its extra field,
    // starts its data where the last sheet's data starts.
    QList<QByteArray> sheetPaths;
    for (int s = 1; s < 156; ++s)
        sheetPaths.append("xl/worksheets/sheet" + QByteArray::number(s) + ".xml");
    const QByteArray sharedByLocalExtras = localExtrasReaching(storedZipOf(packageParts(156, kTwoRowSheet)),
                                                               sheetPaths, "xl/worksheets/sheet156.xml");
    const struct {
        const char* what;
        QByteArray bytes;
        qsizetype sheets;
        QString refusal;
        // Entries the directory lists.
        qint64 entries;
    } cases[] = {
        {"extra fields of empty subfields", storedZipOf(withFiller(20), emptySubfields), 1, {}, 24},
        {"extra fields of 8-byte subfields", storedZipOf(withFiller(20), eightByteSubfields), 1, {}, 24},
        {"60,000 tiny entries", storedZipOf(withFiller(60'000)), 1, {}, 60'004},
        {"64-bit records throughout", storedZipOf(oneSheet, {}, ZipRecords::wide), 1, {}, 4},
        {"60,000 entries of one local header",
         oneLocalHeaderNamedBy(60'000, "xl/workbook.xml", "<workbook/>"), 0, kNotOpenedPackage, 60'000},
        {"local extra fields reaching the last sheet's data", sharedByLocalExtras, 0, kNotOpenedPackage, 159},
        {"300 sheets, each with a drawing and a picture", storedZipOf(picturedParts(300)), 300, {}, 1'503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceRead read = deviceReadOf(c.bytes);
        EXPECT_EQ(read.outcome.refusal, c.refusal);
        EXPECT_EQ(read.outcome.sheets, c.sheets);
        const PackageOutcome fromBytes = packageReadOf(c.bytes);
        EXPECT_EQ(fromBytes.refusal, read.outcome.refusal);
        EXPECT_EQ(fromBytes.steps, read.outcome.steps);
        // The directory, then the local headers, in blocks; then each part opened once.
        const qint64 partsOpened = c.sheets + 3;
        EXPECT_LE(read.seeks, 8 + partsOpened + c.bytes.size() / (16 * 1024));
        // Each byte read about once, and each entry at its own price.
        EXPECT_LE(read.bytesRead, 2 * c.bytes.size() + 256 * 1024);
        EXPECT_GE(read.outcome.steps, c.entries * XlsxArchive::stepsPerEntry);
        EXPECT_LE(read.outcome.steps, 2 * c.bytes.size() / SheetLimits::bytesPerStep +
                                          c.entries * XlsxArchive::stepsPerEntry +
                                          partsOpened * 2 * SheetLimits::stepsPerPart);
    }
}

TEST(XlsxPackageTest, AnArchiveOfMoreEntriesThanAnyWorkbookIsRefusedFromItsEndRecords) {
    // 70,000 records naming one local header, past the entries an archive may list: refused from the
    // records at its end, its directory of 4 MB unread.
    const QByteArray many = oneLocalHeaderNamedBy(70'000, "xl/workbook.xml", "<workbook/>");
    const DeviceRead read = deviceReadOf(many);
    EXPECT_EQ(read.outcome.refusal, kPackageTooLarge);
    EXPECT_LE(read.bytesRead, 96 * 1024);
    EXPECT_LE(read.outcome.steps, 96 * 1024 / SheetLimits::bytesPerStep);

    // The cap counts every entry of the directory, directories and pictures included.
    XlsxLimits fewEntries;
    const QList<std::pair<QString, QByteArray>> pictured = picturedParts(2);
    fewEntries.entryCount = pictured.size();
    EXPECT_EQ(deviceReadOf(storedZipOf(pictured), fewEntries).outcome.sheets, 2);
    fewEntries.entryCount = pictured.size() - 1;
    EXPECT_EQ(deviceReadOf(storedZipOf(pictured), fewEntries).outcome.refusal, kPackageTooLarge);
}

TEST(XlsxPackageTest, TheDirectoryStandsWhereItsEndRecordsSay) {
    const QList<std::pair<QString, QByteArray>> parts = packageParts(1, kTwoRowSheet);
    const auto entries = quint64(parts.size());
    const QByteArray narrow = zipOf(parts);
    const QByteArray wide = storedZipOf(parts, {}, ZipRecords::wide);
    const auto with = [](const QByteArray& zip, ZipEndField field, quint64 value) {
        return withEndField(zip, field, value);
    };
    const auto narrowWith = [](const QByteArray& zip, ZipEndField field, quint64 value) {
        return withNarrowEndField(zip, field, value);
    };
    // The 64-bit end record's values given in the end record too, not left to it.
    const quint64 size = endField(wide, ZipEndField::directorySize);
    const quint64 start = endField(wide, ZipEndField::directoryStart);
    const QByteArray givenTwice =
        narrowWith(narrowWith(wide, ZipEndField::directorySize, size), ZipEndField::directoryStart, start);
    // More entries than a directory of its bytes could hold, in the 64-bit end record alone.
    const quint64 tooMany = quint64(1) << 40;
    const QByteArray countNoDirectoryHolds = narrowWith(
        narrowWith(with(with(wide, ZipEndField::entriesHere, tooMany), ZipEndField::entries, tooMany),
                   ZipEndField::entriesHere, 0xFFFF),
        ZipEndField::entries, 0xFFFF);
    // An archive of one entry, "a", whose ZIP64 locator counts its disks as none, as some writers do.
    const QByteArray noDisks = QByteArray::fromBase64(
        "UEsDBBQAAAgAAAAAIVqDFtyMAQAAAAEAAAABAAAAYXhQSwECFAMUAAAIAAAAACFagxbcjAEAAAABAAAAAQAAAAAAAAAAAAAAAAAA"
        "AAAAYVBLBgYsAAAAAAAAAC0ALQAAAAAAAAAAAAEAAAAAAAAAAQAAAAAAAAAvAAAAAAAAACAAAAAAAAAAUEsGBwAAAABPAAAAAAAA"
        "AAAAAABQSwUGAAAAAAEAAQAvAAAAIAAAAAAA");
    ASSERT_EQ(noDisks.size(), 177);
    const ArchiveCase cases[] = {
        {"as written", narrow, {}},
        {"as written with 64-bit records", wide, {}},
        {"the end record on another disk", with(narrow, ZipEndField::disk, 1), kNotOpenedPackage},
        {"the directory on another disk", with(narrow, ZipEndField::directoryDisk, 1), kNotOpenedPackage},
        {"fewer entries on this disk than in all", with(narrow, ZipEndField::entriesHere, entries - 1),
         kNotOpenedPackage},
        {"the 64-bit end record on another disk", with(wide, ZipEndField::disk, 1), kNotOpenedPackage},
        {"the directory on another disk by the 64-bit end record", with(wide, ZipEndField::directoryDisk, 1),
         kNotOpenedPackage},
        {"fewer entries on this disk than in all by the 64-bit end record",
         with(wide, ZipEndField::entriesHere, entries - 1), kNotOpenedPackage},
        {"the 64-bit end record on another disk by its locator", with(wide, ZipEndField::locatorDisk, 1),
         kNotOpenedPackage},
        {"a locator of two disks", with(wide, ZipEndField::locatorDisks, 2), kNotOpenedPackage},
        {"a locator of no disks", with(wide, ZipEndField::locatorDisks, 0), {}},
        {"a locator of no disks from another writer", noDisks, kNotAWorkbook},
        // The directory's size against where the end record stands, and against where its records end.
        {"bytes between the directory and the end record", withBytesBeforeEndRecords(narrow, 16, false),
         kNotOpenedPackage},
        {"records ending before the directory does", withBytesBeforeEndRecords(narrow, 16, true),
         kNotOpenedPackage},
        {"fewer entries than records",
         with(with(narrow, ZipEndField::entriesHere, entries - 1), ZipEndField::entries, entries - 1),
         kNotOpenedPackage},
        {"a count no directory of its size could hold", countNoDirectoryHolds, kNotOpenedPackage},
        // A reader that trusts the end record where it gives a value reads the directory it names.
        {"the end record giving the 64-bit end record's values too", givenTwice, {}},
        {"the end record counting other entries than the 64-bit end record",
         narrowWith(narrowWith(wide, ZipEndField::entriesHere, entries - 1), ZipEndField::entries,
                    entries - 1),
         kNotOpenedPackage},
        {"the end record giving a shorter directory",
         narrowWith(givenTwice, ZipEndField::directorySize, size - 46), kNotOpenedPackage},
        {"the end record giving a later directory",
         narrowWith(givenTwice, ZipEndField::directoryStart, start + 46), kNotOpenedPackage},
        // Some readers look for the 64-bit end record right before its locator, whatever it names.
        {"the 64-bit end record apart from its locator", withBytesBeforeLocator(wide, 16, false),
         kNotOpenedPackage},
        {"the 64-bit end record with extensible data up to its locator",
         withBytesBeforeLocator(wide, 16, true),
         {}},
    };
    expectEachAnswered(cases);
}

TEST(XlsxPackageTest, ArchivesThatReadersCouldTakeTwoWaysAreRefused) {
    const QList<std::pair<QString, QByteArray>> parts = packageParts(1, kTwoRowSheet);
    const auto withParts = [&](const QString& path, const QString& otherPath) {
        return parts +
               QList<std::pair<QString, QByteArray>>{{path, "<Properties/>"}, {otherPath, "<Properties/>"}};
    };
    const QByteArray otherSheet = sheetXml(R"(<row><c><v>99</v></c></row>)");
    const QByteArray zip = zipOf(parts);
    ASSERT_EQ(packageReadOf(zip).sheets, 1);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"two entries of the sheet's name",
         storedZipOf(parts +
                     QList<std::pair<QString, QByteArray>>{{"xl/worksheets/sheet1.xml", otherSheet}})},
        {"two entries of the name of a part nobody reads",
         storedZipOf(parts + QList<std::pair<QString, QByteArray>>{{"docProps/app.xml", "<Properties/>"}})},
        {"a local header naming another sheet",
         withLocalName(zip, "xl/worksheets/sheet1.xml", "xl/worksheets/sheet9.xml")},
        {"a local header naming another part nobody reads",
         withLocalName(zip, "docProps/app.xml", "docProps/ap9.xml")},
        // Names other readers take as the sheet's: one cut at its NUL, one of backslashes read as
        // slashes, one in other letter case (part names compare without it).
        {"the sheet's name with a NUL after it",
         storedZipOf(parts +
                     QList<std::pair<QString, QByteArray>>{
                         {QStringLiteral("xl/worksheets/sheet1.xml") + QChar(u'\0'), otherSheet}})},
        {"the sheet's name with backslashes",
         storedZipOf(parts +
                     QList<std::pair<QString, QByteArray>>{{"xl\\worksheets\\sheet1.xml", otherSheet}})},
        {"the sheet's name in capitals",
         storedZipOf(parts +
                     QList<std::pair<QString, QByteArray>>{{"XL/WORKSHEETS/SHEET1.XML", otherSheet}})},
        // 82 is é in the code page of names not flagged UTF-8.
        {"a name in the code page and the same name in UTF-8",
         withEntryField(withEntryName(storedZipOf(withParts("docProps/a.xml", "docProps/é.xml")),
                                      "docProps/a.xml", "docProps/\x82.xml"),
                        "docProps/é.xml", ZipField::flags, flagUtf8)},
        // Past the longest part name in UTF-8 but not in the code page.
        {"a long name in the code page and the same name in UTF-8",
         withEntryField(withEntryName(storedZipOf(withParts("docProps/" + QString(200, u'a') + ".xml",
                                                            "docProps/" + QString(200, u'é') + ".xml")),
                                      "docProps/" + QByteArray(200, 'a') + ".xml",
                                      "docProps/" + QByteArray(200, '\x82') + ".xml"),
                        "docProps/" + QString(200, u'é').toUtf8() + ".xml", ZipField::flags, flagUtf8)},
        // Read with a stand-in for the byte, it would be one name with another such.
        {"a name said to be UTF-8 that is not",
         withEntryField(withEntryName(storedZipOf(withParts("docProps/a.xml", "docProps/b.xml")),
                                      "docProps/a.xml", "docProps/\x81.xml"),
                        "docProps/\x81.xml", ZipField::flags, flagUtf8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packageReadOf(c.bytes).refusal, kNotOpenedPackage);
        EXPECT_EQ(deviceReadOf(c.bytes).outcome.refusal, kNotOpenedPackage);
    }
}

TEST(XlsxPackageTest, NamesNotFlaggedUTF8AreReadInTheCodePageOfTheFormat) {
    // 81 and 82 are ü and é in code page 437: two names, neither of them lost.
    QList<std::pair<QString, QByteArray>> parts = packageParts(1, kTwoRowSheet);
    parts.append({QStringLiteral("docProps/a.xml"), "<Properties/>"});
    parts.append({QStringLiteral("docProps/b.xml"), "<Properties/>"});
    const QByteArray twoNames =
        withEntryName(withEntryName(storedZipOf(parts), "docProps/a.xml", "docProps/\x81.xml"),
                      "docProps/b.xml", "docProps/\x82.xml");
    // The sheet's relationship names it in UTF-8, the archive in the code page.
    QList<std::pair<QString, QByteArray>> sheetParts = packageParts(1, kTwoRowSheet);
    for (auto& [path, content] : sheetParts)
        content.replace("worksheets/sheet1.xml", "worksheets/sheetü.xml");
    const QByteArray sheetName =
        withEntryName(storedZipOf(sheetParts), "xl/worksheets/sheet1.xml", "xl/worksheets/sheet\x81.xml");
    const ArchiveCase cases[] = {
        {"two names of a byte each past ASCII", twoNames, {}},
        {"the sheet's name", sheetName, {}},
    };
    expectEachAnswered(cases);
}

TEST(XlsxPackageTest, ZIP64ExtraFieldsGiveTheirValuesInOrder) {
    // Deflated, so each entry's size is unlike its compressed size: read in another order, the one would
    // be taken for the other.
    const QByteArray zip =
        zipOf(packageParts(1, sheetXml(QByteArray(R"(<row><c><v>12</v></c></row>)").repeated(50))));
    const QByteArray path = "xl/worksheets/sheet1.xml";
    ASSERT_NE(entryField(zip, path, ZipField::size), entryField(zip, path, ZipField::compressedSize));
    const struct {
        const char* what;
        ZipWideValues wide;
    } cases[] = {
        {"all three", {true, true, true}},
        {"the sizes", {true, true, false}},
        {"the compressed size and the local header", {false, true, true}},
        {"the size and the local header", {true, false, true}},
        {"the local header alone", {false, false, true}},
        {"the size alone", {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray wide = withWideRecords(zip, c.wide);
        const PackageOutcome outcome = packageReadOf(wide);
        EXPECT_EQ(outcome.refusal, QString());
        EXPECT_EQ(outcome.sheets, 1);
        EXPECT_EQ(deviceReadOf(wide).outcome.sheets, 1);
    }
}

TEST(XlsxPackageTest, AnEntryThatDoesNotInflateToWhatItsHeadersSayIsDamaged) {
    const QByteArray path = "xl/worksheets/sheet1.xml";
    const QByteArray deflated = zipOf(packageParts(1, kTwoRowSheet));
    const QByteArray stored = zipOf(packageParts(1, kTwoRowSheet), ZipEntries::stored);
    ASSERT_EQ(packageReadOf(deflated).sheets, 1);
    ASSERT_EQ(packageReadOf(stored).sheets, 1);
    const auto changed = [&](const QByteArray& zip, ZipField field, qint64 by) {
        return withEntryField(zip, path, field, quint32(entryField(zip, path, field) + by));
    };
    QByteArray otherText = stored;
    otherText.replace("Qty", "Qtz");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"bytes that do not match the checksum", otherText},
        {"a size larger than it inflates to", changed(deflated, ZipField::size, 1)},
        {"a size smaller than it inflates to", changed(deflated, ZipField::size, -1)},
        {"deflated data cut short", changed(deflated, ZipField::compressedSize, -4)},
        {"stored data of another size", changed(stored, ZipField::size, -1)},
        {"a local header of another method", withEntryField(deflated, path, ZipField::method, 0, true)},
        {"a local header of another method, packed in a way the reader cannot unpack",
         withEntryField(deflated, path, ZipField::method, 14, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packageReadOf(c.bytes).refusal, kDamagedPart);
        EXPECT_EQ(deviceReadOf(c.bytes).outcome.refusal, kDamagedPart);
    }
}

TEST(XlsxPackageTest, PartsPackedInWaysTheReaderCannotUnpackAreNotDamaged) {
    // Only what the reader opens matters: a picture packed otherwise is never unpacked.
    const QList<std::pair<QString, QByteArray>> parts = picturedParts(1);
    const QByteArray zip = zipOf(parts);
    ASSERT_EQ(packageReadOf(zip).sheets, 1);
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    const QByteArray picture = "xl/media/image1.png";
    const QByteArray workbook = "xl/workbook.xml";
    const auto method = [&](const QByteArray& path, quint32 value) {
        return withEntryField(zip, path, ZipField::method, value);
    };
    const ArchiveCase cases[] = {
        {"a sheet in Deflate64", method(sheet, 9), kPackedOtherwise},
        {"a sheet in bzip2", method(sheet, 12), kPackedOtherwise},
        {"a sheet in LZMA", method(sheet, 14), kPackedOtherwise},
        {"a sheet in Zstandard", method(sheet, 93), kPackedOtherwise},
        {"an encrypted sheet", withEntryField(zip, sheet, ZipField::flags, 1), kPackedOtherwise},
        {"the workbook in LZMA", method(workbook, 14), kPackedOtherwise},
        {"a picture in LZMA", method(picture, 14), {}},
        {"an encrypted picture", withEntryField(zip, picture, ZipField::flags, 1), {}},
    };
    expectEachAnswered(cases);
}
