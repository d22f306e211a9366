// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphframe.h"

#include "numtext.h"

namespace quimbel {

// Converts between coordinates and pixels for values off the whole units, rounding only on the way
// to pixels.
qint64 GraphFrame::nearestColumn(double x) const
{
    return rounding(static_cast<double>(originColumn_) + x * static_cast<double>(pixelsPerUnit_));
}

// Rows grow downwards, hence the minus: with origin 270 and 50 pixels per unit, y = 4.5 gives row
// 45.
qint64 GraphFrame::nearestRow(double y) const
{
    return rounding(static_cast<double>(originRow_) - y * static_cast<double>(pixelsPerUnit_));
}

double GraphFrame::x(qint64 column) const
{
    return static_cast<double>(column - originColumn_) / static_cast<double>(pixelsPerUnit_);
}

double GraphFrame::y(qint64 row) const
{
    return static_cast<double>(originRow_ - row) / static_cast<double>(pixelsPerUnit_);
}

} // namespace quimbel
