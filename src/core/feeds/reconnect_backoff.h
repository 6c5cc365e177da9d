// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

namespace kiymet {

struct BackoffTiming {
    std::chrono::milliseconds initial { 1000 };
    // A dealer waits at most this long (give or take the spread) for prices once the market is
    // back; ten seconds still keeps a few hundred dealers off a restarting server's back.
    std::chrono::milliseconds max { 10000 };
    double jitter = 0.25; // ± this fraction
};

// Delays between reconnect attempts: the first, then doubling up to a cap, each spread by a
// random factor so that many dealers do not reconnect to the shared server in step.
class ReconnectBackoff {
public:
    using Timing = BackoffTiming;

    explicit ReconnectBackoff(Timing timing = {})
        : m_timing(timing)
    {
    }

    // The next delay; `random01` is uniform in [0, 1).
    std::chrono::milliseconds next(double random01);
    void reset() { m_attempt = 0; }

private:
    Timing m_timing;
    int m_attempt = 0;
};

} // namespace kiymet
