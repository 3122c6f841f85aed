#pragma once

#include "document/command_withdrawn.h"

#include <atomic>
#include <cstdint>

namespace vorsel {

// Ends long work that the person stopped with Cancel; the command ends there, as after a question they declined.
struct WorkCancelled : CommandWithdrawn
{
};

// What long work running off the window's thread tells the window about how far it has come, and what the window
// tells it back: whether the person has pressed Cancel. Both sides may use it at once.
class WorkProgress
{
public:
    // How much there is to do, in any unit the work counts in; 0 while unknown.
    void setTotal(std::uint64_t total) { m_total.store(total, std::memory_order_relaxed); }
    void setDone(std::uint64_t done) { m_done.store(done, std::memory_order_relaxed); }
    std::uint64_t total() const { return m_total.load(std::memory_order_relaxed); }
    std::uint64_t done() const { return m_done.load(std::memory_order_relaxed); }

    // Work that may stop half way looks here between its parts, and throws WorkCancelled when asked to stop; work
    // whose stop would leave something half done never looks.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void throwIfCancelled() const
    {
        if (cancelled())
            throw WorkCancelled();
    }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_cancelled{false};
};

} // namespace vorsel
