// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quimbel::bench {

// Prints as the console reporter does and keeps each case's median real time.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved log stays plain text.
    TargetReporter();
    void ReportRuns(const std::vector<Run>& reports) override;

    // Median (or, without repetitions, the single) real time per iteration, in milliseconds.
    std::map<std::string, double> millisecondsByCase;
};

// Prints every target with PASS or FAIL against the cases that ran; true when none failed.
bool printTargetVerdicts(const TargetReporter& reporter);

} // namespace quimbel::bench
