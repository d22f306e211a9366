// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice history with 10,000 entries: its window opened until painted, and what adding
// an entry adds to "&Note berechnen".
#include "cases.h"
#include "historysample.h"
#include "historystore.h"
#include "historywindow.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace quimbel::bench {

namespace {

constexpr int entries = 10000;

// The program's own scoreboard saves into the history of the user's folder (a folder of the
// benchmark's, see main.cpp), which holds 10,000 entries before the first case.
void fillTheUsersHistory()
{
    history::HistoryStore store(history::HistoryStore::defaultFolder());
    if (store.load().entries.size() < static_cast<std::size_t>(entries))
        store.add(history::sampleHistory(entries, QDateTime::currentDateTime().addDays(-entries)));
}

void openWindow(benchmark::State& state)
{
    // As the program opens it: each reading first waits for the scoreboard's recorder.
    HistoryWindow window(history::HistoryStore::defaultFolder(), &trainer().historyRecorder());
    for (auto _ : state) {
        window.reload();
        window.show();
        window.repaint();
        window.hide();
    }
}

// "&Note berechnen" on the program's scoreboard, whose saves reach the history.
void gradeWithHistory(benchmark::State& state)
{
    for (auto _ : state)
        trainer().scoreboard().computeGrade();
}

// The same on a scoreboard that keeps no history: the difference is what the history adds.
void gradeWithoutHistory(benchmark::State& state)
{
    ScoreboardWindow board;
    for (auto _ : state)
        board.computeGrade();
}

} // namespace

void registerHistoryCases()
{
    fillTheUsersHistory();
    benchmark::RegisterBenchmark("history/open window, 10000 entries", openWindow);
    benchmark::RegisterBenchmark("history/grade with history", gradeWithHistory);
    benchmark::RegisterBenchmark("history/grade without history", gradeWithoutHistory);
}

} // namespace quimbel::bench
