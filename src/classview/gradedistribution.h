// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRectF>
#include <QString>

#include <span>

class QPainter;

// The class's grade distribution as a bar chart. Painted into any paint device, so the window, the
// printed report and the tests draw the same picture.
namespace quimbel::classview {

// One bar per grade band, the highest grade on top, and a last grey bar for the pupils without an
// entry in the last four weeks. `counts` has one count per band, the lowest band first.
void paintGradeDistribution(QPainter& painter, const QRectF& area, std::span<const int> counts, int withoutEntries);
// The height that shows every bar's label at `lineHeight` per bar.
double gradeDistributionHeight(double lineHeight);
// The chart's contents told in words, for screen readers: "sehr gut: 2, gut+: 1, …"; without
// `counts` (nothing read) and for a class without pupils, why it is empty.
QString gradeDistributionText(std::span<const int> counts, int withoutEntries);
QString gradeDistributionTitle();

} // namespace quimbel::classview
