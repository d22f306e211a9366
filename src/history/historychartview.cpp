// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychartview.h"

#include "historychart.h"

#include <QPainter>

// Keeps the percentages handed to it and, on each repaint, has the shared chart painter draw them
// over the whole widget.
HistoryChartView::HistoryChartView(QWidget* parent) : QWidget(parent)
{
    // Qt then clears no background before a paint, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistoryChartView::setPercentages(std::vector<double> percentages)
{
    percentages_ = std::move(percentages);
    update();
}

void HistoryChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    quimbel::history::paintHistoryChart(painter, QRectF(rect()), percentages_);
}
