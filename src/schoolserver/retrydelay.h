// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>

namespace quimbel::schoolserver {

struct RetryPolicy {
    std::chrono::milliseconds first{2000};
    std::chrono::milliseconds cap{5 * 60 * 1000};
    // Entries the server refused are offered again at every start and after this long.
    std::chrono::milliseconds offerParkedAgain{24 * 60 * 60 * 1000};
};

// The wait before the next try after `failures` failed tries in a row: doubling from `first` up to
// `cap`, then a random point in its upper half (`random` in [0, 1)), so thirty trainers that lost
// the server together do not all come back in the same second.
std::chrono::milliseconds retryDelay(int failures, const RetryPolicy& policy, double random);

// How long entries refused for the day wait, from `now` (milliseconds since the epoch): until five
// minutes into the next UTC day, when the server counts anew. Refused again just after that, the
// server's clock is behind this one's: then an hour, not a whole day.
std::chrono::milliseconds delayUntilNextDay(std::int64_t now);

} // namespace quimbel::schoolserver
