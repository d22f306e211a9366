#include "labelcaption.h"

#include <QLabel>

#include <algorithm>

namespace quimbel {

void setCaption(QLabel* label, const QString& caption)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

int fieldLeftAfterCaption(const QLabel* label, const QString& caption, int designLeft)
{
    // A few pixels of air, as between any caption and its field.
    constexpr int clearance = 4;
    const int captionEnd = label->x() + label->contentsRect().left() + label->margin()
                         + label->fontMetrics().horizontalAdvance(caption);
    return std::max(designLeft, captionEnd + clearance);
}

void keepLabelsBeneathControls(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        label->lower();
}

} // namespace quimbel
