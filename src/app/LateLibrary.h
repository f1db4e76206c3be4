#pragma once

#include <QDebug>
#include <QString>

#include <optional>

// A library of the program loaded after its first frame (network.so, printing.so): taken from the
// folder of the program's module, kept loaded for the life of the process (what it makes lives as
// long), and entered through one exported function taking no arguments.
//
//     NetworkServices& networkServices() {
//         static NetworkServices& services = LateLibrary::services<NetworkServices, Unavailable>(
//             "network.so", "quillora_network_services", "network");
//         return services;
//     }
namespace LateLibrary {

using Entry = void* (*)();

// The library's entry point; none (and `error` says why) when the library or its entry is missing.
[[nodiscard]] std::optional<Entry> entry(const char* fileName, const char* entryName, QString& error);

// The `Services` the library's entry point answers; without the library, an `Unavailable` made from
// the reason (and the reason logged once), which fails each call with it. Call once.
template <typename Services, typename Unavailable>
Services& services(const char* fileName, const char* entryName, const char* what) {
    QString reason;
    if (const auto found = entry(fileName, entryName, reason))
        return *static_cast<Services*>((*found)());
    reason = QStringLiteral("the %1 library cannot be loaded (%2)").arg(QLatin1String(what), reason);
    qWarning().noquote() << QStringLiteral("[Start] ") + reason;
    static Unavailable unavailable(reason);
    return unavailable;
}

} // namespace LateLibrary
