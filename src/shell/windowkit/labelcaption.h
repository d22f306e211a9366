#pragma once

class QLabel;
class QString;

namespace quimbel {

// Labels size themselves to their text: set the caption and fit the label to it.
void setCaption(QLabel* label, const QString& caption);

} // namespace quimbel
