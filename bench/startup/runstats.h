// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace quimbel::bench {

// One start of a program until its first paint, seen from the starting process.
struct StartRun {
    bool ok = false;
    double wallMs = 0;   // from just before the start until the first paint
    double peakMb = 0;   // the child's peak resident memory (ru_maxrss)
    double cpuMs = 0;    // user and system time of the whole run, to its end
    std::string failure; // why the run did not count
};

// Starts `program` with `arguments`, waits for its "firstpaint" line and for its end.
StartRun startOnce(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs);

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values);

} // namespace quimbel::bench
