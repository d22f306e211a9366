// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frozencells.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <utility>

namespace quimbel {

FrozenCells::FrozenCells(QTableView* table, int frozenRows, int frozenColumns,
                         std::function<void(QTableView*)> headingViewMade)
    : QObject(table), table_(table), tableViewport_(table->viewport()), frozenRows_(frozenRows),
      frozenColumns_(frozenColumns), headingViewMade_(std::move(headingViewMade))
{
    // The edges are placed and kept clear of in pixels: the table scrolls by pixels, whatever
    // it was set to (by items, a scroll-bar value counts rows and columns, not pixels).
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The table scrolls a cell reached by the arrow keys into view, but the edges may still
    // cover it; it scrolls on until the cell shows beside them.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { keepClearOfEdges(current); });
    table_->installEventFilter(this);
    if (table_->isVisible())
        makeEdgeViews();
}

void FrozenCells::makeEdgeViews()
{
    top_ = makeEdgeView();
    left_ = makeEdgeView();
    corner_ = makeEdgeView();

    const int rows = table_->model()->rowCount();
    const int columns = table_->model()->columnCount();
    for (int row = frozenRows_; row < rows; ++row) {
        top_->setRowHidden(row, true);
        corner_->setRowHidden(row, true);
    }
    for (int column = frozenColumns_; column < columns; ++column) {
        left_->setColumnHidden(column, true);
        corner_->setColumnHidden(column, true);
    }

    for (QTableView* edge : {top_, left_, corner_}) {
        connect(table_->horizontalHeader(), &QHeaderView::sectionResized, edge,
                [this, edge](int column, int, int width) {
                    edge->setColumnWidth(column, width);
                    placeEdgeViews();
                });
        connect(table_->verticalHeader(), &QHeaderView::sectionResized, edge,
                [this, edge](int row, int, int height) {
                    edge->setRowHeight(row, height);
                    placeEdgeViews();
                });
    }
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(),
            &QScrollBar::setValue);

    // The viewport shrinks when a scroll bar appears; the edges follow it.
    tableViewport_->installEventFilter(this);
    placeEdgeViews();
    if (headingViewMade_) {
        headingViewMade_(top_);
        headingViewMade_(corner_);
    }
}

QTableView* FrozenCells::makeEdgeView()
{
    auto* edge = new QTableView(table_);
    edge->setModel(table_->model());
    edge->setSelectionModel(table_->selectionModel());
    edge->setFocusPolicy(Qt::NoFocus);
    edge->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edge->setFrameShape(QFrame::NoFrame);
    edge->setShowGrid(table_->showGrid());
    edge->setGridStyle(table_->gridStyle());
    edge->horizontalHeader()->hide();
    edge->verticalHeader()->hide();
    edge->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edge->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edge->setHorizontalScrollMode(table_->horizontalScrollMode());
    edge->setVerticalScrollMode(table_->verticalScrollMode());
    edge->verticalHeader()->setDefaultSectionSize(table_->verticalHeader()->defaultSectionSize());
    for (int column = 0; column < table_->model()->columnCount(); ++column)
        edge->setColumnWidth(column, table_->columnWidth(column));
    for (int row = 0; row < table_->model()->rowCount(); ++row)
        edge->setRowHeight(row, table_->rowHeight(row));
    // Only the table itself scrolls: the wheel over an edge scrolls the table, and the
    // edge follows it.
    edge->viewport()->installEventFilter(this);
    edge->show();
    return edge;
}

QSize FrozenCells::frozenSize() const
{
    const QRect viewport = table_->viewport()->geometry();
    int frozenWidth = 0;
    for (int column = 0; column < frozenColumns_; ++column)
        frozenWidth += table_->columnWidth(column);
    int frozenHeight = 0;
    for (int row = 0; row < frozenRows_; ++row)
        frozenHeight += table_->rowHeight(row);
    return QSize(qMin(frozenWidth, viewport.width()), qMin(frozenHeight, viewport.height()));
}

void FrozenCells::keepClearOfEdges(const QModelIndex& current)
{
    if (!current.isValid() || !top_)
        return;
    const QSize frozen = frozenSize();
    const QRect cell = table_->visualRect(current);
    if (current.row() >= frozenRows_ && cell.top() < frozen.height())
        table_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value() - (frozen.height() - cell.top()));
    if (current.column() >= frozenColumns_ && cell.left() < frozen.width())
        table_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value() - (frozen.width() - cell.left()));
}

void FrozenCells::placeEdgeViews()
{
    const QRect viewport = table_->viewport()->geometry();
    const QSize frozen = frozenSize();
    const int frozenWidth = frozen.width();
    const int frozenHeight = frozen.height();

    top_->setGeometry(viewport.x(), viewport.y(), viewport.width(), frozenHeight);
    left_->setGeometry(viewport.x(), viewport.y(), frozenWidth, viewport.height());
    corner_->setGeometry(viewport.x(), viewport.y(), frozenWidth, frozenHeight);
    top_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    top_->raise();
    left_->raise();
    corner_->raise();
}

bool FrozenCells::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointers kept from the start are compared: while the table is being
    // destroyed, its viewports still send events and the table must not be asked.
    if (watched == table_) {
        if (event->type() == QEvent::Show && !top_)
            makeEdgeViews();
        return false;
    }
    if (watched == tableViewport_) {
        if (event->type() == QEvent::Resize)
            placeEdgeViews();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(tableViewport_, event);
        return true;
    }
    return false;
}

} // namespace quimbel
