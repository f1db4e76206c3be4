/*
 * Assembles the profile and settings page and runs each of its actions as a coroutine. The
 * constructor builds the header and sections once, lays them into a scroll area in the phone or
 * desktop arrangement, and fills their values from the settings, auth and notification services.
 * It refreshes again whenever one of those services signals a change. Rows are kept by id in
 * m_rows, and refresh looks them up there, so every id it reads must be added in buildSections.
 * Each action keeps a QPointer to the screen and returns after an await if the screen is gone,
 * before touching any member.
 */
#include "presentation/screens/profile/ProfileScreen.h"

#include "core/Spawn.h"
#include "presentation/platform/FilePicker.h"
#include "presentation/platform/ImagePicker.h"
#include "presentation/screens/profile/ChangePasswordDialog.h"
#include "presentation/screens/profile/EditProfileDialog.h"
#include "presentation/screens/profile/PhotoSheet.h"
#include "presentation/screens/profile/ProfileAvatar.h"
#include "presentation/screens/profile/ProfileChecks.h"
#include "presentation/screens/profile/ProfileHeader.h"
#include "presentation/screens/profile/ProfileMessages.h"
#include "presentation/screens/profile/SettingsRow.h"
#include "presentation/screens/profile/SettingsSection.h"
#include "presentation/screens/profile/StockDataActions.h"
#include "presentation/screens/profile/SupportActions.h"
#include "presentation/screens/profile/SupportMessages.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/TimePicker.h"
#include "services/AuthService.h"
#include "services/AvatarFetcher.h"
#include "services/NotificationService.h"
#include "services/SettingsService.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Pictures larger than this are not read at all; the upload scales the rest down to 512 pixels.
constexpr qint64 kMaxPictureBytes = 20LL * 1024 * 1024;

// The locale's short time of day; some locales' short format still carries seconds, which a daily
// reminder never has.
QString timeOfDay(QTime time) {
    // Removes ":ss", ".ss" or a single-s variant from the locale format, so for example "HH:mm:ss"
    // becomes "HH:mm".
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return locale.toString(time, format);
}

QString daysText(int days) {
    return QStringLiteral("%1 days").arg(days);
}

} // namespace

ProfileScreen::ProfileScreen(SettingsService& settings, AuthService& auth, MedicineProvider& stock,
                             ScreenRegistry& screens, const Clock& clock, const ApiClient& server,
                             const AvatarFetcher& avatars, PlatformSeams seams,
                             const NotificationService* notifications, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_auth(auth)
    , m_notifications(notifications)
    , m_screens(screens)
    , m_avatarFetcher(avatars)
    , m_seams(std::move(seams))
    , m_scroll(new QScrollArea)
    , m_header(new ProfileHeader) {
    setObjectName(QStringLiteral("profileScreen"));
    // Both helpers are children of the screen and use the platform seams it was given: files and
    // share for stock data, links for support.
    m_stockData = new StockDataActions(stock, clock, m_seams.files, m_seams.share, this);
    m_support = new SupportActions(auth, server, m_seams.links, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A transparent viewport lets the page background show behind the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);

    // The click handler checks m_avatarBusy, so clicks during an upload or removal start nothing;
    // changePhoto checks the flag again itself.
    connect(m_header->avatar(), &QAbstractButton::clicked, this, [this] {
        if (!m_avatarBusy)
            spawn(this, changePhoto());
    });
    connect(m_header, &ProfileHeader::backRequested, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->maybePop();
    });

    // Order matters: the sections must exist before applyLayout places them and before refresh
    // looks their rows up by id.
    buildSections();
    applyLayout(AdaptiveLayout::isDesktop(this));
    refresh();
    connect(&m_settings, &SettingsService::changed, this, &ProfileScreen::refresh);
    connect(&m_auth, &AuthService::changed, this, &ProfileScreen::refresh);
    // The notification service is optional; without it, refresh never marks the alert switches as
    // unavailable.
    if (notifications)
        connect(notifications, &NotificationService::availabilityChanged, this, &ProfileScreen::refresh);
}

