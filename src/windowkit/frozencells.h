// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <functional>

class QModelIndex;
class QSize;
class QTableView;
class QWidget;

namespace quimbel {

// Keeps a table's heading rows and first columns in place while the rest scrolls: views
// of the same cells lie over the table's top edge, its left edge and the corner where
// they meet, sharing its model, selection, column widths and row heights. The table is set
// to scroll by pixels in both directions.
// The views are made when the table first shows, so a window made at start and opened
// later costs nothing for them at start; `headingViewMade` is called for the top edge and
// the corner, the views that show the heading rows, when they are made.
class FrozenCells : public QObject {
public:
    FrozenCells(QTableView* table, int frozenRows, int frozenColumns,
                std::function<void(QTableView*)> headingViewMade = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeEdgeViews();
    QTableView* makeEdgeView();
    void placeEdgeViews();
    // Width of the frozen columns and height of the frozen rows, as far as the viewport shows them.
    QSize frozenSize() const;
    void keepClearOfEdges(const QModelIndex& current);

    QTableView* table_;
    QWidget* tableViewport_;
    int frozenRows_;
    int frozenColumns_;
    std::function<void(QTableView*)> headingViewMade_;
    QTableView* top_ = nullptr;
    QTableView* left_ = nullptr;
    QTableView* corner_ = nullptr;
};

} // namespace quimbel
