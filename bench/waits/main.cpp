// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The trainer started as the program starts it, then Google Benchmark cases on its real windows,
// then every target with PASS or FAIL. Takes Google Benchmark's own options.
#include "cases.h"
#include "targets.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

bool hasOption(int argc, char* argv[], const char* option)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The result file and the practice history of the benchmark lie in a folder of its own,
    // never in the user's.
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QDir::setCurrent(home.path());
    const std::unique_ptr<quimbel::TrainerWindows> windows = quimbel::startTrainer();
    quimbel::bench::setTrainer(*windows);
    quimbel::bench::waitUntilExposed(&windows->main());

    quimbel::bench::registerExerciseCases();
    quimbel::bench::registerMenuCases();
    quimbel::bench::registerResultFileCases();
    quimbel::bench::registerHistoryCases();

    // Medians of several repetitions stand up better to a busy machine than one mean.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.2";
    if (!hasOption(argc, argv, "--benchmark_repetitions")) {
        arguments.push_back(repetitions);
        arguments.push_back(aggregatesOnly);
    }
    if (!hasOption(argc, argv, "--benchmark_min_time"))
        arguments.push_back(minTime);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    quimbel::bench::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool pass = quimbel::bench::printTargetVerdicts(reporter);

    return pass ? 0 : 1;
}
