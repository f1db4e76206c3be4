#include "services/ReportExport.h"

#include "data/models/ProfitReport.h"
#include "domain/reports/ExpiryLoss.h"
#include "domain/reports/StockValuation.h"

#include "support/QtPrinters.h"
#include "support/ReportRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using testsupport::localDateTime;
using testsupport::reportRow;

namespace {

// The CSV of `doc` against the file named after its file base under tests/services/report_csv, byte
// for byte. On a difference the produced bytes are written beside the build for a diff.
void expectGolden(const ReportDoc& doc) {
    const QString name = doc.fileBase + QStringLiteral(".csv");
    QFile golden(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/report_csv/") + name);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing " << name.toStdString();
    const QByteArray expected = golden.readAll();
    const QByteArray actual = ReportExport::csv(doc).toUtf8();
    if (actual != expected) {
        QFile out(QDir::current().filePath(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        ADD_FAILURE() << name.toStdString() << " differs; this build wrote " << out.fileName().toStdString();
    }
}

ProfitReport profitOf(const char* json) {
    std::optional<ProfitReport> report = ProfitReport::fromJson(Json::parse(json));
    EXPECT_TRUE(report);
    return report.value_or(ProfitReport{});
}

TEST(ReportExportTest, TextForms) {
    const std::pair<qint64, const char*> amounts[] = {
        {250, "2.50"},
        {-5, "-0.05"},
        {0, "0.00"},
        {100, "1.00"},
        {12345678, "123456.78"},
        {-100000, "-1000.00"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
    };
    for (const auto& [paise, text] : amounts)
        EXPECT_EQ(ReportExport::rs(paise), QString::fromLatin1(text)) << paise;
    const QDateTime day = localDateTime(2024, 5, 7, 23, 30);
    EXPECT_EQ(ReportExport::ymd(day), "2024-05-07");
    EXPECT_EQ(ReportExport::dmy(day), "07 May 2024");
    EXPECT_EQ(ReportExport::dayUnpadded(day), "7 May 2024");
    EXPECT_EQ(ReportExport::month(day), "May 2024");
    EXPECT_EQ(ReportExport::dmy(localDateTime(2024, 12, 25)), "25 Dec 2024");
}

// Quoting (commas, double quotes, a leading blank), the formula guard on names and labels from the
// server, amounts of a thousand rupees and more with "₹", and negative figures left as they are.
TEST(ReportExportTest, ProfitCsv) {
    const ProfitReport report = profitOf(R"json({"from":"2024-05-01","to":"2024-05-17",
        "totals":{"qty_units":146,"revenue_paise":12345678,"sales_paise":13827159,"costed_revenue_paise":12247628,
                  "cost_paise":9000000,"profit_paise":3247628,"margin_bp":2651,"unknown_cost_qty_units":6,
                  "unknown_cost_revenue_paise":98050,"bills":42},
        "by_day":[{"date":"2024-05-02","qty_units":60,"revenue_paise":5000000,"cost_paise":3900000,
                   "profit_paise":1100000,"margin_bp":2200,"bills":20},
                  {"date":"2024-05-17","qty_units":86,"revenue_paise":7345678,"cost_paise":5100000,
                   "profit_paise":2147628,"margin_bp":2960,"unknown_cost_qty_units":6,
                   "unknown_cost_revenue_paise":98050,"bills":22}],
        "by_category":[{"category":"Pain Relief, Analgesic","qty_units":100,"revenue_paise":9000000,
                        "cost_paise":6000000,"profit_paise":3000000,"margin_bp":3333},
                       {"category":"@risk","qty_units":46,"revenue_paise":3345678,"cost_paise":3000000,
                        "profit_paise":247628,"margin_bp":757,"unknown_cost_qty_units":6,
                        "unknown_cost_revenue_paise":98050}],
        "by_product":[{"product_id":"p1","name":"Dolo 650","qty_units":100,"revenue_paise":9000000,
                       "cost_paise":6000000,"profit_paise":3000000,"margin_bp":3333},
                      {"product_id":"p2","name":"=HYPERLINK(\"http://x.in\",\"Dolo\")","qty_units":4,
                       "revenue_paise":100000,"cost_paise":100500,"profit_paise":-500,"margin_bp":-50},
                      {"product_id":"p3","name":"Syrup \"Kids\" 100 ml","qty_units":42,"revenue_paise":3245678,
                       "cost_paise":2899500,"profit_paise":248128,"unknown_cost_qty_units":6,
                       "unknown_cost_revenue_paise":98050}],
        "unknown_cost":[{"name":"Gauze Roll","batch_no":" G12","qty_units":6,"revenue_paise":98050}]})json");
    const ReportDoc doc = ReportExport::profit(report);
    EXPECT_EQ(doc.subtitle, "01 May 2024 to 17 May 2024");
    EXPECT_EQ(doc.fileBase, "profit_2024-05-01_2024-05-17");
    EXPECT_EQ(doc.notes.size(), 3);
    expectGolden(doc);
}

// Every table without rows keeps its empty line, title and header; no unknown-cost line in the summary.
TEST(ReportExportTest, EmptyProfitCsv) {
    const ReportDoc doc = ReportExport::profit(profitOf(R"({"from":"2024-06-01","to":"2024-06-01"})"));
    EXPECT_EQ(doc.fileBase, "profit_2024-06-01_2024-06-01");
    expectGolden(doc);
}

// 5 March 2024. Write-offs at today's rates, (2·units·rate + p) ÷ 2p:
//   Dolo 650, 25 tablets of a strip of 10 at 1000 / 700: 50010/20 = 2500, 35010/20 = 1750 (25.00, 17.50)
//   "-Cough Syrup", 2 bottles at 11800, no rate: 23600, no cost cell
// Stock: "Crocin, 650" 10 strips at 500 / 350 expired 20 Jan (5000, 3500); ORS 100 sachets at 2100 / 1500
// expiring in 15 days (210000, 150000); Zinc 3 tablets of 10 at 1005, no rate, in 46 days (302).
// January: units 25 + 2 + 10 = 37, cost 1750 + 3500 = 52.50, MRP 2500 + 23600 + 5000 = 311.00.
TEST(ReportExportTest, ExpiryLossCsv) {
    const std::vector<StockRow> rows = {
        reportRow("Crocin, 650", "Fever", "CR1", "Strips", 1, QDate(2024, 1, 20), 10, 500, 350),
        reportRow("ORS", "First Aid", "OR7", "Sachets", 1, QDate(2024, 3, 20), 100, 2100, 1500),
        reportRow("Zinc", "", "ZN2", "Tablets", 10, QDate(2024, 4, 20), 3, 1005, 0),
    };
    const std::vector<WriteOff> writeOffs = {
        {.batchId = "DL1",
         .productId = "p1",
         .name = "Dolo 650",
         .batchNo = "DL1",
         .unit = "Tablets",
         .packSize = 10,
         .expiry = localDateTime(2024, 1, 31, 0, 0),
         .units = 25,
         .occurredAt = localDateTime(2024, 3, 2, 10, 0),
         .mrpPaise = 1000,
         .costPaise = 700},
        {.batchId = "CS9",
         .productId = "p2",
         .name = "-Cough Syrup",
         .batchNo = "CS9",
         .unit = "Bottles",
         .packSize = 1,
         .expiry = localDateTime(2024, 1, 10, 0, 0),
         .units = 2,
         .occurredAt = localDateTime(2024, 2, 1, 9, 0),
         .mrpPaise = 11800,
         .costPaise = 0},
    };
    const ReportDoc doc =
        ReportExport::expiry(ExpiryLoss::build(rows, localDateTime(2024, 3, 5, 15, 0), writeOffs));
    EXPECT_EQ(doc.subtitle, "On 05 Mar 2024");
    expectGolden(doc);

    // A loss without windows names its expiring table after 90 days.
    ExpiryLoss bare;
    bare.day = localDateTime(2024, 3, 5, 0, 0);
    const ReportDoc bareDoc = ReportExport::expiry(bare);
    ASSERT_EQ(bareDoc.tables.size(), 4);
    EXPECT_EQ(bareDoc.tables[1].title, "Expiring in the next 90 days");
    EXPECT_EQ(bareDoc.summary.size(), 2);
}

// 5 March 2024, window 30: three sellable batches in three categories (one without a purchase rate,
// one expiring), one expired and one empty. Values: Dolo 30 tablets of 15 at 3340 / 2400 = 6680 / 4800; "+91
// Gauze" 4 pieces at 25000, no rate = 100000; Amoxil 10 capsules of 10 at 9870 / 7000 expiring in 10 days =
// 9870 / 7000; Syrup 2 bottles at 11800 / 8500 expired = 23600 / 17000.
TEST(ReportExportTest, StockValuationCsv) {
    const std::vector<StockRow> rows = {
        reportRow("Dolo 650", "Fever", "DL24", "Tablets", 15, QDate(2025, 6, 30), 30, 3340, 2400),
        reportRow("+91 Gauze", "First Aid", "G-1", "Pieces", 1, QDate(2026, 1, 31), 4, 25000, 0),
        reportRow("Amoxil", " Antibiotic", "AM\"3", "Capsules", 10, QDate(2024, 3, 15), 10, 9870, 7000),
        reportRow("Syrup", "", "SY1", "Bottles", 1, QDate(2024, 2, 1), 2, 11800, 8500),
        reportRow("Empty", "Fever", "E0", "Strips", 1, QDate(2025, 1, 1), 0, 100, 50),
    };
    const ReportDoc doc =
        ReportExport::stockValuation(StockValuation::build(rows, localDateTime(2024, 3, 5), 30));
    EXPECT_EQ(doc.subtitle, "As of 05 Mar 2024");
    expectGolden(doc);
}

} // namespace
