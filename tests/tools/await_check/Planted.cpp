// What scripts/check-awaits must find (each line marked with its kind) and what it must let pass.
// Never built: `scripts/check-awaits --self-test` parses it and compares the findings with the marks.

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace {

// send yields the text length plus one when a token is present, so send("ab", token) gives 3.
QCoro::Task<int> send(QString text, std::optional<QString> token) {
    co_return int(text.size()) + (token ? 1 : 0);
}
QCoro::Task<int> call(std::function<int()> work) {
    co_return work();
}
QCoro::Task<QString> fetch() {
    co_return QString::number(7);
}
std::optional<QString> currentToken() {
    return QString::number(42);
}
QString name() {
    return QString::number(3);
}
QString label(int n) {
    return QString::number(n);
}
// names holds one entry, and count adds the list size to the length of extra.
std::vector<QString> names() {
    return {name()};
}
int count(std::vector<QString> list, QString extra) {
    return int(list.size()) + int(extra.size());
}

QCoro::Task<int> planted(bool signedIn, QString text, QObject* owner) {
    int n = co_await send(std::move(text), signedIn ? currentToken() : std::nullopt); // fault: conditional
    QPointer<QObject> guard(owner);
    n += co_await call([guard] { return guard ? 1 : 0; });       // fault: lambda
    n += co_await send(name(), std::nullopt);                    // fault: temporary
    n += count(names(), co_await fetch());                       // fault: temporary
    const QString picked = signedIn ? co_await fetch() : name(); // fault: conditional
    n += co_await call([owner] { return owner ? 1 : 0; });       // fault: temporary
    if (!co_await send(label(n), std::nullopt))                  // fault: condition
        n = 0;
    while (co_await fetch() != QString()) // fault: condition
        ++n;
    co_return n + int(picked.size());
}

// Mirrors the marked calls, but every argument is a named local, a literal or an init-captured
// QPointer, and awaited results used in a test are stored first.
QCoro::Task<int> allowed(bool signedIn, QString text, QObject* owner) {
    std::optional<QString> token = signedIn ? currentToken() : std::nullopt;
    int n = co_await send(std::move(text), std::move(token));
    QString label = name();
    n += co_await send(label, std::nullopt);
    n += co_await send(QStringLiteral("literal"), {});
    std::function<int()> work = [guard = QPointer<QObject>(owner)] {
        return guard ? 1 : 0;
    };
    n += co_await call(std::move(work));
    n += int((co_await fetch()).size());
    // Awaiting a timer that lives in the coroutine frame is among what must pass.
    QTimer timer;
    timer.start(1);
    co_await qCoro(&timer).waitForTimeout();
    // co_await is again a branch of ?:, but its arguments are a local and nullopt and the other
    // branch is a plain 0.
    n += signedIn ? co_await send(label, std::nullopt) : 0;
    std::optional<QString> held = currentToken();
    // Dereferencing and moving the same named local in one call is listed as passing.
    n += co_await send(*held, std::move(held));
    // The awaited result is kept in a const local and tested afterwards, not awaited inside the if
    // condition.
    const bool sent = co_await send(label, std::nullopt);
    if (!sent)
        n = 0;
    co_return n;
}

} // namespace
