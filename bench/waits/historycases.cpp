// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice history with 10,000 entries: its window opened until painted, and what adding
// an entry adds to "&Note berechnen"; and the window while a damaged history of 100,000 entries
// is replaced in the history's writing thread.
#include "cases.h"
#include "historysample.h"
#include "historystore.h"
#include "historywindow.h"
#include "notice.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace quimbel::bench {

namespace {

constexpr int entries = 10000;
constexpr int damagedEntries = 100000;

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

// The bytes of a history of 100,000 entries without its version, which makes it damaged to the
// store: every entry can still be read and goes into the new history.
QByteArray damagedHistoryBytes(const QString& folder)
{
    history::HistoryStore store(folder);
    store.add(history::sampleHistory(damagedEntries, QDateTime::currentDateTime().addDays(-damagedEntries)));
    const QString name = QStringLiteral("bench damage");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(store.databasePath());
        if (database.open())
            QSqlQuery(database).exec(QStringLiteral("DELETE FROM history_schema"));
    }
    QSqlDatabase::removeDatabase(name);
    QFile file(store.databasePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window reads the damaged history, which is replaced meanwhile: the time is the longest the
// window's thread was kept from its events, a timer ticking every millisecond telling it.
void repairDamagedHistory(benchmark::State& state)
{
    const QTemporaryDir made;
    const QByteArray damaged = damagedHistoryBytes(made.path());
    // The notice that tells the pupil of the new history waits for them, not for the repair.
    const NoticeShower previous = setNoticeShower([](QWidget*, NoticeKind, const QString&, const QString&) {});
    for (auto _ : state) {
        const QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(history::HistoryStore::fileName()));
        if (!file.open(QIODevice::WriteOnly) || file.write(damaged) != damaged.size()) {
            state.SkipWithError("the damaged history cannot be written");
            return;
        }
        file.close();
        HistoryWindow window(folder.path());
        window.show();
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.nsecsElapsed() - lastTick);
            lastTick = clock.nsecsElapsed();
        });
        clock.start();
        ticker.start();
        window.reload();
        window.repaint();
        longest = std::max(longest, clock.nsecsElapsed() - lastTick);
        state.counters["repair_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(static_cast<double>(longest) / 1e9);
        window.hide();
    }
    setNoticeShower(previous);
}

} // namespace

void registerHistoryCases()
{
    fillTheUsersHistory();
    benchmark::RegisterBenchmark("history/open window, 10000 entries", openWindow);
    benchmark::RegisterBenchmark("history/grade with history", gradeWithHistory);
    benchmark::RegisterBenchmark("history/grade without history", gradeWithoutHistory);
    benchmark::RegisterBenchmark("history/window's wait, damaged 100000 entries repaired", repairDamagedHistory)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace quimbel::bench
