// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace quimbel::bench {

// Watches `window` for its first paint. When that paint has been handed to the window system,
// prints "firstpaint <ns> <width>x<height>" (CLOCK_MONOTONIC, shared with the starting process)
// on standard output and quits the event loop.
void quitAfterFirstPaint(QWidget* window);

} // namespace quimbel::bench
