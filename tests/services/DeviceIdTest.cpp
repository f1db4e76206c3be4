/*
 * Checks that DeviceId::get creates a lowercase version-4 UUID on first use and stores it under
 * device_id. Repeat calls and a reopened file return the same id, and an empty stored value makes
 * it create and store a new one.
 */
#include "services/DeviceId.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DeviceIdTest, MadeOnceAsVersion4AndKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    const QRegularExpression v4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

    QString first;
    {
        QSettings prefs(path, QSettings::IniFormat);
        first = DeviceId::get(prefs);
        EXPECT_TRUE(v4.match(first).hasMatch()) << first.toStdString();
        EXPECT_EQ(DeviceId::get(prefs), first);
    }
    QSettings reopened(path, QSettings::IniFormat);
    EXPECT_EQ(DeviceId::get(reopened), first);

    reopened.setValue("device_id", QString());
    const QString fresh = DeviceId::get(reopened);
    EXPECT_TRUE(v4.match(fresh).hasMatch());
    EXPECT_NE(fresh, first);
    EXPECT_EQ(reopened.value("device_id").toString(), fresh);
}
