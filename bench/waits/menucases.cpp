// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A menu command until its window is on the screen: chosen, shown modally, painted once, closed.
#include "cases.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <benchmark/benchmark.h>

#include <string>

namespace quimbel::bench {

namespace {

void menuCommand(benchmark::State& state, QAction* item, QDialog* window)
{
    for (auto _ : state)
        chooseUntilPainted(item, window);
}

} // namespace

void registerMenuCases()
{
    const struct {
        const char* name;
        QAction* item;
        QDialog* window;
    } commands[] = {
        {"Gleichungen", trainer().main().equationWorksheetItem, &trainer().worksheet()},
        {"Einsetzungsgleichheit", trainer().main().substitutionTableItem, &trainer().substitutionTable()},
        {"Graph Zeichnen", trainer().main().graphDrawingItem, &trainer().graph()},
        {"Funktionsgleichung", trainer().main().functionEquationItem, &trainer().graph()},
        {"Funktionsgleichung aus zwei Punkten", trainer().main().twoPointsItem, &trainer().graph()},
        {"Steigung ausrechnen", trainer().main().slopeItem, &trainer().slope()},
        {"Y-Achsenabschnitt", trainer().main().interceptItem, &trainer().slope()},
        {"Gleichsetzungsverfahren", trainer().main().equalizationItem, &trainer().systems()},
        {"Einsetzungsverfahren", trainer().main().substitutionItem, &trainer().systems()},
        {"Anzeigen", trainer().main().scoreboardItem, &trainer().scoreboard()},
    };
    for (const auto& command : commands)
        benchmark::RegisterBenchmark((std::string("menu/") + command.name).c_str(), menuCommand, command.item,
                                     command.window);
}

} // namespace quimbel::bench
