#pragma once

#include <QObject>

class QModelIndex;
class QSize;
class QTableView;
class QWidget;

namespace quimbel {

// Keeps a table's heading rows and first columns in place while the rest scrolls: views
// of the same cells lie over the table's top edge, its left edge and the corner where
// they meet, sharing its model, selection, column widths and row heights.
class FrozenCells : public QObject {
public:
    FrozenCells(QTableView* table, int frozenRows, int frozenColumns);

    // The views laid over the table, for column dragging and for tests.
    QTableView* topEdge() const { return top_; }
    QTableView* leftEdge() const { return left_; }
    QTableView* corner() const { return corner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* makeEdgeView();
    void placeEdgeViews();
    // Width of the frozen columns and height of the frozen rows, as far as the viewport shows them.
    QSize frozenSize() const;
    void keepClearOfEdges(const QModelIndex& current);

    QTableView* table_;
    QWidget* tableViewport_;
    int frozenRows_;
    int frozenColumns_;
    QTableView* top_;
    QTableView* left_;
    QTableView* corner_;
};

} // namespace quimbel
