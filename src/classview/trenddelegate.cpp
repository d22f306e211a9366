// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trenddelegate.h"

#include "classtable.h"
#include "historychart.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

// Draws a cell in two layers: the style paints the item without its text, then paint adds the
// chart on the left and the word to its right. sizeHint reserves room for both with the same chart
// width, so the two methods must change together.
constexpr int chartWidth = 64;
constexpr double minimumSpan = 20.0;

} // namespace

void TrendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString word = item.text;
    // The word is kept aside and removed from the item, or the style would draw it underneath the
    // chart.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QList<double> percentages =
        index.data(quimbel::classview::ClassTableModel::TrendPercentagesRole).value<QList<double>>();
    const QRectF cell = QRectF(option.rect).adjusted(4, 3, -4, -3);
    // In a narrow column the chart takes at most half of the cell, leaving the rest to the word.
    const QRectF chart(cell.left(), cell.top(), std::min<double>(chartWidth, cell.width() / 2), cell.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A line needs two points, and with a single one the step below would divide by zero.
    if (percentages.size() >= 2) {
        // The pupil's own range, but never less than twenty points: a rise the trend counts shows,
        // a wobble of one or two points stays flat.
        const auto [lowest, highest] = std::minmax_element(percentages.begin(), percentages.end());
        const double middle = (*lowest + *highest) / 2.0;
        // For 70, 75 and 80 the middle is 75 and the span 20, giving shares of 0.25, 0.5 and 0.75.
        // For 40 and 80 the span is 40 and the shares are 0 and 1, so the line fills the height.
        const double span = std::max(*highest - *lowest, minimumSpan);
        QPolygonF line;
        const double step = chart.width() / static_cast<double>(percentages.size() - 1);
        for (qsizetype point = 0; point < percentages.size(); ++point) {
            const double share = (percentages[point] - middle) / span + 0.5;
            // Painter coordinates grow downwards, so a higher share is taken off the bottom edge.
            line << QPointF(chart.left() + step * static_cast<double>(point), chart.bottom() - share * chart.height());
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(QPen(selected ? option.palette.highlightedText().color() : quimbel::history::chartLineColour(),
                             1.5));
        painter->drawPolyline(line);
        painter->setBrush(painter->pen().color());
        painter->drawEllipse(line.last(), 2.0, 2.0);
    }
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                           : option.palette.text().color());
    painter->drawText(cell.adjusted(chart.width() + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, word);
    painter->restore();
}

QSize TrendDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // The 14 pixels are the two side margins of 4 and the gap of 6 used in paint.
    return {text.width() + chartWidth + 14, std::max(text.height(), 22)};
}
