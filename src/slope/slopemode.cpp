#include "slopemode.h"

#include "numtext.h"

namespace quimbel::slope {

const QString slopeModeCaption = QStringLiteral("Steigung berechnen");
const QString interceptModeCaption = QStringLiteral("y-Achsenabschnitt berechnen");

SlopeMode modeOfCaption(const QString& windowCaption)
{
    if (exactTextEqual(windowCaption, slopeModeCaption))
        return SlopeMode::Slope;
    if (exactTextEqual(windowCaption, interceptModeCaption))
        return SlopeMode::Intercept;
    return SlopeMode::None;
}

} // namespace quimbel::slope
