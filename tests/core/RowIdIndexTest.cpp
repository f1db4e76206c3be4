#include "core/RowIdIndex.h"

#include <gtest/gtest.h>

#include <QStringList>

// Ids are added row by row past many regrowths of the table; each is found at its row, a second
// copy is refused wherever it comes, and ids never added are not found.
TEST(RowIdIndexTest, FindsEveryRowAndRefusesCopiesAcrossRegrowths) {
    QStringList ids;
    RowIdIndex index;
    const RowIdIndex::IdAt idAt = [&ids](qsizetype row) -> QStringView {
        return ids.at(row);
    };
    constexpr int kRows = 5000;
    for (int i = 0; i < kRows; ++i) {
        const QString id = QStringLiteral("bill-") + QString::number(i);
        ASSERT_TRUE(index.insert(id, ids.size(), idAt)) << i;
        ids << id;
        // A copy of a row added long before, and of the one just added.
        const QString earlier = QStringLiteral("bill-") + QString::number(i / 2);
        EXPECT_FALSE(index.insert(earlier, ids.size(), idAt)) << i;
        EXPECT_FALSE(index.insert(QString(id), ids.size(), idAt)) << i;
    }
    EXPECT_EQ(index.size(), kRows);
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(index.find(ids.at(i), idAt), i);
    EXPECT_EQ(index.find(QStringLiteral("bill-") + QString::number(kRows), idAt), -1);
    EXPECT_EQ(index.find(QString(), idAt), -1);

    index.clear();
    EXPECT_EQ(index.size(), 0);
    EXPECT_EQ(index.find(ids.first(), idAt), -1);
    EXPECT_TRUE(index.insert(ids.first(), 0, idAt));
}
