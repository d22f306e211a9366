// What a pupil waits on in the exercise windows: a new task, a click mark, a check.
#include "cases.h"
#include "unit1.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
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
    openForSteps(item, Form4);
    for (auto _ : state) {
        Form4->Button3->click();
        if (shown)
            Form4->repaint();
    }
    Form4->hide();
}

void graphClickMark(benchmark::State& state)
{
    openForSteps(Form1->MenuItem11, Form4);
    Form4->Button3->click();
    int column = 0;
    for (auto _ : state) {
        // Pairs of clicks: every second one also draws the line between the two.
        const QPointF at(100 + column, 200);
        column = (column + 7) % 400;
        QMouseEvent press(QEvent::MouseButtonPress, at, Form4->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        stepAndShow(Form4, [&press] { QCoreApplication::sendEvent(Form4, &press); });
    }
    Form4->hide();
}

void graphCheck(benchmark::State& state)
{
    openForSteps(Form1->MenuItem11, Form4);
    Form4->Button3->click();
    for (auto _ : state)
        stepAndShow(Form4, [] { Form4->Button2->click(); });
    Form4->hide();
}

void slopeNewTask(benchmark::State& state)
{
    openForSteps(Form1->MenuItem12, Form5);
    for (auto _ : state)
        stepAndShow(Form5, [] { Form5->Button3->click(); });
    Form5->hide();
}

void slopeCheck(benchmark::State& state)
{
    openForSteps(Form1->MenuItem12, Form5);
    Form5->Button3->click();
    Form5->Edit1->setText(QStringLiteral("1/4"));
    Form5->Edit2->setText(QStringLiteral("1"));
    Form5->Edit3->setText(QStringLiteral("4"));
    for (auto _ : state)
        stepAndShow(Form5, [] { Form5->Button2->click(); });
    Form5->hide();
}

void systemsNewTask(benchmark::State& state)
{
    openForSteps(Form1->MenuItem18, Form6);
    for (auto _ : state)
        stepAndShow(Form6, [] { Form6->Button3->click(); });
    Form6->hide();
}

void systemsCheck(benchmark::State& state)
{
    openForSteps(Form1->MenuItem18, Form6);
    Form6->Button3->click();
    int field = 0;
    for (QLineEdit* edit : {Form6->Edit1, Form6->Edit2, Form6->Edit3, Form6->Edit5, Form6->Edit6, Form6->Edit8,
                            Form6->Edit9, Form6->Edit11, Form6->Edit12})
        edit->setText(QString::number(++field) + QStringLiteral("x"));
    for (auto _ : state)
        stepAndShow(Form6, [] { Form6->Button2->click(); });
    Form6->hide();
}

} // namespace

void registerExerciseCases()
{
    benchmark::RegisterBenchmark("graph/new task, graph drawing", graphNewTask, Form1->MenuItem11, false);
    benchmark::RegisterBenchmark("graph/new task, equation", graphNewTask, Form1->MenuItem10, false);
    benchmark::RegisterBenchmark("graph/new task shown, graph drawing", graphNewTask, Form1->MenuItem11, true);
    benchmark::RegisterBenchmark("graph/new task shown, equation", graphNewTask, Form1->MenuItem10, true);
    benchmark::RegisterBenchmark("graph/click mark shown", graphClickMark);
    benchmark::RegisterBenchmark("graph/check with green graph shown", graphCheck);
    benchmark::RegisterBenchmark("slope/new task shown", slopeNewTask);
    benchmark::RegisterBenchmark("slope/check shown", slopeCheck);
    benchmark::RegisterBenchmark("systems/new task shown", systemsNewTask);
    benchmark::RegisterBenchmark("systems/check shown", systemsCheck);
}

} // namespace quimbel::bench
