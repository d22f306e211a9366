// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphframe.h"
#include "scorecells.h"

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <array>

// The maths and the German texts of the graph exercises, free of widgets.
namespace quimbel {

// A line y = slope * x + intercept that a task asks about.
struct LineTask {
    qint32 slope = 0;
    qint32 intercept = 0;
};
// The graph-drawing task from the running sequence of the shared generator: the slope, then
// the intercept, each in -5..4.
LineTask drawGraphTask();
// The equation task: the slope, then the intercept, each in -5..5.
LineTask drawFunctionEquationTask();
// The number the window writes into slopeEdit outside the equation mode: 1..9.
qint32 drawEntryNumber();

// "-x", "", "x" for -1, 0, 1, otherwise the slope followed by "x" ("-3x", "2x").
QString xTermText(qint32 slope);
// The function term shown to the pupil, e.g. "y(x) = -3x + 4", "y(x) = x", "y(x) =  - 2".
QString functionTermCaption(qint32 slope, qint32 intercept);

// How many pixels the clicked pixel lies above or below the graph of
// y = slope * x + intercept at the clicked column. Exact: the graph passes through whole
// pixel rows because the slope is whole.
qint64 verticalDistanceInPixels(const GraphFrame& frame, qint32 slope, qint32 intercept, QPoint pixel);
// Right when the vertical distance is less than 0.2 units (10 pixels in the graph window);
// a distance of exactly 0.2 units is wrong.
bool pointLiesOnGraph(const GraphFrame& frame, qint32 slope, qint32 intercept, QPoint pixel);

// The row where the graph crosses the column of whole value x, rounded to the nearest pixel.
qint64 graphRowAt(const GraphFrame& frame, qint32 slope, qint32 intercept, qint32 x);

QString firstPointVerdict(bool right);
// Appended to the first verdict; begins with a blank.
QString secondPointVerdict(bool right);

// A typed answer is right only when it is exactly the integer text of the expected value:
// no blanks, no "+", no leading zeros.
bool typedIntegerMatches(const QString& typed, qint32 expected);
QString slopeVerdict(bool right);
// Appended to the slope verdict; begins with a blank.
QString interceptAnswerVerdict(bool right);

// The check of the graph-drawing mode: the verdict on both clicked points and a right or
// wrong answer for each on the row "Graph zeichnen".
scoreboard::Judgment judgeClickedPoints(const GraphFrame& frame, qint32 slope, qint32 intercept,
                                        const std::array<QPoint, 2>& points);
// The check of the equation mode: the verdict on the typed slope and intercept and a right or
// wrong answer for each on the row "Funktionsgleichung".
scoreboard::Judgment judgeFunctionEquation(const QString& slopeEntry, const QString& interceptEntry,
                                           qint32 slope, qint32 intercept);

} // namespace quimbel
