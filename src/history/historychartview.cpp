// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychartview.h"

#include "historychart.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

HistoryChartView::HistoryChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab, so a screen reader reads out what the chart shows.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(quimbel::history::historyChartDescription(percentages_));
}

void HistoryChartView::setPercentages(std::vector<double> percentages)
{
    percentages_ = std::move(percentages);
    // The widget tells a screen reader that its description changed.
    setAccessibleDescription(quimbel::history::historyChartDescription(percentages_));
    update();
}

void HistoryChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    quimbel::history::paintHistoryChart(painter, QRectF(rect()), percentages_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
