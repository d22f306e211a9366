// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

// The class as a table, a row per pupil: name, last practice, entries, the four-week average, its
// grade, the trend and the kind with the highest share of wrong answers. The texts are the same on the screen, in the
// printed report and (with the CSV's own number forms) in the export.
namespace quimbel::classview {

enum ClassColumn {
    NameColumn,
    LastPracticeColumn,
    EntriesColumn,
    AverageColumn,
    GradeColumn,
    TrendColumn,
    WeakestKindColumn,
    ClassColumnCount,
};

// The headings as one line each.
QStringList classColumnTitles();
// A pupil's cell in `column` as the table shows it, and the whole row.
QString pupilCellText(const PupilSummary& pupil, int column);
QStringList pupilRowTexts(const PupilSummary& pupil);
// What a screen reader reads for the cell: the shown text, or for an empty one ("–") words that
// say what is missing ("kein Durchschnitt", "keine Note", …).
QString pupilCellSpokenText(const PupilSummary& pupil, int column);
// "Sortiert nach „Name“, aufsteigend".
QString sortedByText(int column, Qt::SortOrder order);
// A choice of the keyboard's sort chooser: "Name, aufsteigend".
QString sortChoiceText(int column, Qt::SortOrder order);

class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the proxy sorts by: the moment, the count, the number itself rather than its text.
    static constexpr int SortRole = Qt::UserRole;
    // The trend column's last percentages (QList<double>) for its small chart.
    static constexpr int TrendPercentagesRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setPupils(std::vector<PupilSummary> pupils);
    const std::vector<PupilSummary>& pupils() const { return pupils_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PupilSummary> pupils_;
};

// The table as the teacher sorts it: by the model's SortRole, names in the locale's order. The
// sorted column's heading tells screen readers the order in its accessible description.
class ClassSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ClassSortModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};

// The class table for spreadsheets, with the conventions of the pupil's CSV; `pupils` in the
// order the teacher sees them.
QByteArray classCsv(std::span<const PupilSummary> pupils);
bool writeClassCsv(const QString& path, std::span<const PupilSummary> pupils);

} // namespace quimbel::classview
