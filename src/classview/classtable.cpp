// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classtable.h"

#include "csvwriter.h"
#include "numtext.h"

#include <algorithm>

namespace quimbel::classview {
namespace {

// Words the pupil summaries as table cells, spoken texts and CSV, and serves them to Qt's views.
// ClassTableModel holds the pupils in the order read and answers with shown text, spoken text or a
// sort value depending on the role; ClassSortModel sits on top and orders the rows by that sort
// value. pupilCellText is the common source for the screen and for whole rows of text, while the
// CSV builds its own fields, leaving missing values empty. Column numbers follow ClassColumn, so
// the titles, the cell texts and the sort values must change together with it.
QString averageText(const std::optional<double>& average)
{
    return average ? percentageText(*average) : QStringLiteral("–");
}

} // namespace

QStringList classColumnTitles()
{
    return {QStringLiteral("Name"),  QStringLiteral("Letzte Übung"), QStringLiteral("Einträge"),
            QStringLiteral("Durchschnitt 4 Wochen"), QStringLiteral("Note"), QStringLiteral("Trend"),
            QStringLiteral("Größter Fehleranteil")};
}

QString pupilCellSpokenText(const PupilSummary& pupil, int column)
{
    // A screen reader reads "–" as a dash or not at all; an empty cell says what is missing.
    switch (column) {
    // A column whose value is there leaves the switch and is read out as it is shown; only a
    // missing value returns its own words here.
    case AverageColumn:
        if (!pupil.recentAverage)
            return QStringLiteral("kein Durchschnitt");
        break;
    case GradeColumn:
        if (!pupil.recentAverage)
            return QStringLiteral("keine Note");
        break;
    case TrendColumn:
        if (pupil.trend == Trend::None)
            return QStringLiteral("kein Trend");
        break;
    case WeakestKindColumn:
        if (!pupil.weakestKind)
            return QStringLiteral("keine falsche Antwort");
        break;
    default:
        break;
    }
    return pupilCellText(pupil, column);
}

QString sortOrderText(Qt::SortOrder order)
{
    return order == Qt::AscendingOrder ? QStringLiteral("aufsteigend") : QStringLiteral("absteigend");
}

QString sortChoiceText(int column, Qt::SortOrder order)
{
    // value() gives an empty title for a column out of range, such as the -1 of an unsorted table,
    // where operator[] would not be allowed.
    return QStringLiteral("%1, %2").arg(classColumnTitles().value(column), sortOrderText(order));
}

QString sortedByText(int column, Qt::SortOrder order)
{
    return QStringLiteral("Sortiert nach „%1“, %2").arg(classColumnTitles().value(column), sortOrderText(order));
}

QString pupilCellText(const PupilSummary& pupil, int column)
{
    switch (column) {
    case NameColumn:
        return pupil.displayName;
    case LastPracticeColumn:
        // The words of noEntriesText() need no spoken variant, which is why pupilCellSpokenText
        // has no case for this column.
        return pupil.lastPractice ? dateText(*pupil.lastPractice) : noEntriesText();
    case EntriesColumn:
        return QString::number(pupil.entryCount);
    case AverageColumn:
        return averageText(pupil.recentAverage);
    case GradeColumn:
        // Decided by the average, because recentGrade is an empty text without one and would leave
        // the cell blank.
        return pupil.recentAverage ? pupil.recentGrade : QStringLiteral("–");
    case TrendColumn:
        return trendText(pupil.trend);
    case WeakestKindColumn:
        return kindText(pupil.weakestKind);
    default:
        return {};
    }
}

QStringList pupilRowTexts(const PupilSummary& pupil)
{
    QStringList texts;
    for (int column = 0; column < ClassColumnCount; ++column)
        texts << pupilCellText(pupil, column);
    return texts;
}

void ClassTableModel::setPupils(std::vector<PupilSummary> pupils)
{
    // The reset makes views drop their current row and selection, since old indexes no longer mean
    // the same pupils. A caller that wants to keep the row must note its pupil before.
    beginResetModel();
    pupils_ = std::move(pupils);
    endResetModel();
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell; Qt asks with a valid parent when it looks for children.
    return parent.isValid() ? 0 : static_cast<int>(pupils_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ClassColumnCount;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PupilSummary& pupil = pupils_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Only the cell asked for: a view asks for each cell many times, and the date is the
        // dearest text to make.
        return pupilCellText(pupil, column);
    case Qt::AccessibleTextRole:
        return pupilCellSpokenText(pupil, column);
    case Qt::TextAlignmentRole:
        // Numbers stand at the right so that their digits line up; the empty variant leaves the
        // other columns to the view's default.
        return column == EntriesColumn || column == AverageColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                    : QVariant();
    case SortRole:
        // Within a column the values keep one type, so the proxy compares numbers as numbers: as
        // text, 10 entries would come before 9.
        switch (column) {
        case LastPracticeColumn:
            // -1 puts a pupil without entries before any practice since 1970 when sorting upwards.
            return pupil.lastPractice ? pupil.lastPractice->toMSecsSinceEpoch() : qint64(-1);
        case EntriesColumn:
            return pupil.entryCount;
        case AverageColumn:
        case GradeColumn:
            // The grade follows the average; a pupil without one comes before the lowest grade.
            return pupil.recentAverage ? shownPercentage(*pupil.recentAverage) : -1.0;
        case TrendColumn:
            // Trend's own values run None, Rising, Steady, Falling and would not sort sensibly.
            // Upwards this gives no trend, falling, steady, rising.
            return static_cast<int>(pupil.trend == Trend::Falling ? 1
                                    : pupil.trend == Trend::Steady ? 2
                                    : pupil.trend == Trend::Rising ? 3
                                                                   : 0);
        case WeakestKindColumn:
            // Without a kind before every kind.
            return pupil.weakestKind ? kindText(pupil.weakestKind) : QString();
        default:
            return pupilCellText(pupil, column);
        }
    case TrendPercentagesRole:
        // The other columns get an empty variant, so only the trend column offers numbers to draw
        // a chart from.
        return column == TrendColumn ? QVariant::fromValue(QList<double>(pupil.trendPercentages.begin(),
                                                                         pupil.trendPercentages.end()))
                                     : QVariant();
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return classColumnTitles().value(section);
}

ClassSortModel::ClassSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Without this the proxy would compare the display texts, and dates would be ordered by their
    // day first.
    setSortRole(ClassTableModel::SortRole);
    // Affects the columns whose sort value is text, the name and the weakest kind; the rest are
    // compared as numbers.
    setSortLocaleAware(true);
}

QVariant ClassSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The heading a screen reader reads says whether and how the table is sorted by it.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleDescriptionRole && section == sortColumn())
        return QStringLiteral("sortiert, %1").arg(sortOrderText(sortOrder()));
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void ClassSortModel::sort(int column, Qt::SortOrder order)
{
    // Must come first: whoever is told of the changed headings asks headerData at once, and that
    // compares with the new sortColumn().
    QSortFilterProxyModel::sort(column, order);
    // Covers the whole header because two headings change, the one that loses the description and
    // the one that gains it. With no columns the last section stays at 0 instead of -1.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

QByteArray classCsv(std::span<const PupilSummary> pupils)
{
    QStringList header = classColumnTitles();
    // The login follows the name, as in the rows below; header and rows must keep the same eight
    // fields in the same order. It tells apart pupils who share a name.
    header.insert(1, QStringLiteral("Anmeldename"));
    QString text = csvLine(header);
    for (const PupilSummary& pupil : pupils) {
        // Missing values become empty fields, not the screen's "–", so a spreadsheet does not find
        // text among numbers. recentGrade needs no check, as it is empty without an average.
        text += csvLine({pupil.displayName, pupil.login,
                                  pupil.lastPractice ? csvMomentText(*pupil.lastPractice) : QString(),
                                  QString::number(pupil.entryCount),
                                  pupil.recentAverage ? csvPercentageText(*pupil.recentAverage) : QString(),
                                  pupil.recentGrade,
                                  pupil.trend == Trend::None ? QString() : trendText(pupil.trend),
                                  pupil.weakestKind ? kindText(pupil.weakestKind) : QString()});
    }
    return csvDocument(text);
}

bool writeClassCsv(const QString& path, std::span<const PupilSummary> pupils)
{
    return writeCsvFile(path, classCsv(pupils));
}

} // namespace quimbel::classview
