// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <span>
#include <vector>

class QPainter;

// The chart of the history: the percentage of each entry over the entries, on the grade
// bands of the scoreboard's scale. Painted into any paint device, so the window, the
// printed sheet and the tests draw the same picture.
namespace quimbel::history {

// What the chart draws of `entries`, oldest first: every entry's percentage but an empty grading's,
// which is no result of practice; the line joins the entries on either side of it.
std::vector<double> chartPercentages(std::span<const HistoryEntry> entries);

// The part of `area` that holds the bands and the line; the rest takes the labels.
QRectF chartPlotArea(const QRectF& area);

// Where entry `index` of `count` lies; percentages outside 0 to 100 are drawn at the edge.
QPointF chartPoint(const QRectF& plot, int index, int count, double percentage);

// The band colour of grade step `step`: 0 is the lowest grade, 14 the highest.
QColor gradeBandColour(int step);
QColor chartLineColour();

void paintHistoryChart(QPainter& painter, const QRectF& area, std::span<const double> percentages);

// What the chart shows, in words for a screen reader: how many results, the last one with its
// grade, and how it stands against the one before.
QString historyChartDescription(std::span<const double> percentages);

} // namespace quimbel::history
