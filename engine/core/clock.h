#pragma once
// The engine's wall clock. Wall-clock waits, advertisement expiry and the local date and
// time all read this, never the system clock directly, so headless runs can use a virtual
// clock that tests move forward by hours in microseconds.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace nf {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since the clock was created.
    virtual double now() const = 0;
    // Milliseconds since the Unix epoch (the local date and time the game sees).
    virtual std::int64_t unix_ms() const = 0;
};

// Moves only when told. The headless driver advances it by each frame's real frame time;
// tests may jump it. Reads are safe from any thread.
class VirtualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC: a fixed start keeps seeded runs identical.
    static constexpr std::int64_t default_epoch_ms = 1767225600000;
    explicit VirtualClock(std::int64_t epoch_ms = default_epoch_ms) : m_epoch_ms(epoch_ms) {}
    double now() const override { return m_now.load(); }
    std::int64_t unix_ms() const override { return m_epoch_ms + static_cast<std::int64_t>(m_now.load() * 1000.0); }
    void advance(double seconds) { m_now.store(m_now.load() + seconds); }

private:
    std::int64_t m_epoch_ms;
    std::atomic<double> m_now{0.0};
};

class SystemClock final : public Clock {
public:
    SystemClock() : m_start(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    std::int64_t unix_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace nf