ProfileScreen::~ProfileScreen() = default;

// Gives the row the object name row_<id> and files it in m_rows for refresh; adding the same id
// again replaces the earlier entry in the map.
SettingsRow* ProfileScreen::addRow(const QString& id, SettingsRow* row) {
    row->setObjectName(QStringLiteral("row_") + id);
    m_rows.insert(id, row);
    return row;
}

// A row that only opens a screen from the registry; maxWidth is handed through to openScreen on
// every tap.
SettingsRow* ProfileScreen::linkRow(const QString& id, Glyph glyph, const QString& title, ScreenId screen,
                                    int maxWidth) {
    return addRow(id,
                  new SettingsRow(glyph, title, [this, screen, maxWidth] { openScreen(screen, maxWidth); }));
}

void ProfileScreen::buildSections() {
    // run turns a member coroutine into a click handler that starts a fresh task on each click,
    // with spawn tying the task to this screen.
    const auto run = [this](QCoro::Task<> (ProfileScreen::*operation)()) {
        return [this, operation] {
            spawn(this, (this->*operation)());
        };
    };
    m_account = new SettingsSection(
        QStringLiteral("Account"),
        {addRow(QStringLiteral("editProfile"), new SettingsRow(Glyph::Person, QStringLiteral("Edit profile"),
                                                               run(&ProfileScreen::editProfile))),
         addRow(QStringLiteral("changePassword"),
                new SettingsRow(Glyph::Lock, QStringLiteral("Change password"),
                                run(&ProfileScreen::changePassword)))});
    m_billing = new SettingsSection(
        QStringLiteral("Billing"),
        {linkRow(QStringLiteral("shopSettings"), Glyph::Storefront, QStringLiteral("Shop & invoice details"),
                 ScreenId::ShopSettings, AdaptiveLayout::kFormWidth)});
    m_accounts = new SettingsSection(
        QStringLiteral("Accounts"),
        {linkRow(QStringLiteral("reports"), Glyph::BarChart,
                 QStringLiteral("Reports (stock value, profit, expiry)"), ScreenId::Reports,
                 AdaptiveLayout::kWideWidth),
         linkRow(QStringLiteral("parties"), Glyph::People, QStringLiteral("Parties (customers & suppliers)"),
                 ScreenId::Parties, AdaptiveLayout::kDefaultMaxWidth),
         linkRow(QStringLiteral("purchases"), Glyph::LocalShipping, QStringLiteral("Purchases"),
                 ScreenId::Purchases, AdaptiveLayout::kDefaultMaxWidth),
         linkRow(QStringLiteral("gstReports"), Glyph::AccountBalance,
                 QStringLiteral("GST returns (GSTR-1 / 3B)"), ScreenId::GstReports,
                 AdaptiveLayout::kWideWidth)});
    m_appearance = new SettingsSection(
        QStringLiteral("Appearance"),
        {addRow(QStringLiteral("theme"), new SettingsRow(Glyph::Brightness6, QStringLiteral("Theme"),
                                                         run(&ProfileScreen::chooseTheme)))});
    m_alerts = new SettingsSection(
        QStringLiteral("Alerts"),
        {addRow(QStringLiteral("warningDays"),
                new SettingsRow(Glyph::Schedule, QStringLiteral("Expiry warning window"),
                                run(&ProfileScreen::chooseWarningDays))),
         addRow(QStringLiteral("reminderTime"),
                new SettingsRow(Glyph::Alarm, QStringLiteral("Daily reminder time"),
                                run(&ProfileScreen::chooseReminderTime))),
         addRow(QStringLiteral("notifExpiry"),
                SettingsRow::withSwitch(Glyph::EventBusy, QStringLiteral("Expiry notifications"),
                                        m_settings.notifExpiry(),
                                        [this](bool on) { store(m_settings.setNotifExpiry(on)); })),
         addRow(QStringLiteral("notifLowStock"),
                SettingsRow::withSwitch(Glyph::Inventory2, QStringLiteral("Low-stock notifications"),
                                        m_settings.notifLowStock(),
                                        [this](bool on) { store(m_settings.setNotifLowStock(on)); }))});
    m_data = new SettingsSection(
        QStringLiteral("Data"),
        {linkRow(QStringLiteral("importStock"), Glyph::UploadFile,
                 QStringLiteral("Import stock from Excel / CSV"), ScreenId::ImportWizard,
                 AdaptiveLayout::kWideWidth),
         addRow(QStringLiteral("exportCsv"),
                new SettingsRow(Glyph::TableChart, QStringLiteral("Export as CSV"),
                                [this] { spawn(this, m_stockData->exportCsv()); })),
         addRow(QStringLiteral("restoreJson"),
                new SettingsRow(Glyph::SettingsBackupRestore, QStringLiteral("Restore JSON backup"),
                                [this] { spawn(this, m_stockData->restoreJson()); }))});
    m_supportSection =
        new SettingsSection(QStringLiteral("Support"),
                            {addRow(QStringLiteral("supportChat"),
                                    new SettingsRow(Glyph::SupportAgent, QStringLiteral("Chat with support"),
                                                    [this] { spawn(this, m_support->chatWithSupport()); })),
                             addRow(QStringLiteral("feedback"),
                                    new SettingsRow(Glyph::RateReview, QStringLiteral("Send feedback"),
                                                    [this] { spawn(this, m_support->sendFeedback()); }))});

    // Gives each section the object name section_<name>.
    const QList<std::pair<SettingsSection*, QString>> names = {
        {m_account, QStringLiteral("account")},       {m_billing, QStringLiteral("billing")},
        {m_accounts, QStringLiteral("accounts")},     {m_appearance, QStringLiteral("appearance")},
        {m_alerts, QStringLiteral("alerts")},         {m_data, QStringLiteral("data")},
        {m_supportSection, QStringLiteral("support")}};
    for (const auto& [section, name] : names)
        section->setObjectName(QStringLiteral("section_") + name);

    m_logout = new SecondaryButton(
        QStringLiteral("Log out"), [this] { spawn(this, logOut()); }, Glyph::Logout, true);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_footer = new PlainLabel(SupportMessages::productLine(), AppTheme::body(AppTheme::muted, 12, 500));
    m_footer->setObjectName(QStringLiteral("profileFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
}

// Rebuilds the scroll content on every call. A new content widget and new layouts take the same
// section widgets, which moves them onto the new content, and setWidget then replaces the old
// content. m_laidOut and m_desktop record the arrangement, so the resize and show handlers can
// tell when the layout must change.
void ProfileScreen::applyLayout(bool desktop) {
    m_desktop = desktop;
    m_laidOut = true;
    // Side gutter: 32 pixels on the desktop, 18 on the phone.
    const int gutter = desktop ? 32 : 18;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("profileContent"));
    auto* page = new QVBoxLayout(content);
    page->setSpacing(0);
    // The rounded panel is used only on the desktop; on the phone the page has no side margins, so
    // the header spans the full width.
    m_header->setRounded(desktop);

    const auto column = [](const QList<QWidget*>& widgets) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(22);
        for (QWidget* w : widgets)
            box->addWidget(w);
        return box;
    };
    auto* foot = new QVBoxLayout;
    foot->setSpacing(14);
    foot->setContentsMargins(0, 6, 0, 0);
    foot->addWidget(m_logout);
    foot->addWidget(m_footer);

    // The desktop uses two equal columns: account and billing on the left, and the other sections
    // followed by the log-out footer on the right.
    if (desktop) {
        page->setContentsMargins(gutter, 24, gutter, 32);
        page->addWidget(m_header);
        page->addSpacing(26);
        auto* columns = new QHBoxLayout;
        columns->setSpacing(24);
        QVBoxLayout* left = column({m_account, m_billing});
        left->addStretch(1);
        QVBoxLayout* right = column({m_appearance, m_alerts, m_data, m_supportSection});
        right->addLayout(foot);
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        page->addLayout(columns);
        // The Accounts section has no place on the desktop, but it is still moved onto the new
        // content and hidden; left on the old content, it would be destroyed when setWidget
        // replaces that content.
        m_accounts->setParent(content);
        m_accounts->hide();
    } else {
        page->setContentsMargins(0, 0, 0, 28);
        page->addWidget(m_header);
        page->addSpacing(22);
        QVBoxLayout* sections =
            column({m_account, m_billing, m_accounts, m_appearance, m_alerts, m_data, m_supportSection});
        // On the phone the gutter goes on the sections and the footer rather than on the page, so
        // only the header runs edge to edge.
        sections->setContentsMargins(gutter, 0, gutter, 0);
        foot->setContentsMargins(gutter, 6, gutter, 0);
        sections->addLayout(foot);
        page->addLayout(sections);
        m_accounts->show();
    }
    page->addStretch(1);
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
}

void ProfileScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool desktop = AdaptiveLayout::isDesktop(this);
    // The constructor has already set m_laidOut, so in practice only a switch between phone and
    // desktop triggers a rebuild.
    if (!m_laidOut || desktop != m_desktop)
        applyLayout(desktop);
}

void ProfileScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const Navigator* nav = Navigator::of(this);
    // Checked on every show, because the navigator stack can differ each time the screen appears.
    m_header->setBackVisible(nav && nav->canPopFrom(this));
    const bool desktop = AdaptiveLayout::isDesktop(this);
    if (desktop != m_desktop)
        applyLayout(desktop);
}

void ProfileScreen::refresh() {
    m_header->setIdentity(m_auth.name(), m_auth.email());
    refreshAvatar();
    {
        const SettingsService* settings = &m_settings;
        m_rows.value(QStringLiteral("theme"))
            ->setValue(kThemeLabels.value(static_cast<int>(settings->themeMode())));
        m_rows.value(QStringLiteral("warningDays"))->setValue(daysText(settings->warningDays()));
        m_rows.value(QStringLiteral("reminderTime"))->setValue(timeOfDay(settings->reminderTime()));
        // A switch shown on while this computer cannot show notifications would promise what never comes.
        const QString unavailable =
            m_notifications ? m_notifications->unavailableReason().value_or(QString()) : QString();
        for (const auto& [id, on] : {std::pair{QStringLiteral("notifExpiry"), settings->notifExpiry()},
                                     std::pair{QStringLiteral("notifLowStock"), settings->notifLowStock()}}) {
            SettingsRow* row = m_rows.value(id);
            row->setUnavailable(unavailable);
            // While notifications are unavailable, the stored on or off state is not pushed into
            // the row.
            if (unavailable.isEmpty())
                row->setSwitchOn(on);
        }
    }
}

