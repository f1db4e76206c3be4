#pragma once

#include "core/Clock.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "domain/Medicine.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A stock database in a temporary folder with a fixed clock (2024-03-05 12:00 local, which is
// 06:30 UTC in the tests' Asia/Kolkata zone), and readable dumps of what the store wrote. Ids the
// store makes (UUIDs) appear as P<rowid> for products, B<rowid> for batches and M<rowid> for
// movements; ids the test chose appear as they are.
class StockFixture : public ::testing::Test {
public:
    // A medicine with every field set; tests change what they look at.
    static Medicine medicine(const QString& id = QStringLiteral("b1"));
    static QDateTime local(int y, int m, int d, int h = 0, int min = 0);

protected:
    void SetUp() override;
    void TearDown() override;

    // "table op row base data" per outbox row in queue order, with " sent" when it has a result.
    std::vector<std::string> outbox();
    // "batch delta reason occurred_at synced" per movement in insertion order.
    std::vector<std::string> movements();
    // "id product_id batch_no expiry mfg mrp rate server_qty version created updated deleted".
    std::vector<std::string> batches();
    // "id name name_norm manufacturer category unit pack barcode threshold notes hsn gst version
    // created updated deleted".
    std::vector<std::string> products();
    // Every table's rows together: a change that changes nothing leaves this as it was.
    std::vector<std::string> everything();

    qint64 count(const char* table);
    std::string alias(const std::string& id);

    // Marks every outbox entry as sent and gives every product and batch the server version.
    void markAllSent(qint64 version);

    // First, so every date below is read in this zone whatever the environment says.
    testsupport::ScopedTimeZone m_zone{"Asia/Kolkata"};
    QTemporaryDir m_dir;
    SqliteConnection m_conn{m_dir.filePath("stock.db")};
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
};
