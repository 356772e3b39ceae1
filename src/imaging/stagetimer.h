#pragma once

#include <chrono>

// Adds the time from its construction to its destruction to a total in seconds; without a
// total (a call outside a timed run) it times nothing.
class StageTimer
{
public:
    explicit StageTimer(double *total) : m_total(total), m_start(std::chrono::steady_clock::now()) {}
    ~StageTimer()
    {
        if (m_total)
            *m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    StageTimer(const StageTimer &) = delete;
    StageTimer &operator=(const StageTimer &) = delete;

private:
    double *m_total;
    std::chrono::steady_clock::time_point m_start;
};
