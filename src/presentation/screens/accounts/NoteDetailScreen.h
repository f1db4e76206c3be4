#pragma once

#include "data/models/ReturnNote.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class AccountingApi;
class AccountingShare;
class AppBar;
class AuthService;
class KitButton;
class QProgressBar;
class QStackedWidget;

// One credit note (a sale return) or debit note (a return to a supplier) as the server made it,
// printed or shared as a PDF. Shows a given note at once, or fetches the one with `noteId` right
// after its first frame (from the sale returns when `isCredit`, else the supplier returns), with the
// accounts notice and "Try again" when that fails. `justSaved` adds the "saved" banner. It never
// changes a note and gives its opener no result.
class NoteDetailScreen : public QWidget {
    Q_OBJECT
public:
    NoteDetailScreen(std::optional<ReturnNote> note, std::optional<QString> noteId, bool isCredit,
                     bool justSaved, AccountingApi& api, AuthService& auth, AccountingShare share,
                     QWidget* parent = nullptr);
    ~NoteDetailScreen() override;

    [[nodiscard]] const std::optional<ReturnNote>& note() const { return m_note; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] QString title() const;

    QCoro::Task<> load();
    // Prints the note (`print`) or shares its PDF; a failure is logged and told in a message bar.
    QCoro::Task<> pdf(bool print);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Failure {
        int status = 0;
        std::optional<QString> message;
    };

    void showBody();
    QWidget* buildContent(const ReturnNote& note);
    void setBusy(bool busy);

    std::optional<ReturnNote> m_note;
    std::optional<QString> m_noteId;
    bool m_isCredit;
    bool m_justSaved;
    AccountingApi& m_api;
    AuthService& m_auth;
    // Shared with a running print or share, which may outlive the screen.
    std::shared_ptr<AccountingShare> m_share;
    std::optional<Failure> m_failure;
    bool m_busy = false;
    bool m_started = false;

    AppBar* m_bar;
    QStackedWidget* m_pages;
    QWidget* m_spinner;
    QWidget* m_notice = nullptr;
    QWidget* m_content = nullptr;
    QProgressBar* m_busyBar = nullptr;
    KitButton* m_print = nullptr;
    KitButton* m_sharePdf = nullptr;
};
