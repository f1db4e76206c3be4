#pragma once

#include "services/TokenStore.h"

#include <functional>
#include <memory>

// A token store in memory whose failures a test can switch on. The test keeps `state` to look
// inside after handing the store to the service that owns it.
class InMemoryTokenStore final : public TokenStore {
public:
    struct State {
        std::optional<QString> token;
        bool failRead = false;
        bool failWrite = false;
        bool failRemove = false;
        int reads = 0;
        int writes = 0;
        int removes = 0;
        // Runs when remove() is called, before it acts; lets a test look at the order of steps.
        std::function<void()> onRemove;
    };

    explicit InMemoryTokenStore(std::shared_ptr<State> state = std::make_shared<State>());

    [[nodiscard]] QCoro::Task<ReadResult> read() override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> write(QString token) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> remove() override;

    [[nodiscard]] const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};
