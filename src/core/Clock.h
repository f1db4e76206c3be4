#pragma once

#include <QDate>
#include <QDateTime>

// The source of "now" and "today" for every rule that reads the date. Production code uses
// SystemClock; tests hand a FixedClock to whatever they construct.
class Clock {
public:
    virtual ~Clock() = default;

    // The current instant in local time.
    [[nodiscard]] virtual QDateTime now() const = 0;

    // The local calendar date of now().
    [[nodiscard]] QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;

    // The process's system clock, for composition roots that have nothing more specific.
    static const SystemClock& instance();
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now)) {}

    [[nodiscard]] QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
