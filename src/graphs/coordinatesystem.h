// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class QRect;

namespace quimbel {

class FormCanvas;
class GraphFrame;

// Draws the labelled coordinate system for whole x values lowestX..highestX and y values
// lowestY..highestY, `pixelsPerUnit` pixels per unit, 50 pixels of left and 20 of top
// margin: red grid at whole units, dotted red grid at half units, black axes with arrows,
// marks and labels. Empty ranges draw no grid and no marks in their direction. Leaves the pen
// black and solid and does not touch the brush.
void drawCoordinateSystem(FormCanvas& canvas, qint32 lowestX, qint32 highestX, qint32 lowestY, qint32 highestY,
                          qint32 pixelsPerUnit);

// The graph of y = slope * x + intercept across the frame's range, from its leftmost to its
// rightmost whole x value, in the canvas's pen. Only its part within `drawingArea` is drawn:
// a steep graph would otherwise run on beside the window's controls.
void drawGraphLine(FormCanvas& canvas, const GraphFrame& frame, qint32 slope, qint32 intercept,
                   const QRect& drawingArea);

} // namespace quimbel
