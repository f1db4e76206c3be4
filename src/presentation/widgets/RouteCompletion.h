#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>

// The result of one route, shared between the navigator (which completes it when the route closes) and
// the coroutine that pushed the route and awaits it. The awaiting coroutine is resumed from the event loop,
// never from inside the navigator's own bookkeeping.
class RouteCompletion {
public:
    void complete(const QVariant& result);
    [[nodiscard]] bool isDone() const { return m_result.has_value(); }

    // Holds a plain pointer: the awaiting coroutine keeps the shared state alive in a local.
    struct Awaiter {
        RouteCompletion* state;
        bool await_ready() const noexcept { return state->isDone(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->m_waiter = h; }
        QVariant await_resume() const { return state->m_result.value_or(QVariant()); }
    };

private:
    std::optional<QVariant> m_result;
    std::coroutine_handle<> m_waiter;
};
