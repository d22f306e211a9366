// A menu command until its window is on the screen: chosen, shown modally, painted once, closed.
#include "ausw.h"
#include "cases.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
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
        {"Gleichungen", Form1->MenuItem4, Form2},
        {"Einsetzungsgleichheit", Form1->MenuItem5, Form3},
        {"Graph Zeichnen", Form1->MenuItem11, Form4},
        {"Funktionsgleichung", Form1->MenuItem10, Form4},
        {"Funktionsgleichung aus zwei Punkten", Form1->MenuItem13, Form4},
        {"Steigung ausrechnen", Form1->MenuItem12, Form5},
        {"Y-Achsenabschnitt", Form1->MenuItem8, Form5},
        {"Gleichsetzungsverfahren", Form1->MenuItem18, Form6},
        {"Einsetzungsverfahren", Form1->MenuItem20, Form6},
        {"Anzeigen", Form1->MenuItem16, ergebnis},
    };
    for (const auto& command : commands)
        benchmark::RegisterBenchmark((std::string("menu/") + command.name).c_str(), menuCommand, command.item,
                                     command.window);
}

} // namespace quimbel::bench
