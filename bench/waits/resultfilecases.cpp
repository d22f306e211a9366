// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving and loading the result file, in a folder of its own.
#include "cases.h"
#include "resultfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace quimbel::bench {

namespace {

using namespace quimbel::scoreboard;

ResultRecord someResult()
{
    ResultRecord record;
    for (int row = 0; row < recordedRows; ++row) {
        // Each row gets its own pair of numbers, for example 12 and 4 in row 4. The product is an
        // int, hence the cast back to the 16 bits of a count.
        record.counts[0][static_cast<std::size_t>(row)] = static_cast<qint16>(row * 3);
        record.counts[1][static_cast<std::size_t>(row)] = static_cast<qint16>(row);
    }
    record.total = 42;
    // The length has to agree with the three characters set below.
    record.gradeText.length = 3;
    record.gradeText.bytes = {'g', 'u', 't'};
    return record;
}

void save(benchmark::State& state)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(resultFileName());
    const ResultRecord record = someResult();
    for (auto _ : state) {
        // Folder, path and record are made before the loop, so only the saving and this test are
        // timed. Every iteration writes to the same path.
        if (saveResultFile(path, record) != ResultFileStatus::Done) {
            // A run with an error is left out by TargetReporter, so its target then shows as not
            // run.
            state.SkipWithError("the result file was not saved");
            break;
        }
    }
}

void load(benchmark::State& state)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(resultFileName());
    // The file to be read is written once, untimed; without it there is nothing to measure.
    if (saveResultFile(path, someResult()) != ResultFileStatus::Done) {
        state.SkipWithError("the result file was not saved");
        return;
    }
    for (auto _ : state) {
        const LoadedResult loaded = loadResultFile(path);
        if (loaded.status != ResultFileStatus::Done) {
            state.SkipWithError("the result file was not loaded");
            break;
        }
        // Keeps the compiler from treating the loaded record as unused.
        benchmark::DoNotOptimize(loaded.record);
    }
}

} // namespace

void registerResultFileCases()
{
    // Both names are also prefixes in the table of targets.cpp and must change together with it.
    benchmark::RegisterBenchmark("result file/save", save);
    benchmark::RegisterBenchmark("result file/load", load);
}

} // namespace quimbel::bench
