#pragma once

#include "QuilloraEngine.h"

#include <map>
#include <memory>
#include <string>

// A registrar: the plugin's registration name and the engine it registers with.
struct QuilloraPluginRegistrar {
    QuilloraEngine* engine;
    std::string name;
};

// The registrars an engine hands out, one per plugin name, alive as long as the engine.
class PluginRegistrars {
public:
    QuilloraPluginRegistrar* forName(QuilloraEngine* engine, const char* name) {
        if (!engine || !name)
            return nullptr;
        auto& registrar = m_registrars[name];
        if (!registrar)
            registrar = std::make_unique<QuilloraPluginRegistrar>(QuilloraPluginRegistrar{engine, name});
        return registrar.get();
    }

private:
    std::map<std::string, std::unique_ptr<QuilloraPluginRegistrar>> m_registrars;
};
