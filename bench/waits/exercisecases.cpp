// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a pupil waits on in the exercise windows: a new task, a click mark, a check.
#include "cases.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace quimbel::bench {

namespace {

// A step as the pupil sees it: the handler, then the window repainted on the screen at once.
template <typename Step>
void stepAndShow(QWidget* window, Step step)
{
    step();
    window->repaint();
}

void graphNewTask(benchmark::State& state, QAction* item, bool shown)
{
    openForSteps(item, &trainer().graph());
    for (auto _ : state) {
        trainer().graph().newTaskButton->click();
        if (shown)
            trainer().graph().repaint();
    }
    trainer().graph().hide();
}

void graphClickMark(benchmark::State& state)
{
    openForSteps(trainer().main().graphDrawingItem, &trainer().graph());
    trainer().graph().newTaskButton->click();
    int column = 0;
    for (auto _ : state) {
        // Pairs of clicks: every second one also draws the line between the two.
        const QPointF at(100 + column, 200);
        column = (column + 7) % 400;
        QMouseEvent press(QEvent::MouseButtonPress, at, trainer().graph().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        stepAndShow(&trainer().graph(), [&press] { QCoreApplication::sendEvent(&trainer().graph(), &press); });
    }
    trainer().graph().hide();
}

void graphCheck(benchmark::State& state)
{
    openForSteps(trainer().main().graphDrawingItem, &trainer().graph());
    trainer().graph().newTaskButton->click();
    for (auto _ : state)
        stepAndShow(&trainer().graph(), [] { trainer().graph().checkButton->click(); });
    trainer().graph().hide();
}

void slopeNewTask(benchmark::State& state)
{
    openForSteps(trainer().main().slopeItem, &trainer().slope());
    for (auto _ : state)
        stepAndShow(&trainer().slope(), [] { trainer().slope().newTaskButton->click(); });
    trainer().slope().hide();
}

void slopeCheck(benchmark::State& state)
{
    openForSteps(trainer().main().slopeItem, &trainer().slope());
    trainer().slope().newTaskButton->click();
    trainer().slope().answerEdit->setText(QStringLiteral("1/4"));
    trainer().slope().slopeNumerator->setText(QStringLiteral("1"));
    trainer().slope().slopeDenominator->setText(QStringLiteral("4"));
    for (auto _ : state)
        stepAndShow(&trainer().slope(), [] { trainer().slope().checkButton->click(); });
    trainer().slope().hide();
}

void systemsNewTask(benchmark::State& state)
{
    openForSteps(trainer().main().equalizationItem, &trainer().systems());
    for (auto _ : state)
        stepAndShow(&trainer().systems(), [] { trainer().systems().newTaskButton->click(); });
    trainer().systems().hide();
}

void systemsCheck(benchmark::State& state)
{
    openForSteps(trainer().main().equalizationItem, &trainer().systems());
    trainer().systems().newTaskButton->click();
    int field = 0;
    for (QLineEdit* edit : {trainer().systems().intersectionX, trainer().systems().setupFirst, trainer().systems().setupSecond, trainer().systems().transformedXSide, trainer().systems().transformedConstantSide, trainer().systems().xLetter,
                            trainer().systems().xValue, trainer().systems().yValue, trainer().systems().intersectionY})
        edit->setText(QString::number(++field) + QStringLiteral("x"));
    for (auto _ : state)
        stepAndShow(&trainer().systems(), [] { trainer().systems().checkButton->click(); });
    trainer().systems().hide();
}

} // namespace

void registerExerciseCases()
{
    benchmark::RegisterBenchmark("graph/new task, graph drawing", graphNewTask, trainer().main().graphDrawingItem, false);
    benchmark::RegisterBenchmark("graph/new task, equation", graphNewTask, trainer().main().functionEquationItem, false);
    benchmark::RegisterBenchmark("graph/new task shown, graph drawing", graphNewTask, trainer().main().graphDrawingItem, true);
    benchmark::RegisterBenchmark("graph/new task shown, equation", graphNewTask, trainer().main().functionEquationItem, true);
    benchmark::RegisterBenchmark("graph/click mark shown", graphClickMark);
    benchmark::RegisterBenchmark("graph/check with green graph shown", graphCheck);
    benchmark::RegisterBenchmark("slope/new task shown", slopeNewTask);
    benchmark::RegisterBenchmark("slope/check shown", slopeCheck);
    benchmark::RegisterBenchmark("systems/new task shown", systemsNewTask);
    benchmark::RegisterBenchmark("systems/check shown", systemsCheck);
}

} // namespace quimbel::bench
