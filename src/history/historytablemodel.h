// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QAbstractTableModel>

#include <vector>

// The entries as a table: the date, then right, wrong, percentage and grade of each
// exercise kind and of the whole. Cells are made only when a view asks for them, so a
// long history opens as fast as a short one.
namespace quimbel::history {

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int columnsPerKind = 4;

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<HistoryEntry> entries);
    const std::vector<HistoryEntry>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<HistoryEntry> entries_;
};

} // namespace quimbel::history
