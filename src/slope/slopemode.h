#pragma once

#include <QString>

// The slope window has two modes, which the menu selects through the window caption.
namespace quimbel::slope {

enum class SlopeMode { None, Slope, Intercept };

extern const QString slopeModeCaption;
extern const QString interceptModeCaption;

// Where each mode puts the answer field Edit1 on its panel: after "m=" or after the wider
// "y(x)=" and its slope.
constexpr int slopeAnswerLeft = 48;
constexpr int interceptAnswerLeft = 88;
constexpr int answerTop = 15;

// The mode a window caption selects, compared character for character; any other caption
// selects none.
SlopeMode modeOfCaption(const QString& windowCaption);

} // namespace quimbel::slope
