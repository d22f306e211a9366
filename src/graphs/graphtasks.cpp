// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphtasks.h"

#include "generator.h"
#include "numtext.h"

#include <cstdlib>

namespace quimbel {

// Draws the random lines for the graph exercises, words them for the pupil and judges the answers.
// Apart from advancing the shared generator no state is kept here: the caller holds the drawn
// slope and intercept and hands them back for judging, which returns the verdict text together
// with the score calls to apply. Clicks are judged in pixels against the frame, typed answers as
// text. The slope is drawn before the intercept, so swapping the two would change which task a
// given seed yields.
LineTask drawGraphTask()
{
    LineTask task;
    task.slope = randomBelow(10) - 5;
    task.intercept = randomBelow(10) - 5;
    return task;
}

LineTask drawFunctionEquationTask()
{
    LineTask task;
    task.slope = randomBelow(11) - 5;
    task.intercept = randomBelow(11) - 5;
    return task;
}

qint32 drawEntryNumber()
{
    return randomBelow(9) + 1;
}

QString xTermText(qint32 slope)
{
    const QString variable = QStringLiteral("x");
    switch (slope) {
    case -1:
        return QStringLiteral("-x");
    case 0:
        return QString();
    case 1:
        return variable;
    default:
        return integerText(slope) + variable;
    }
}

QString functionTermCaption(qint32 slope, qint32 intercept)
{
    // The sign is written as an operator of its own, so a negative intercept is negated before it
    // becomes text: -3 and -2 give "y(x) = -3x - 2". Widening to 64 bits first keeps the negation
    // of the smallest qint32 from overflowing.
    QString caption = QStringLiteral("y(x) = ") + xTermText(slope);
    if (intercept > 0)
        caption += QStringLiteral(" + ") + integerText(intercept);
    else if (intercept < 0)
        caption += QStringLiteral(" - ") + integerText(-qint64{intercept});
    return caption;
}

// Rows grow downwards, so a rise is subtracted. With 50 pixels per unit, slope 2 and intercept 1,
// a click 50 columns right of the origin is compared with the row 100 + 50 = 150 above the
// origin's row.
qint64 verticalDistanceInPixels(const GraphFrame& frame, qint32 slope, qint32 intercept, QPoint pixel)
{
    // slope * (column - origin) is the graph's rise in pixels from the origin's column.
    const qint64 graphRow =
        frame.originRow() - slope * (pixel.x() - frame.originColumn()) - intercept * frame.pixelsPerUnit();
    return std::llabs(pixel.y() - graphRow);
}

bool pointLiesOnGraph(const GraphFrame& frame, qint32 slope, qint32 intercept, QPoint pixel)
{
    // distance / pixelsPerUnit < 0.2, kept in whole numbers so the bound itself is decided
    // the same way on every machine.
    return 5 * verticalDistanceInPixels(frame, slope, intercept, pixel) < frame.pixelsPerUnit();
}

qint64 graphRowAt(const GraphFrame& frame, qint32 slope, qint32 intercept, qint32 x)
{
    // The slope is widened before the multiplication so that the product is formed in 64 bits.
    const qint64 value = qint64{slope} * x + intercept;
    return frame.nearestRow(static_cast<double>(value));
}

QString firstPointVerdict(bool right)
{
    return right ? QStringLiteral("Der 1. Punkt ist richtig") : QStringLiteral("Der 1. Punkt ist falsch");
}

QString secondPointVerdict(bool right)
{
    return right ? QStringLiteral(" und 2. Punkt ist richtig") : QStringLiteral(" und der 2. Punkt ist falsch");
}

// Comparing as text avoids parsing, so an empty or non-numeric entry needs no error path and is
// just wrong.
bool typedIntegerMatches(const QString& typed, qint32 expected)
{
    return exactTextEqual(typed, integerText(expected));
}

QString slopeVerdict(bool right)
{
    return right ? QStringLiteral("Die Steigung ist richtig") : QStringLiteral("Die Steigung ist falsch");
}

QString interceptAnswerVerdict(bool right)
{
    return right ? QStringLiteral(" und der y-Achsenabschnitt ist richtig")
                 : QStringLiteral(" und der y-Achsenabschnitt ist falsch");
}

scoreboard::Judgment judgeClickedPoints(const GraphFrame& frame, qint32 slope, qint32 intercept,
                                        const std::array<QPoint, 2>& points)
{
    const bool firstRight = pointLiesOnGraph(frame, slope, intercept, points[0]);
    const bool secondRight = pointLiesOnGraph(frame, slope, intercept, points[1]);
    return {firstPointVerdict(firstRight) + secondPointVerdict(secondRight),
            {scoreboard::countAnswer(firstRight, scoreboard::graphDrawingRow),
             scoreboard::countAnswer(secondRight, scoreboard::graphDrawingRow)}};
}

scoreboard::Judgment judgeFunctionEquation(const QString& slopeEntry, const QString& interceptEntry,
                                           qint32 slope, qint32 intercept)
{
    const bool slopeRight = typedIntegerMatches(slopeEntry, slope);
    const bool interceptRight = typedIntegerMatches(interceptEntry, intercept);
    return {slopeVerdict(slopeRight) + interceptAnswerVerdict(interceptRight),
            {scoreboard::countAnswer(slopeRight, scoreboard::functionEquationRow),
             scoreboard::countAnswer(interceptRight, scoreboard::functionEquationRow)}};
}

} // namespace quimbel
