#pragma once

#include "data/models/Purchase.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountingApi;
class AppBar;
class AuthService;
class IconButton;
class KitButton;
class QMenu;
class QProgressBar;
class QStackedWidget;
class ScreenRegistry;
class SyncEngine;

// One supplier purchase as the server keeps it: supplier, invoice, payment state, items and GST
// totals. From here the chemist pays the supplier, returns goods to them or cancels a purchase entered
// by mistake; after each the purchase is read again. A cancel asks the sync engine for a sync (not
// awaited) so the local stock follows the server's; a cancel answered after the screen closed changes
// nothing on the device, and the next pull brings the stock. Nothing is stored locally.
class PurchaseDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 760;

    // `sync` may be null (no sync engine running).
    PurchaseDetailScreen(QString purchaseId, AccountingApi& api, AuthService& auth, ScreenRegistry& screens,
                         SyncEngine* sync, QWidget* parent = nullptr);
    ~PurchaseDetailScreen() override;

    [[nodiscard]] const std::optional<Purchase>& purchase() const { return m_purchase; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] IconButton* menuButton() const { return m_menuButton; }

    // The routines behind the controls; public for tests.
    QCoro::Task<> load();
    QCoro::Task<> pay();
    QCoro::Task<> returnGoods();
    QCoro::Task<> cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void setBusy(bool busy);
    void toast(const QString& text);
    [[nodiscard]] QWidget* buildContent(const Purchase& purchase);

    QString m_purchaseId;
    AccountingApi& m_api;
    AuthService& m_auth;
    ScreenRegistry& m_screens;
    QPointer<SyncEngine> m_sync;
    std::optional<Purchase> m_purchase;
    std::optional<ApiOutcome<Purchase>> m_failure;
    bool m_busy = false;
    bool m_started = false;

    AppBar* m_bar;
    IconButton* m_menuButton;
    QMenu* m_menu;
    QStackedWidget* m_body;
    QWidget* m_spinner;
    QPointer<QWidget> m_notice;
    QPointer<QWidget> m_content;
    QProgressBar* m_busyBar = nullptr;
    QList<KitButton*> m_actions;
};
