// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QHeaderView;
class QTableView;
class QWidget;

namespace quimbel {

// A table whose own header is hidden has no handle for resizing its columns. This
// filter lets the user drag a column's right border within the heading rows instead,
// as with a visible header. `view` is where the mouse works (the table, or a view laid
// over its heading row); `columns` holds the widths to change.
class ColumnBorderDrag : public QObject {
public:
    ColumnBorderDrag(QTableView* view, QHeaderView* columns, int headingRows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The column whose right border lies under the viewport point, or -1.
    int columnWithBorderAt(const QPoint& position) const;

    QTableView* table_;
    QHeaderView* columns_;
    QWidget* viewport_;
    int headingRows_;
    int draggedColumn_ = -1;
};

} // namespace quimbel
