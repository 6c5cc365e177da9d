// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/feeds/reconnect_backoff.h"

#include <algorithm>
#include <cmath>

namespace kiymet {

// With the default timing the base runs 1000, 2000, 4000, 8000, then 10000 ms, and each is scaled
// by 0.75 up to 1.25.
std::chrono::milliseconds ReconnectBackoff::next(double random01)
{
    const double base
        = std::min(static_cast<double>(m_timing.initial.count()) * std::ldexp(1.0, m_attempt),
            static_cast<double>(m_timing.max.count()));
    // The count stops growing at the cap.
    if (base < static_cast<double>(m_timing.max.count()))
        ++m_attempt;
    const double spread = 1.0 + m_timing.jitter * (2.0 * random01 - 1.0);
    return std::chrono::milliseconds(std::llround(base * spread));
}

} // namespace kiymet
