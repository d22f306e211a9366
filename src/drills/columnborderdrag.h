#pragma once

#include <QObject>

class QTableWidget;
class QWidget;

namespace quimbel {

// A table whose own header is hidden has no handle for resizing its columns. This
// filter lets the user drag a column's right border within the heading rows instead,
// as with a visible header.
class ColumnBorderDrag : public QObject {
public:
    ColumnBorderDrag(QTableWidget* table, int headingRows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The column whose right border lies under the viewport point, or -1.
    int columnWithBorderAt(const QPoint& position) const;

    QTableWidget* table_;
    QWidget* viewport_;
    int headingRows_;
    int draggedColumn_ = -1;
};

} // namespace quimbel
