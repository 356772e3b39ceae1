#pragma once

#include <atomic>
#include <chrono>

// Adds the time from its construction to its destruction to a total in seconds; without a
// total (a call outside a timed run) it times nothing. Totals shared by several threads are
// atomic, and then add up the time of every thread.
class StageTimer
{
public:
    explicit StageTimer(double *total) : m_plain(total) {}
    explicit StageTimer(std::atomic<double> *total) : m_shared(total) {}
    ~StageTimer()
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        if (m_plain)
            *m_plain += seconds;
        if (m_shared)
            m_shared->fetch_add(seconds, std::memory_order_relaxed);
    }
    StageTimer(const StageTimer &) = delete;
    StageTimer &operator=(const StageTimer &) = delete;

private:
    double *m_plain = nullptr;
    std::atomic<double> *m_shared = nullptr;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
