/*
 * Shows one return note in a stack of pages: a spinner, an offline notice, or the note content,
 * which showBody picks from m_note and m_failure. When no note was given, the first showEvent
 * schedules load, which fetches the note by id and calls showBody again; the content page is built
 * once and kept. Print and Share PDF run pdf, which holds the busy state across the sharer's job
 * and reports a failure in a message bar. The QPointer checks after each await keep the screen
 * from touching its members once it has been destroyed.
 */
#include "presentation/screens/accounts/NoteDetailScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/NoteDetailContent.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/ThinProgress.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The column width handed to ScrollingColumn::make for the note content.
constexpr int kNoteWidth = 760;

} // namespace

// The sharer moves into a shared_ptr so that a running pdf job can copy the pointer and keep it
// alive. The constructor adds only the spinner page; showBody adds the other pages when they are
// needed.
NoteDetailScreen::NoteDetailScreen(std::optional<ReturnNote> note, std::optional<QString> noteId,
                                   bool isCredit, bool justSaved, AccountingApi& api, AuthService& auth,
                                   AccountingShare share, QWidget* parent)
    : QWidget(parent)
    , m_note(std::move(note))
    , m_noteId(std::move(noteId))
    , m_isCredit(isCredit)
    , m_justSaved(justSaved)
    , m_api(api)
    , m_auth(auth)
    , m_share(std::make_shared<AccountingShare>(std::move(share)))
    , m_bar(new AppBar(QString()))
    , m_pages(new QStackedWidget)
    , m_spinner(new QWidget) {
    setObjectName(QStringLiteral("noteDetailScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("noteProgress"));
    // A range of 0 to 0 makes QProgressBar show its indeterminate busy animation.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinner);
    layout->addWidget(m_pages, 1);
    // With a given note, this builds and shows the content at once. Without one, the spinner shows
    // until load finishes.
    showBody();
}

NoteDetailScreen::~NoteDetailScreen() = default;

// The app bar shows the note number once a note exists, and before that a generic name chosen by
// isCredit.
QString NoteDetailScreen::title() const {
    if (m_note)
        return m_note->noteNo;
    return m_isCredit ? QStringLiteral("Credit note") : QStringLiteral("Debit note");
}

void NoteDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_started limits the fetch to the first show, so hiding and showing the screen again does
    // not refetch.
    if (m_started)
        return;
    m_started = true;
    // A given note is shown at once and never fetched; an id is fetched right after the first frame.
    if (!m_note)
        QTimer::singleShot(0, this, [this] { spawn(this, load()); });
}

void NoteDetailScreen::showBody() {
    m_bar->setTitle(title());
    if (m_note) {
        // m_content guards the build, so buildContent runs at most once and its button pointers
        // are set only once.
        if (!m_content) {
            m_content = buildContent(*m_note);
            m_pages->addWidget(m_content);
        }
        m_pages->setCurrentWidget(m_content);
        Navigator::contentArrived(this);
        return;
    }
    // Every call drops the previous notice. A retry that fails again therefore gets a fresh notice
    // with the new status and message.
    if (m_notice) {
        m_pages->removeWidget(m_notice);
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    // No note and no failure means a load is pending or running, so the spinner page shows.
    if (!m_failure) {
        m_pages->setCurrentWidget(m_spinner);
        return;
    }
    // A status of 0 is passed as the notice's offline flag. Its retry action runs load again.
    m_notice = new AccountsOfflineNotice([this] { spawn(this, load()); }, m_failure->status == 0,
                                         m_failure->message);
    m_pages->addWidget(m_notice);
    m_pages->setCurrentWidget(m_notice);
    Navigator::contentArrived(this);
}

// Besides returning the page, this sets m_busyBar, m_print and m_sharePdf, which setBusy reads.
// setBusy checks each for null because they stay unset until the content exists.
QWidget* NoteDetailScreen::buildContent(const ReturnNote& note) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("noteContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_busyBar = new ThinProgress(QStringLiteral("noteBusy"), true);
    m_busyBar->hide();
    layout->addWidget(m_busyBar);

    const ScrollingColumn body = ScrollingColumn::make(kNoteWidth, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("noteScroll"));
    QVBoxLayout* column = body.column;
    // The saved banner appears only when the screen was opened with justSaved.
    if (m_justSaved) {
        column->addWidget(NoteDetailContent::savedBanner(note));
        column->addSpacing(12);
    }
    column->addWidget(NoteDetailContent::headerCard(note));
    column->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_print = new SecondaryButton(
        QStringLiteral("Print"), [this] { spawn(this, pdf(true)); }, Glyph::Print);
    m_print->setObjectName(QStringLiteral("printNote"));
    m_print->setMinimumHeight(46);
    m_sharePdf = new SecondaryButton(
        QStringLiteral("Share PDF"), [this] { spawn(this, pdf(false)); }, Glyph::Share);
    m_sharePdf->setObjectName(QStringLiteral("shareNote"));
    m_sharePdf->setMinimumHeight(46);
    buttons->addWidget(m_print);
    buttons->addWidget(m_sharePdf);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(new BillingSectionLabel(QStringLiteral("Items (%1)").arg(note.items.size())));
    column->addWidget(NoteDetailContent::itemsCard(note));
    column->addWidget(new BillingSectionLabel(QStringLiteral("Totals")));
    column->addWidget(NoteDetailContent::totalsCard(note));
    column->addStretch(1);
    layout->addWidget(body.scroll, 1);
    return content;
}

// The login check comes before any request: a logged-out user gets status 401 and the notice at
// once.
QCoro::Task<> NoteDetailScreen::load() {
    const QPointer<NoteDetailScreen> self(this);
    if (!m_auth.isLoggedIn()) {
        m_failure = Failure{401, QStringLiteral("Please log in again.")};
        showBody();
        co_return;
    }
    // A missing id is sent as an empty string.
    QString noteId = m_noteId.value_or(QString());
    ApiOutcome<ReturnNote> answer = co_await m_api.note(std::move(noteId), m_isCredit);
    // The screen may have closed during the await, and touching members after that would use freed
    // memory.
    if (!self)
        co_return;
    // Success clears any earlier failure, so showBody falls through to the note content rather
    // than the notice.
    if (answer.value) {
        m_note = std::move(answer.value);
        m_failure.reset();
    } else {
        m_failure = Failure{answer.status, answer.message};
    }
    showBody();
}

void NoteDetailScreen::setBusy(bool busy) {
    m_busy = busy;
    if (m_busyBar)
        m_busyBar->setVisible(busy);
    for (KitButton* button : {m_print, m_sharePdf}) {
        if (button)
            button->setEnabled(!busy);
    }
}

// Nothing runs while a job is busy or before a note exists, so a second click cannot start a
// second job.
QCoro::Task<> NoteDetailScreen::pdf(bool print) {
    if (m_busy || !m_note)
        co_return;
    const QPointer<NoteDetailScreen> self(this);
    // The job keeps its own hold on the sharer and the note: the screen may close while it runs.
    const std::shared_ptr<AccountingShare> share = m_share;
    // The note is copied and the sharer pointer is shared, so the job does not read screen members
    // that could vanish mid-run.
    ReturnNote note = *m_note;
    setBusy(true);
    QCoro::Task<> job = print ? share->printNote(this, std::move(note)) : share->shareNote(std::move(note));
    // An empty error string is taken as success; a non-empty one is logged even if the screen has
    // since closed.
    const QString error = co_await AccountingShare::failureOf(std::move(job));
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[Note PDF] ") + error;
        if (self) {
            if (MessageBars* bars = MessageBars::of(this)) {
                bars->hideCurrent();
                bars->show(print ? QStringLiteral("Could not open printing.")
                                 : QStringLiteral("Could not share the note."));
            }
        }
    }
    // The busy state is reset only on a live screen, whether the job succeeded or failed.
    if (self)
        setBusy(false);
}
