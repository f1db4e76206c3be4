#include "services/import/ImportFileException.h"
#include "services/import/SheetBudget.h"
#include "services/import/XlsxReader.h"

#include "StoppingDevice.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <stop_token>

// What the package costs beneath the parts' XML: the archive's bytes as the inflater consumes them,
// entries that would inflate the same bytes twice, and the names the parser keeps. Work is counted
// by the steps the reader reports and by the bytes it reads, never timed.
namespace {

const QString kNotOpenedPackage = QStringLiteral("This Excel file could not be opened. It may be damaged.");
const QString kDamagedPart = QStringLiteral("This Excel file could not be read. It may be damaged.");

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

// The usual parts of a workbook of `sheets` sheets at worksheets/sheet1.xml and on.
QList<std::pair<QString, QByteArray>> packageParts(int sheets, const QByteArray& sheet) {
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    QList<std::pair<QString, QByteArray>> parts;
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        workbook += R"(<sheet name="S)" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type="x/worksheet" Target="worksheets/sheet)" + n +
                R"(.xml"/>)";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(s), sheet});
    }
    parts.prepend({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    parts.prepend({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    parts.prepend({"docProps/app.xml", "<Properties><Application>Quillora</Application></Properties>"});
    return parts;
}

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
        {"20,000 attribute names", tags(20, true), kDamagedPart},
        {"20,000 element names", elements, kDamagedPart},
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
