#pragma once

#include <QString>

// The three modes of the graph window. The menu sets the window caption and the caption of
// Button3; the check recognises the mode by the window caption, the task and click handlers by
// Button3's caption, each compared character for character.
namespace quimbel::graphs {

enum class GraphMode { TwoPoints, GraphDrawing, Equation };

extern const QString graphDrawingCaption;
extern const QString equationCaption;
extern const QString twoPointsCaption;
extern const QString graphDrawingTaskButton;
extern const QString equationTaskButton;
// Label3 in the equation mode: the frame around the two answer fields.
extern const QString equationTermFrame;

// The mode that a window caption or a caption of Button3 selects; any caption that selects
// neither the graph-drawing nor the equation mode leaves the two-point mode, which judges
// nothing and pairs no clicks.
GraphMode modeOfCaption(const QString& caption);

} // namespace quimbel::graphs
