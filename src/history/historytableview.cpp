// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytableview.h"

#include "historytablemodel.h"
#include "kindscore.h"
#include "numtext.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace quimbel::history {
namespace {

void makeNewestRowCurrent(QTableView& table)
{
    const int rows = table.model() ? table.model()->rowCount() : 0;
    if (rows > 0)
        table.selectionModel()->setCurrentIndex(table.model()->index(rows - 1, 0), QItemSelectionModel::NoUpdate);
}

// Until then the view would make its first cell, the oldest entry's, current when it gets the focus.
class NewestRowOnFocus : public QObject {
public:
    static inline const QString name = QStringLiteral("newestRowOnFocus");

    explicit NewestRowOnFocus(QTableView& table) : QObject(&table), table_(table)
    {
        setObjectName(name);
        table.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && !table_.currentIndex().isValid())
            makeNewestRowCurrent(table_);
        return false;
    }

private:
    QTableView& table_;
};

} // namespace

void fitHistoryTableColumns(QTableView& table)
{
    // Widths from the headings, once, while the table is empty: measuring the rows of a
    // long history at each opening would cost more than all the rest of it.
    table.horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    const QString widestDate = dateText(QDateTime(QDate(2000, 12, 28), QTime(20, 48)));
    table.setColumnWidth(0, table.fontMetrics().horizontalAdvance(widestDate) + 16);
    // The total's percentage is the one cell whose text is wider than its heading.
    const int totalPercentage = 1 + HistoryTableModel::columnsPerKind * scoreboard::totalKind + 2;
    const int noAnswersWidth = table.fontMetrics().horizontalAdvance(scoreboard::noAnswersText()) + 16;
    table.setColumnWidth(totalPercentage, std::max(table.columnWidth(totalPercentage), noAnswersWidth));
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void showNewestEntry(QTableView& table)
{
    if (!table.findChild<QObject*>(NewestRowOnFocus::name, Qt::FindDirectChildrenOnly))
        new NewestRowOnFocus(table);
    table.scrollToBottom();
    if (table.hasFocus())
        makeNewestRowCurrent(table);
}

} // namespace quimbel::history
