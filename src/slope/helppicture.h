// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace quimbel {

// Logical size of the help picture; the window's image control shows only its
// top-left part, so everything that matters is drawn within the control.
inline constexpr int helpPictureWidth = 593;
inline constexpr int helpPictureHeight = 405;

// The help picture on the slope of a line: the line through P1(2|1) and P2(4|5) on a
// grid with its slope triangle, and the rule m = (y2 - y1) / (x2 - x1) beside it.
// Drawn for the given device pixel ratio, so it stays sharp on dense screens.
QImage slopeHelpPicture(qreal devicePixelRatio = 1.0);

// The family the picture writes its texts in; DejaVu Sans, which the install script provides.
QString helpPictureFontFamily();

} // namespace quimbel
