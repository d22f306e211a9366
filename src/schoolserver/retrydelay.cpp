// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "retrydelay.h"

#include <algorithm>

namespace quimbel::schoolserver {

// Computes two waits without keeping any state: a randomised, doubling one after failed tries, and
// one that lasts into the next UTC day.
std::chrono::milliseconds retryDelay(int failures, const RetryPolicy& policy, double random)
{
    using std::chrono::milliseconds;
    milliseconds delay = policy.first;
    // With first at 2000 ms, three failures give 8000 ms; stopping at the cap also keeps a large
    // count from overflowing.
    for (int doubling = 1; doubling < failures && delay < policy.cap; ++doubling)
        delay *= 2;
    delay = std::min(std::max(delay, milliseconds(1)), policy.cap);
    const double share = 0.5 + 0.5 * std::clamp(random, 0.0, 1.0);
    return std::max(milliseconds(1), milliseconds(static_cast<milliseconds::rep>(static_cast<double>(delay.count()) * share)));
}

std::chrono::milliseconds delayUntilNextDay(std::int64_t now)
{
    using namespace std::chrono;
    constexpr std::int64_t day = duration_cast<milliseconds>(hours(24)).count();
    // The second modulo keeps times before 1970 in range: -1 becomes the last millisecond of a
    // day.
    const std::int64_t sinceMidnight = ((now % day) + day) % day;
    const milliseconds delay = milliseconds(day - sinceMidnight) + minutes(5);
    // At 00:10 UTC the delay would be 23 h 55 min, so it becomes one hour; at 23:00 it stays 1 h 5
    // min.
    return delay > hours(23) ? duration_cast<milliseconds>(hours(1)) : delay;
}

} // namespace quimbel::schoolserver
