/*
 * Opens the support chat for the profile page's support rows. Each open builds a fresh ApiClient
 * from the app's client options and fetches the server configuration. It then takes the support
 * number from that configuration, builds the chat link and hands it to the link opener. A missing
 * number, or a link that fails to open, shows a profile message. The feedback path first asks the
 * feedback dialog for a rating and message, and stops if the dialog is dismissed.
 */
#include "presentation/screens/profile/SupportActions.h"

#include "presentation/AppServices.h"
#include "presentation/platform/LinkOpener.h"
#include "presentation/screens/profile/FeedbackDialog.h"
#include "presentation/screens/profile/ProfileMessages.h"
#include "presentation/screens/profile/SupportLink.h"
#include "presentation/screens/profile/SupportMessages.h"
#include "services/ApiClient.h"
#include "services/AuthService.h"

#include <QDebug>

#include <exception>

namespace {

// Any failure to build the client or fetch the configuration is logged and leaves the
// configuration empty, which numberFrom turns into no number.
QCoro::Task<std::optional<QString>> supportNumber(ApiClientOptions options) {
    std::optional<Json> config;
    try {
        ApiClient api(std::move(options));
        config = co_await api.fetchConfig();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Support] no configuration:" << e.what();
    }
    co_return SupportLink::numberFrom(config);
}

} // namespace

SupportActions::SupportActions(AppServices& services, std::shared_ptr<LinkOpener> links, QWidget* screen)
    : QObject(screen)
    , m_services(services)
    , m_links(std::move(links))
    , m_screen(screen) {}

QString SupportActions::signature() const {
    // Without a sign-in service, the signature is built from no name and no email.
    if (!m_services.auth)
        return SupportMessages::signature(std::nullopt, std::nullopt);
    return SupportMessages::signature(m_services.auth->name(), m_services.auth->email());
}

QCoro::Task<> SupportActions::chatWithSupport() {
    QCoro::Task<> opening = openChat(SupportMessages::chatGreeting(signature()));
    co_await std::move(opening);
}

QCoro::Task<> SupportActions::sendFeedback() {
    QPointer<SupportActions> self(this);
    const std::optional<FeedbackDialog::Result> result = co_await FeedbackDialog::ask(m_screen);
    // Stops if the dialog was dismissed (no result), or if the object or the screen is gone.
    if (!self || !result || !m_screen)
        co_return;
    QCoro::Task<> opening = openChat(SupportMessages::feedback(result->rating, result->message, signature()));
    co_await std::move(opening);
}

QCoro::Task<> SupportActions::openChat(QString message) {
    QPointer<SupportActions> self(this);
    // The local copy keeps the link opener alive across the awaits below.
    const std::shared_ptr<LinkOpener> links = m_links;
    QCoro::Task<std::optional<QString>> asking = supportNumber(m_services.api);
    const std::optional<QString> number = co_await std::move(asking);
    if (!self || !m_screen)
        co_return;
    const std::optional<QUrl> url = number ? SupportLink::chatUrl(*number, message) : std::nullopt;
    if (!url) {
        showProfileMessage(m_screen, SupportLink::kNotAvailable, true);
        co_return;
    }
    bool opened = false;
    try {
        QCoro::Task<bool> opening = links->openLink(*url);
        opened = co_await std::move(opening);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Support] could not open WhatsApp:" << e.what();
    }
    // The object and screen are checked again because openLink suspends; an exception also counts
    // as not opened.
    if (!opened && self && m_screen)
        showProfileMessage(m_screen, SupportLink::kCouldNotOpen, true);
}
