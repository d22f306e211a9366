// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace quimbel {

class GraphFrame;

// Where a pixel of the drawing lies in the frame's coordinates, as a screen reader reads
// it out: "Punkt bei x = 2,5, y = -1". Values carry at most two decimals (a pixel is
// 0.02 units in the graph window) with a decimal comma and no trailing zeros.
QString pointDescription(const GraphFrame& frame, qint64 column, qint64 row);

// A coordinate in that form: "2", "2,5", "-0,02".
QString coordinateText(double value);

} // namespace quimbel
