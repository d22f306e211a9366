// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the trainer and the reference program in turn, each until its main window's first
// paint, and checks the trainer's start-up against the reference measured in the same run.
//
//   quimbel_bench_startup [--runs N] [--warmup N] [--trainer PATH] [--reference PATH]
//                         [--server-settings PATH]
//
// With --server-settings, the trainer also starts a third way, sending to the school server that
// file names, and its start-up is held against the trainer's own without one.
#include "runstats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using quimbel::bench::Spread;
using quimbel::bench::spreadOf;
using quimbel::bench::StartRun;
using quimbel::bench::startOnce;

namespace {

// The trainer may take at most 30 % longer than the bare program to show its main window...
constexpr double maxStartRatio = 1.3;
// ...and hold at most 8 MB more at its peak.
constexpr double maxExtraPeakMb = 8.0;
// A configured school server adds only the reading of its settings before the first paint; the
// uploader starts after it. 5 % is about the spread of two medians of the same program here over
// 41 runs (0.96 to 1.03); over 15 it was 0.96 to 1.11, too wide to tell 5 % apart.
constexpr double maxServerRatio = 1.05;
constexpr int defaultRuns = 41;
constexpr int timeoutMs = 20000;

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    std::vector<double> wallMs;
    std::vector<double> peakMb;
    std::vector<double> cpuMs;
};

bool runOnce(Program& program, bool counted)
{
    const StartRun run = startOnce(program.path, program.arguments, timeoutMs);
    if (!run.ok) {
        std::fprintf(stderr, "%s: %s\n", program.name, run.failure.c_str());
        return false;
    }
    if (counted) {
        program.wallMs.push_back(run.wallMs);
        program.peakMb.push_back(run.peakMb);
        program.cpuMs.push_back(run.cpuMs);
    }
    return true;
}

void printRow(const char* name, const char* what, const Spread& spread)
{
    std::printf("  %-10s %-22s %9.1f %9.1f %9.1f\n", name, what, spread.median, spread.min, spread.max);
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = defaultRuns;
    int warmup = 2;
    Program trainer{"trainer", QUIMBEL_BENCH_TRAINER, {}, {}, {}, {}};
    Program reference{"reference", QUIMBEL_BENCH_REFERENCE, {}, {}, {}, {}};
    Program withServer{"+ server", QUIMBEL_BENCH_TRAINER, {}, {}, {}, {}};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--warmup") == 0)
            warmup = std::max(0, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--trainer") == 0)
            trainer.path = argv[i + 1];
        else if (std::strcmp(argv[i], "--reference") == 0)
            reference.path = argv[i + 1];
        else if (std::strcmp(argv[i], "--server-settings") == 0)
            withServer.arguments = {"--server-settings", argv[i + 1]};
    }
    const bool serverRuns = !withServer.arguments.empty();
    withServer.path = trainer.path;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up until the main window's first paint: %d runs each after %d warm-up, "
                "alternating, platform %s\n",
                runs, warmup, platform && *platform ? platform : "default (DISPLAY)");

    // Turn about, so a drift of the machine's speed falls on both alike.
    for (int i = 0; i < warmup + runs; ++i) {
        const bool counted = i >= warmup;
        if (!runOnce(trainer, counted) || !runOnce(reference, counted) || (serverRuns && !runOnce(withServer, counted)))
            return 2;
    }

    const Spread trainerWall = spreadOf(trainer.wallMs);
    const Spread referenceWall = spreadOf(reference.wallMs);
    const Spread trainerPeak = spreadOf(trainer.peakMb);
    const Spread referencePeak = spreadOf(reference.peakMb);
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < trainer.wallMs.size(); ++i)
        pairRatios.push_back(trainer.wallMs[i] / reference.wallMs[i]);
    const Spread pairRatio = spreadOf(pairRatios);

    std::printf("  %-10s %-22s %9s %9s %9s\n", "", "", "median", "min", "max");
    printRow("trainer", "wall ms to first paint", trainerWall);
    printRow("reference", "wall ms to first paint", referenceWall);
    printRow("trainer", "peak memory MB", trainerPeak);
    printRow("reference", "peak memory MB", referencePeak);
    // Processor time to the program's end: steadier than wall time when the machine is busy.
    printRow("trainer", "cpu ms (user+sys)", spreadOf(trainer.cpuMs));
    printRow("reference", "cpu ms (user+sys)", spreadOf(reference.cpuMs));
    const double ratio = trainerWall.median / referenceWall.median;
    std::printf("  ratio trainer/reference: %.2f of the medians (pair by pair: median %.2f, min %.2f, max %.2f)\n",
                ratio, pairRatio.median, pairRatio.min, pairRatio.max);

    const bool startPasses = ratio <= maxStartRatio;
    const bool peakPasses = trainerPeak.median <= referencePeak.median + maxExtraPeakMb;
    std::printf("%s start-up median %.1f ms <= %.1f x reference %.1f ms (ratio %.2f)\n", startPasses ? "PASS" : "FAIL",
                trainerWall.median, maxStartRatio, referenceWall.median, ratio);
    std::printf("%s peak memory median %.1f MB <= reference %.1f MB + %.0f MB\n", peakPasses ? "PASS" : "FAIL",
                trainerPeak.median, referencePeak.median, maxExtraPeakMb);
    if (!serverRuns)
        return startPasses && peakPasses ? 0 : 1;

    const Spread serverWall = spreadOf(withServer.wallMs);
    printRow("+ server", "wall ms to first paint", serverWall);
    printRow("+ server", "peak memory MB", spreadOf(withServer.peakMb));
    const double serverRatio = serverWall.median / trainerWall.median;
    const double serverToReference = serverWall.median / referenceWall.median;
    const bool serverPasses = serverRatio <= maxServerRatio && serverToReference <= maxStartRatio;
    std::printf("%s start-up with a school server median %.1f ms <= %.2f x without %.1f ms (ratio %.2f; to the "
                "reference %.2f <= %.1f)\n",
                serverPasses ? "PASS" : "FAIL", serverWall.median, maxServerRatio, trainerWall.median, serverRatio,
                serverToReference, maxStartRatio);
    return startPasses && peakPasses && serverPasses ? 0 : 1;
}
