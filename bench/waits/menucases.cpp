// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A menu command until its window is on the screen: chosen, shown modally, painted once, closed.
#include "cases.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QAction>

#include <benchmark/benchmark.h>

#include <string>

namespace quimbel::bench {

namespace {

void menuCommand(benchmark::State& state, QAction* item, QDialog* window)
{
    // Nothing needs resetting between iterations, since each one ends with the window closed
    // again. The time covers the whole command: the trigger, the modal loop, the first paint and
    // the close.
    for (auto _ : state)
        chooseUntilPainted(item, window);
}

} // namespace

void registerMenuCases()
{
    // Ten commands share six windows; the graph window, for one, serves three of them. Item and
    // window in a row must belong together, because only the window named here is watched and
    // closed. If the item opened another modal window, the command would not return by itself.
    const struct {
        const char* name;
        QAction* item;
        QDialog* window;
    } commands[] = {
        {"Gleichungen", trainer().main().findChild<QAction*>(QStringLiteral("equationWorksheetItem")), &trainer().worksheet()},
        {"Einsetzungsgleichheit", trainer().main().findChild<QAction*>(QStringLiteral("substitutionTableItem")), &trainer().substitutionTable()},
        {"Graph Zeichnen", trainer().main().findChild<QAction*>(QStringLiteral("graphDrawingItem")), &trainer().graph()},
        {"Funktionsgleichung", trainer().main().findChild<QAction*>(QStringLiteral("functionEquationItem")), &trainer().graph()},
        {"Funktionsgleichung aus zwei Punkten", trainer().main().findChild<QAction*>(QStringLiteral("twoPointsItem")), &trainer().graph()},
        {"Steigung ausrechnen", trainer().main().findChild<QAction*>(QStringLiteral("slopeItem")), &trainer().slope()},
        {"Y-Achsenabschnitt", trainer().main().findChild<QAction*>(QStringLiteral("interceptItem")), &trainer().slope()},
        {"Gleichsetzungsverfahren", trainer().main().findChild<QAction*>(QStringLiteral("equalizationItem")), &trainer().systems()},
        {"Einsetzungsverfahren", trainer().main().findChild<QAction*>(QStringLiteral("substitutionItem")), &trainer().systems()},
        {"Anzeigen", trainer().main().findChild<QAction*>(QStringLiteral("scoreboardItem")), &trainer().scoreboard()},
    };
    // The benchmark keeps its own copy of the name, so the temporary string may go at once, and
    // the two pointers are passed by value, so the table may go too. The "menu/" in front puts
    // every command under the one target with that prefix.
    for (const auto& command : commands)
        benchmark::RegisterBenchmark((std::string("menu/") + command.name).c_str(), menuCommand, command.item,
                                     command.window);
}

} // namespace quimbel::bench
