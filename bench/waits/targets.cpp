// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "targets.h"

#include <cstdio>

#include <unistd.h>

namespace quimbel::bench {

namespace {

// The longest a pupil should wait; every case whose name starts with the prefix is held to it.
struct Target {
    // Matching by prefix lets one target cover many cases, and copes with what Google Benchmark
    // appends to a name, such as the fixed iteration count.
    const char* prefix;
    double limitMs;
};

// The comma and blank in the first prefix keep the "graph/new task shown" cases out of its limit.
constexpr Target targets[] = {
    {"graph/new task, ", 1.0},
    {"menu/", 20.0},
    {"result file/save", 1.0},
    {"result file/load", 1.0},
    {"history/open window, 10000 entries", 100.0},
    {"history/window's wait, damaged 100000 entries repaired", 100.0},
};

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

TargetReporter::TargetReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

void TargetReporter::ReportRuns(const std::vector<Run>& reports)
{
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        if (run.error_occurred)
            continue;
        // Without repetitions the single run counts. With them the separate runs are passed over
        // and only the median is kept, not the mean or the deviation.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (!single && !median)
            continue;
        // The adjusted time is per iteration in the run's own unit. 500000 ns divided by 1e9 gives
        // 0.0005 s, which is stored as 0.5 ms.
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        millisecondsByCase[run.run_name.str()] = seconds * 1000.0;
    }
}

bool printTargetVerdicts(const TargetReporter& reporter)
{
    bool allPass = true;
    std::printf("\nTargets (median real time per step):\n");
    for (const Target& target : targets) {
        bool seen = false;
        for (const auto& [name, milliseconds] : reporter.millisecondsByCase) {
            if (!startsWith(name, target.prefix))
                continue;
            seen = true;
            const bool pass = milliseconds <= target.limitMs;
            // One slow case is enough to turn the whole result, however many cases share the
            // target.
            allPass = allPass && pass;
            std::printf("%s %-45s %8.3f ms <= %5.1f ms\n", pass ? "PASS" : "FAIL", name.c_str(), milliseconds,
                        target.limitMs);
        }
        // A target whose cases did not run, for instance because of a filter, is listed but does
        // not count as failed.
        if (!seen)
            std::printf("---- %-45s not run\n", target.prefix);
    }
    // What keeping the history adds to "&Note berechnen": the difference of the two gradings.
    const auto with = reporter.millisecondsByCase.find("history/grade with history");
    const auto without = reporter.millisecondsByCase.find("history/grade without history");
    // These two are looked up by their full names, and the difference needs both. With 12.0 ms and
    // 8.5 ms the history adds 3.5 ms, which passes; a negative difference passes as well.
    if (with != reporter.millisecondsByCase.end() && without != reporter.millisecondsByCase.end()) {
        const double added = with->second - without->second;
        const bool pass = added <= 5.0;
        allPass = allPass && pass;
        std::printf("%s %-45s %8.3f ms <= %5.1f ms\n", pass ? "PASS" : "FAIL", "history/added to a grading", added,
                    5.0);
    } else {
        std::printf("---- %-45s not run\n", "history/added to a grading");
    }
    return allPass;
}

} // namespace quimbel::bench
