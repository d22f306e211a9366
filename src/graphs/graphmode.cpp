#include "graphmode.h"

namespace quimbel::graphs {

const QString graphDrawingCaption = QStringLiteral("Graph einer lineare Funktion zeichnen");
const QString equationCaption = QStringLiteral("Funktionsgleichung linearer Funktionen");
const QString twoPointsCaption = QStringLiteral("Von zwei Punkten zu linearen Funktionen");
const QString graphDrawingTaskButton = QStringLiteral("Neue &Funktion");
const QString equationTaskButton = QStringLiteral("Neuer &Graph");
const QString equationTermFrame = QStringLiteral("y(x)=                 x +");

GraphMode modeOfCaption(const QString& caption)
{
    if (caption == graphDrawingCaption || caption == graphDrawingTaskButton)
        return GraphMode::GraphDrawing;
    if (caption == equationCaption || caption == equationTaskButton)
        return GraphMode::Equation;
    return GraphMode::TwoPoints;
}

} // namespace quimbel::graphs
