#include "labelcaption.h"

#include <QLabel>

namespace quimbel {

void setCaption(QLabel* label, const QString& caption)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

void keepLabelsBeneathControls(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        label->lower();
}

} // namespace quimbel