void ProfileScreen::refreshAvatar() {
    std::optional<QString> url;
    // An empty URL counts as none, so a user whose URL is cleared to empty text sees the initials.
    if (m_auth.avatarUrl() && !m_auth.avatarUrl()->isEmpty())
        url = m_auth.avatarUrl();
    // Unchanged URLs return early, so a refresh triggered by settings or notifications neither
    // clears nor re-fetches the picture.
    if (url == m_avatarUrl)
        return;
    m_avatarUrl = url;
    // The initials stand in until the new picture has arrived, and stay when it cannot be loaded.
    m_header->avatar()->setPhoto({});
    // Each new URL increments the generation. A load that finishes under an older generation is
    // dropped in loadAvatar, so a slow fetch cannot overwrite a newer picture. With no URL, the
    // generation counts as arrived at once.
    const int generation = ++m_avatarGeneration;
    if (url)
        spawn(this, loadAvatar(*url, generation));
    else
        m_avatarArrived = generation;
}

QCoro::Task<> ProfileScreen::loadAvatar(QString url, int generation) {
    QPointer<ProfileScreen> self(this);
    QCoro::Task<std::optional<QImage>> fetching = m_avatarFetcher.fetch(QUrl(url));
    const std::optional<QImage> image = co_await std::move(fetching);
    // Drops the result if the screen is gone or a newer URL has come in since. A failed fetch
    // still marks the generation as arrived, but the initials stay.
    if (!self || generation != m_avatarGeneration)
        co_return;
    m_avatarArrived = generation;
    if (image)
        m_header->avatar()->setPhoto(*image);
}

