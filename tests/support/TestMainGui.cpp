#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests run with a full application on the offscreen platform.
int main(int argc, char** argv) {
    testsupport::prepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
