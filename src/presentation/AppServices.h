#pragma once

#include "services/ApiClient.h"

#include <QString>

class AuthService;
class Clock;
class MedicineProvider;
class NotificationService;
class ScreenRegistry;
class SettingsService;
class SyncEngine;

// The long-lived services, created once by start-up and handed to every screen. Screens never
// create these themselves; they read them through this struct and rebuild when they notify.
struct AppServices {
    SettingsService* settings = nullptr;
    AuthService* auth = nullptr;
    MedicineProvider* stock = nullptr;
    SyncEngine* sync = nullptr;
    NotificationService* notifications = nullptr;
    ScreenRegistry* screens = nullptr;
    const Clock* clock = nullptr;
    QString deviceId;
    // How typed server APIs made by screens reach the server (tests point it at a loopback server).
    ApiClientOptions api;
};