void ProfileScreen::setAvatarBusy(bool busy) {
    m_avatarBusy = busy;
    m_header->avatar()->setBusy(busy);
}

void ProfileScreen::store(bool written) {
    // The setters answer whether the write succeeded; only a failure is reported, and its bar
    // replaces the one already shown.
    if (!written)
        showProfileMessage(this, QStringLiteral("Could not save the setting. Please try again."), true);
}

void ProfileScreen::openScreen(ScreenId screen, int maxWidth) {
    // The registry creates a new screen on each tap, and the open runs as its own task owned by
    // this screen.
    spawn(this, AdaptiveLayout::open(this, m_screens.create(screen), maxWidth));
}

QCoro::Task<> ProfileScreen::changePhoto() {
    if (m_avatarBusy)
        co_return;
    QPointer<ProfileScreen> self(this);
    // The service is copied into a local before the first await, so the later calls do not go
    // through this.
    AuthService* auth = &m_auth;
    const bool hasPhoto = auth->avatarUrl().has_value() && !auth->avatarUrl()->isEmpty();
    const std::optional<PhotoSheet::Choice> choice = co_await PhotoSheet::ask(this, hasPhoto);
    // m_avatarBusy is checked again after the sheet closes, because another change may have
    // started while it was open.
    if (!self || !choice || m_avatarBusy)
        co_return;

    if (*choice == PhotoSheet::Choice::Remove) {
        setAvatarBusy(true);
        const std::optional<QString> problem = co_await auth->removeAvatar();
        if (!self)
            co_return;
        // Busy is cleared only when the screen still exists. Any error sentence from the service
        // replaces the success text.
        setAvatarBusy(false);
        showProfileMessage(this, problem.value_or(QStringLiteral("Profile photo removed")), true);
        co_return;
    }

    std::optional<QString> path;
    try {
        // The local shared_ptr copy keeps the picker alive across the await even if the screen
        // goes away.
        const std::shared_ptr<ImagePicker> images = m_seams.images;
        QCoro::Task<std::optional<QString>> picking = images->pickImage(this, ImagePickRequest{512, 512, 85});
        path = co_await std::move(picking);
    } catch (const std::exception& e) {
        // A picker failure is logged and then reported, but the report is shown only if the screen
        // still exists.
        qWarning().noquote() << "[Avatar] pick failed:" << e.what();
        if (self)
            showProfileMessage(this, QStringLiteral("Could not open the photo picker."), true);
        co_return;
    }
    if (!self || !path || m_avatarBusy)
        co_return;
    setAvatarBusy(true);
    QByteArray bytes;
    QFile file(*path);
    // The file's size is checked before it is opened, so nothing over 20 MiB is read, and the read
    // itself is capped at the same limit.
    if (file.size() <= kMaxPictureBytes && file.open(QIODevice::ReadOnly))
        bytes = file.read(kMaxPictureBytes);
    file.close();
    // Unreadable or oversized files go through as no bytes, and the upload answers its sentence.
    QCoro::Task<std::optional<QString>> uploading = auth->uploadAvatar(bytes);
    const std::optional<QString> problem = co_await std::move(uploading);
    if (!self)
        co_return;
    setAvatarBusy(false);
    showProfileMessage(this, problem.value_or(QStringLiteral("Profile photo updated")), true);
}

QCoro::Task<> ProfileScreen::editProfile() {
    QPointer<ProfileScreen> self(this);
    AuthService* auth = &m_auth;
    QCoro::Task<std::optional<ProfileUpdate>> asking =
        EditProfileDialog::ask(this, auth->name().value_or(QString()), auth->email().value_or(QString()));
    const std::optional<ProfileUpdate> input = co_await std::move(asking);
    if (!self || !input)
        co_return;
    // The trimmed values are both the ones checked and the ones sent, so stray spaces never reach
    // the server.
    const QString name = input->name.trimmed();
    const QString email = input->email.trimmed();
    if (const auto problem = ProfileChecks::profileProblem(name, email)) {
        showProfileMessage(this, *problem, true);
        co_return;
    }
    QCoro::Task<std::optional<QString>> updating = auth->updateProfile(ProfileUpdate{name, email});
    const std::optional<QString> problem = co_await std::move(updating);
    if (self)
        showProfileMessage(this, problem.value_or(QStringLiteral("Profile updated")), true);
}

