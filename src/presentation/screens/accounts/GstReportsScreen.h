#pragma once

#include "core/Json.h"
#include "services/ApiOutcome.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AccountingApi;
class AccountingShare;
class AccountsPill;
class AuthService;
class Clock;
class DropDown;
class QVBoxLayout;

// The month's GSTR-1 or GSTR-3B summary as the server works it out from the shop's bills, notes and
// purchases, card by card, for one of the last 24 months; shared with the shop's CA as a CSV or JSON
// file. Nothing is kept: every figure is the server's. Only the newest load's answer applies, so a late
// answer for a month or return no longer chosen is dropped. A failure stays on screen (before the
// spinner) until a later load succeeds.
class GstReportsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoticeHeight = 360;
    static constexpr int kContentWidth = 760;

    GstReportsScreen(AccountingApi& api, AuthService& auth, const Clock& clock, AccountingShare share,
                     QWidget* parent = nullptr);
    ~GstReportsScreen() override;

    [[nodiscard]] bool isGstr1() const { return m_gstr1; }
    [[nodiscard]] const QList<QDate>& months() const { return m_months; }
    [[nodiscard]] QDate month() const { return m_month; }
    [[nodiscard]] const std::optional<Json>& report() const { return m_report; }
    [[nodiscard]] const std::optional<ApiOutcome<Json>>& failure() const { return m_failure; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] DropDown* monthField() const { return m_monthField; }
    // "GSTR-1-2026-03": the return and the month, the shared file's name without its extension.
    [[nodiscard]] QString fileBase() const;

    // The routines behind the controls; public for tests.
    QCoro::Task<> load();
    void chooseMonth(int index);
    void chooseReturn(bool gstr1);
    QCoro::Task<> exportReport(bool csv);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showBody();

    AccountingApi& m_api;
    AuthService& m_auth;
    // Shared with a running share, which may outlive the screen.
    std::shared_ptr<AccountingShare> m_share;
    bool m_gstr1 = true;
    QList<QDate> m_months;
    QDate m_month;
    std::optional<Json> m_report;
    std::optional<ApiOutcome<Json>> m_failure;
    bool m_loading = false;
    bool m_started = false;
    int m_loadRun = 0;

    DropDown* m_monthField;
    AccountsPill* m_gstr1Pill;
    AccountsPill* m_gstr3bPill;
    QVBoxLayout* m_bodySlot;
    QPointer<QWidget> m_body;
};
