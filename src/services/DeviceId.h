#pragma once

#include <QString>

class QSettings;

// The installation id: a random UUID version 4 made on the first start and kept under
// `device_id`; sign-in and sync send it as `device_id`.
class DeviceId {
public:
    [[nodiscard]] static QString get(QSettings& prefs);
};