QCoro::Task<> ProfileScreen::changePassword() {
    QPointer<ProfileScreen> self(this);
    AuthService* auth = &m_auth;
    std::optional<ChangePasswordDialog::Input> input = co_await ChangePasswordDialog::ask(this);
    if (!self || !input)
        co_return;
    // The password texts are checked exactly as typed, without trimming.
    if (const auto problem =
            ProfileChecks::passwordProblem(input->current, input->next, input->confirmation)) {
        showProfileMessage(this, *problem, true);
        co_return;
    }
    QCoro::Task<std::optional<QString>> changing = auth->changePassword(input->current, input->next);
    const std::optional<QString> problem = co_await std::move(changing);
    // Drops the typed passwords as soon as the server has answered, before the message is shown.
    input.reset();
    if (self)
        showProfileMessage(this, problem.value_or(QStringLiteral("Password changed")), true);
}

QCoro::Task<> ProfileScreen::chooseTheme() {
    QPointer<ProfileScreen> self(this);
    QCoro::Task<std::optional<int>> picking = BottomSheet::pickOne(
        this, QStringLiteral("Theme"), kThemeLabels, static_cast<int>(m_settings.themeMode()));
    const std::optional<int> picked = co_await std::move(picking);
    // Range-checks the picked index before casting it back to ThemeMode, so an index the labels do
    // not cover never becomes a mode.
    if (!self || !picked || *picked < 0 || *picked >= kThemeLabels.size())
        co_return;
    store(m_settings.setThemeMode(static_cast<ThemeMode>(*picked)));
}

QCoro::Task<> ProfileScreen::chooseWarningDays() {
    QPointer<ProfileScreen> self(this);
    QStringList labels;
    for (const int days : kWarningDayChoices)
        labels << QStringLiteral("%1 days before expiry").arg(days);
    QCoro::Task<std::optional<int>> picking =
        BottomSheet::pickOne(this, QStringLiteral("Expiry warning window"), labels,
                             static_cast<int>(kWarningDayChoices.indexOf(m_settings.warningDays())));
    const std::optional<int> picked = co_await std::move(picking);
    if (!self || !picked || *picked < 0 || *picked >= kWarningDayChoices.size())
        co_return;
    // Stores the day count at the picked position rather than the index itself.
    store(m_settings.setWarningDays(kWarningDayChoices.at(*picked)));
}

QCoro::Task<> ProfileScreen::chooseReminderTime() {
    QPointer<ProfileScreen> self(this);
    QCoro::Task<std::optional<QTime>> picking =
        pickTime(this, m_settings.reminderTime(), QStringLiteral("Daily reminder time"));
    const std::optional<QTime> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The picked time is stored as it is; refresh shows it without seconds.
    store(m_settings.setReminderTime(*picked));
}

QCoro::Task<> ProfileScreen::logOut() {
    QPointer<ProfileScreen> self(this);
    AuthService* auth = &m_auth;
    QCoro::Task<bool> asking = confirmDialog(
        this, QStringLiteral("Log out?"),
        QStringLiteral("You will need to log in again to use the app. Your data stays safe on this device."),
        QStringLiteral("Log out"), QStringLiteral("Cancel"), true);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // After the logout await, the QPointer is checked again, since ending the session may close
    // this screen.
    co_await auth->logout();
    // The root gate shows the login page once the session is gone; close whatever is still open.
    if (!self)
        co_return;
    // Pops back to the first route, so no page opened from the profile stays above the login page.
    if (Navigator* nav = Navigator::of(self))
        nav->popUntilFirst();
}
