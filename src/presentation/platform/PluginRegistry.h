#pragma once

#include "presentation/platform/PlatformSeams.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class TokenStore;

// Where the host's native plugins make the platform services available to the app, in the order it
// registers them: file-open and file-save dialogs (with the picture picker), the secure credential
// store, printing, the share sheet, link opening. Each registration puts the desktop's service in
// place; screens get them through seams(), never by constructing them.
//
//     PluginRegistry plugins(view);
//     plugins.registerPlugin(kFileSelectorPluginName);   // ... one call per plugin, by the engine
//     new ProfileScreen(..., plugins.seams());
class PluginRegistry {
public:
    // The registration names in the host's order.
    static const QStringList& names();

    // Dialogs of the share sheet open over `dialogParent`'s window.
    explicit PluginRegistry(QWidget* dialogParent = nullptr);
    ~PluginRegistry();

    // Makes the named plugin's service available; false (and nothing changes) for an unknown name
    // or one already registered.
    bool registerPlugin(const QString& name);
    // Every plugin in order: what a start without a host does.
    void registerAll();

    // The names registered so far, in the order they came.
    [[nodiscard]] const QStringList& registered() const { return m_registered; }
    [[nodiscard]] bool has(const QString& name) const { return m_registered.contains(name); }

    // The registered services; a service whose plugin is not registered is null.
    [[nodiscard]] PlatformSeams seams() const { return m_seams; }
    // A store over the operating system's credential store; without the secure-storage plugin, a
    // store whose every call fails, so the token is never kept anywhere else.
    [[nodiscard]] std::unique_ptr<TokenStore> makeTokenStore() const;

private:
    QPointer<QWidget> m_dialogParent;
    QStringList m_registered;
    PlatformSeams m_seams;
};
