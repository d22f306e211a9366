// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytablemodel.h"

#include "kindscore.h"
#include "numtext.h"

namespace quimbel::history {

// Presents saved entries to Qt's views as a flat, read-only table: the date first, then a block of
// columns for each exercise kind and one for the whole. setEntries() swaps the entries inside a
// model reset, so views drop indexes that point at the old ones. data() keeps no texts or scores
// but works each cell out from its entry when asked. It splits a column number into block and part
// just as headerData() does, so the two must change together.
void HistoryTableModel::setEntries(std::vector<HistoryEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    // totalKind is the index of the last block, so there are totalKind + 1 of them; the 1 in front
    // is the date.
    return parent.isValid() ? 0 : 1 + columnsPerKind * (scoreboard::totalKind + 1);
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::AccessibleTextRole) {
        // A screen reader would read out "–" or nothing where a kind had no answers.
        const QString shown = data(index, Qt::DisplayRole).toString();
        if (shown == QStringLiteral("–"))
            return scoreboard::noAnswersText();
        // An invalid QVariant makes Qt's accessibility read the displayed text instead.
        return shown.isEmpty() ? QVariant(QStringLiteral("keine Note")) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    const HistoryEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    if (index.column() == 0)
        return dateText(entry.savedAt);
    // Column 7 gives (7 - 1) / 4 = 1 and (7 - 1) % 4 = 2: block 1, its percentage.
    const int kind = (index.column() - 1) / columnsPerKind;
    const scoreboard::KindScore score = scoreboard::kindScore(entry.result, kind);
    switch ((index.column() - 1) % columnsPerKind) {
    case 0:
        return QString::number(score.right);
    case 1:
        return QString::number(score.wrong);
    case 2:
        return scoreboard::percentageCellText(score, kind);
    default:
        return score.grade;
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return QStringLiteral("Datum");
    const int kind = (section - 1) / columnsPerKind;
    const QString kindName =
        kind == scoreboard::totalKind ? QStringLiteral("Gesamt") : scoreboard::exerciseKindNames()[kind];
    static const std::array<QString, columnsPerKind> parts{QStringLiteral("Richtig"), QStringLiteral("Falsch"),
                                                           QStringLiteral("Prozent"), QStringLiteral("Note")};
    return kindName + QLatin1Char('\n') + parts[(section - 1) % columnsPerKind];
}

} // namespace quimbel::history
