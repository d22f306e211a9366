// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "labelcaption.h"
#include "announcement.h"

#include <QAccessible>
#include <QLabel>

#include <algorithm>

namespace quimbel {

const QString newPointsButton = QStringLiteral("&Neue Punkte");

void setCaption(QLabel* label, const QString& caption)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

void setVerdict(QLabel* label, const QString& verdict)
{
    // The label's accessible name is its text, and the label reports the new name itself;
    // the alert asks for it to be read out now rather than when the pupil comes by.
    setCaption(label, verdict);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void setStatusLine(QLabel* label, const QString& line)
{
    label->setText(line);
    label->setVisible(!line.isEmpty());
    if (!line.isEmpty())
        announce(label, line, WithoutAnnouncements::NameChangeOnly);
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
