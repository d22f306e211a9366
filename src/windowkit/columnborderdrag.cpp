// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "columnborderdrag.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>

#include <cstdlib>

namespace quimbel {

// Turns mouse events on the table's viewport into column resizes. A left press on a border within
// the heading rows stores that column in draggedColumn_, moves then set its width through the
// header, and a release stores -1 again. Between drags, moves only switch the cursor. The hit test
// happens at the press alone, so a drag goes on even when the pointer leaves the heading rows.
ColumnBorderDrag::ColumnBorderDrag(QTableView* view, QHeaderView* columns, int headingRows)
    : QObject(view), table_(view), columns_(columns), viewport_(view->viewport()), headingRows_(headingRows)
{
    columns_->setSectionResizeMode(QHeaderView::Interactive);
    // Needed to show the resize cursor before any button is pressed.
    viewport_->setMouseTracking(true);
    viewport_->installEventFilter(this);
}

int ColumnBorderDrag::columnWithBorderAt(const QPoint& position) const
{
    const int row = table_->rowAt(position.y());
    if (row < 0 || row >= headingRows_)
        return -1;
    const int grip = table_->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, table_);
    // Counts down so that, where several borders lie within the grip, the highest-numbered column
    // wins; a column shrunk to almost nothing can thus be widened again.
    for (int column = table_->model()->columnCount() - 1; column >= 0; --column) {
        if (table_->isColumnHidden(column))
            continue;
        const int border = table_->columnViewportPosition(column) + table_->columnWidth(column);
        if (std::abs(position.x() - border) <= grip)
            return column;
    }
    return -1;
}

bool ColumnBorderDrag::eventFilter(QObject* watched, QEvent* event)
{
    // Compared with the pointer kept from the start: while the table is being destroyed,
    // its viewport still sends events and the table must not be asked for anything.
    if (watched != viewport_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        draggedColumn_ = columnWithBorderAt(press->position().toPoint());
        // A press on a border is consumed, so the table does not also select the cell beneath it.
        return draggedColumn_ >= 0;
    }
    case QEvent::MouseMove: {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (draggedColumn_ < 0) {
            if (columnWithBorderAt(position) >= 0)
                viewport_->setCursor(Qt::SplitHCursor);
            else
                viewport_->unsetCursor();
            return false;
        }
        // With the column's left edge at 100, a pointer at 180 gives width 80; at 90 it gives -10,
        // and the header's minimum applies.
        const int width = position.x() - table_->columnViewportPosition(draggedColumn_);
        columns_->resizeSection(draggedColumn_, qMax(width, columns_->minimumSectionSize()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (draggedColumn_ < 0)
            return false;
        draggedColumn_ = -1;
        return true;
    default:
        return false;
    }
}

} // namespace quimbel
