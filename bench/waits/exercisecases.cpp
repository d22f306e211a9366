// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a pupil waits on in the exercise windows: a new task, a click mark, a check.
#include "cases.h"
#include "trainerwindows.h"
#include "windowsteps.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace quimbel::bench {

namespace {

// A step as the pupil sees it: the handler, then the window repainted on the screen at once.
template <typename Step>
void stepAndShow(QWidget* window, Step step)
{
    step();
    // repaint() paints before it returns, while update() would only queue a paint for an event
    // loop that the timed loops do not run. A hidden window paints nothing, so each case opens its
    // window first.
    window->repaint();
}

// One body serves two menu items, because the item sets the mode in which the same button makes
// its task. With shown false the loop adds no repaint, so a paint that the click merely queues
// stays out of the measured time.
void graphNewTask(benchmark::State& state, QAction* item, bool shown)
{
    // Opening comes before the loop and so is not timed. Google Benchmark may call this function
    // several times with growing iteration counts, so the setup has to work again on a window that
    // was used before.
    openForSteps(item, &trainer().graph());
    for (auto _ : state) {
        trainer().graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click();
        if (shown)
            trainer().graph().repaint();
    }
    trainer().graph().hide();
}

void graphClickMark(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("graphDrawingItem")), &trainer().graph());
    trainer().graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click();
    int column = 0;
    for (auto _ : state) {
        // Pairs of clicks: every second one also draws the line between the two.
        const QPointF at(100 + column, 200);
        // Moves x on by 7 and wraps at 400, which keeps it between 100 and 499: after column 399
        // comes 406 % 400 = 6. As 7 and 400 share no factor, all 400 columns are used before one
        // repeats.
        column = (column + 7) % 400;
        QMouseEvent press(QEvent::MouseButtonPress, at, trainer().graph().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent returns only when the press has been handled, so the event can live on the
        // stack and be captured by reference.
        stepAndShow(&trainer().graph(), [&press] { QCoreApplication::sendEvent(&trainer().graph(), &press); });
    }
    trainer().graph().hide();
}

void graphCheck(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("graphDrawingItem")), &trainer().graph());
    trainer().graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click();
    // The task is made once and no click is sent to the drawing, so every iteration checks the
    // same task.
    for (auto _ : state)
        stepAndShow(&trainer().graph(), [] { trainer().graph().findChild<QPushButton*>(QStringLiteral("checkButton"))->click(); });
    trainer().graph().hide();
}

void slopeNewTask(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("slopeItem")), &trainer().slope());
    for (auto _ : state)
        stepAndShow(&trainer().slope(), [] { trainer().slope().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    trainer().slope().hide();
}

void slopeCheck(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("slopeItem")), &trainer().slope());
    trainer().slope().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click();
    // Filled in after the new task, so that nothing its button does to the fields can undo these
    // texts. They need not solve the task: the verdict of the check is not looked at.
    trainer().slope().findChild<QLineEdit*>(QStringLiteral("answerEdit"))->setText(QStringLiteral("1/4"));
    trainer().slope().findChild<QLineEdit*>(QStringLiteral("slopeNumerator"))->setText(QStringLiteral("1"));
    trainer().slope().findChild<QLineEdit*>(QStringLiteral("slopeDenominator"))->setText(QStringLiteral("4"));
    for (auto _ : state)
        stepAndShow(&trainer().slope(), [] { trainer().slope().findChild<QPushButton*>(QStringLiteral("checkButton"))->click(); });
    trainer().slope().hide();
}

void systemsNewTask(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("equalizationItem")), &trainer().systems());
    for (auto _ : state)
        stepAndShow(&trainer().systems(), [] { trainer().systems().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    trainer().systems().hide();
}

void systemsCheck(benchmark::State& state)
{
    openForSteps(trainer().main().findChild<QAction*>(QStringLiteral("equalizationItem")), &trainer().systems());
    trainer().systems().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click();
    int field = 0;
    // The texts follow the order of this list: intersectionX gets "1x", setupFirst "2x", and so on
    // to intersectionY with "9x". No two fields hold the same text.
    for (QLineEdit* edit : {trainer().systems().findChild<QLineEdit*>(QStringLiteral("intersectionX")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("setupFirst")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("setupSecond")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("transformedXSide")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("transformedConstantSide")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("xLetter")),
                            trainer().systems().findChild<QLineEdit*>(QStringLiteral("xValue")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("yValue")), trainer().systems().findChild<QLineEdit*>(QStringLiteral("intersectionY"))})
        edit->setText(QString::number(++field) + QStringLiteral("x"));
    for (auto _ : state)
        stepAndShow(&trainer().systems(), [] { trainer().systems().findChild<QPushButton*>(QStringLiteral("checkButton"))->click(); });
    trainer().systems().hide();
}

} // namespace

void registerExerciseCases()
{
    // The menu items are looked up now, not when the case runs, so setTrainer() must have been
    // called. The names matter to targets.cpp: its prefix "graph/new task, " matches this case and
    // the next, but not those with "shown" before the comma.
    benchmark::RegisterBenchmark("graph/new task, graph drawing", graphNewTask, trainer().main().findChild<QAction*>(QStringLiteral("graphDrawingItem")), false);
    benchmark::RegisterBenchmark("graph/new task, equation", graphNewTask, trainer().main().findChild<QAction*>(QStringLiteral("functionEquationItem")), false);
    benchmark::RegisterBenchmark("graph/new task shown, graph drawing", graphNewTask, trainer().main().findChild<QAction*>(QStringLiteral("graphDrawingItem")), true);
    benchmark::RegisterBenchmark("graph/new task shown, equation", graphNewTask, trainer().main().findChild<QAction*>(QStringLiteral("functionEquationItem")), true);
    benchmark::RegisterBenchmark("graph/click mark shown", graphClickMark);
    benchmark::RegisterBenchmark("graph/check with green graph shown", graphCheck);
    benchmark::RegisterBenchmark("slope/new task shown", slopeNewTask);
    benchmark::RegisterBenchmark("slope/check shown", slopeCheck);
    benchmark::RegisterBenchmark("systems/new task shown", systemsNewTask);
    benchmark::RegisterBenchmark("systems/check shown", systemsCheck);
}

} // namespace quimbel::bench
