// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphmode.h"

namespace quimbel::graphs {

// Holds the German captions for the graph exercises and picks the window caption that belongs to a
// mode.
const QString graphDrawingCaption = QStringLiteral("Graph einer lineare Funktion zeichnen");
const QString equationCaption = QStringLiteral("Funktionsgleichung linearer Funktionen");
const QString twoPointsCaption = QStringLiteral("Von zwei Punkten zu linearen Funktionen");
// The ampersand marks the letter that Qt uses as the button's keyboard shortcut.
const QString graphDrawingTaskButton = QStringLiteral("Neue &Funktion");
const QString equationTaskButton = QStringLiteral("Neuer &Graph");
const QString equationTermFrame = QStringLiteral("y(x)=                 x +");

QString windowCaption(GraphMode mode)
{
    switch (mode) {
    case GraphMode::GraphDrawing:
        return graphDrawingCaption;
    case GraphMode::Equation:
        return equationCaption;
    case GraphMode::TwoPoints:
        // Leaves the switch for the return below, which also gives a value outside the enumerators
        // a caption.
        break;
    }
    return twoPointsCaption;
}

} // namespace quimbel::graphs
