// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gradedistributionview.h"

#include "gradedistribution.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Holds the counts last set and hands them to the shared painting and text functions, so the
// picture and the accessible description come from the same numbers. Until counts are set, the
// empty list gives the description for no class shown.
GradeDistributionView::GradeDistributionView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A reader who goes by Tab meets the chart and hears its bars in words.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(quimbel::classview::gradeDistributionTitle());
    setAccessibleDescription(quimbel::classview::gradeDistributionText(counts_, withoutEntries_));
}

void GradeDistributionView::setCounts(std::vector<int> counts, int withoutEntries)
{
    counts_ = std::move(counts);
    withoutEntries_ = withoutEntries;
    // The description is a stored string and would keep the old numbers if it were not set again
    // here.
    setAccessibleDescription(quimbel::classview::gradeDistributionText(counts_, withoutEntries_));
    update();
}

QSize GradeDistributionView::sizeHint() const
{
    return {320, static_cast<int>(quimbel::classview::gradeDistributionHeight(fontMetrics().height() + 2))};
}

void GradeDistributionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    quimbel::classview::paintGradeDistribution(painter, QRectF(rect()).adjusted(2, 2, -2, -2), counts_, withoutEntries_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = palette().base().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void GradeDistributionView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is drawn in paintEvent, so it appears or goes with a repaint.
    update();
}

void GradeDistributionView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
