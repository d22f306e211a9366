#pragma once

#include <QString>

// The slope window has two modes, which the menu selects through the window caption.
namespace quimbel::slope {

enum class SlopeMode { None, Slope, Intercept };

extern const QString slopeModeCaption;
extern const QString interceptModeCaption;

// The mode a window caption selects, compared character for character; any other caption
// selects none.
SlopeMode modeOfCaption(const QString& windowCaption);

} // namespace quimbel::slope
