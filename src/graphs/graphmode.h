// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The three modes of the graph window and the captions that follow from them.
namespace quimbel::graphs {

// The two-point mode judges nothing and pairs no clicks; the window is in it until the menu
// first chooses a mode.
enum class GraphMode { TwoPoints, GraphDrawing, Equation };

extern const QString graphDrawingCaption;
extern const QString equationCaption;
extern const QString twoPointsCaption;
extern const QString graphDrawingTaskButton;
extern const QString equationTaskButton;
// The function label in the equation mode: the frame around the two answer fields.
extern const QString equationTermFrame;

// The window caption of a mode.
QString windowCaption(GraphMode mode);

} // namespace quimbel::graphs
