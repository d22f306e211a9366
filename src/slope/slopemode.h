// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The two modes of the slope window and their captions.
namespace quimbel::slope {

// None until the menu first opens the window.
enum class SlopeMode { None, Slope, Intercept };

extern const QString slopeModeCaption;
extern const QString interceptModeCaption;

// Where each mode puts the answer field answerEdit on its panel: after "m=" or after the wider
// "y(x)=" and its slope.
constexpr int slopeAnswerLeft = 48;
constexpr int interceptAnswerLeft = 88;
constexpr int answerTop = 15;

// The window caption of a mode; none for None.
QString windowCaption(SlopeMode mode);

} // namespace quimbel::slope
