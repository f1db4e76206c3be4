#pragma once

#include <QString>

class AccountingApi;
class ApiClient;
class AuthService;
class AvatarFetcher;
class BillingApi;
class Clock;
class InvoiceScanService;
class MedicineCatalog;
class MedicineProvider;
class NotificationService;
class PluginRegistry;
class ReportsApi;
class ScreenRegistry;
class SettingsService;
class SyncEngine;

// The long-lived services, created once by start-up. The composition root (and the screen registry's
// factories it sets) hands each screen references to exactly the ones it uses; screens never create
// these themselves, and the typed server APIs come bound to the session.
struct AppServices {
    SettingsService* settings = nullptr;
    AuthService* auth = nullptr;
    MedicineProvider* stock = nullptr;
    SyncEngine* sync = nullptr;
    NotificationService* notifications = nullptr;
    ScreenRegistry* screens = nullptr;
    const Clock* clock = nullptr;
    QString deviceId;
    BillingApi* billing = nullptr;
    AccountingApi* accounting = nullptr;
    // The server's client for the calls that need no session (the app configuration).
    const ApiClient* server = nullptr;
    const AvatarFetcher* avatars = nullptr;
    // The server's medicine catalogue, bound to the session.
    const MedicineCatalog* catalog = nullptr;
    // The server's invoice reader, bound to the session; the invoice screens share it.
    InvoiceScanService* invoiceScans = nullptr;
    // The platform services the host's native plugins made available.
    PluginRegistry* plugins = nullptr;
    // The server's reports (profit), bound to the session.
    const ReportsApi* reports = nullptr;
};
