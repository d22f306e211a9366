// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "entrycolumns.h"

#include <QSqlQuery>

namespace quimbel::history {

// Carries a graded result between SavedResult and the columns of an SQL statement by way of one
// ordered list. resultColumns() builds that list once; resultColumnNames() takes the names from
// it, bindResult() walks it through valueIn(), and resultFrom() walks it through setIn(). Because
// names, bindings and reads follow the same order, a column added to the list reaches all of them,
// provided valueIn() and setIn() both handle its field.
QVariant ResultColumn::valueIn(const scoreboard::SavedResult& result) const
{
    switch (field) {
    case Field::Right:
        return result.right[kind];
    case Field::Wrong:
        return result.wrong[kind];
    case Field::Total:
        return result.total;
    case Field::Percentage:
        return result.percentage;
    case Field::Grade:
        return result.grade;
    }
    return {};
}

void ResultColumn::setIn(scoreboard::SavedResult& result, const QVariant& value) const
{
    // A NULL or unconvertible value becomes 0 or an empty string in QVariant's conversions;
    // nothing here reports it.
    switch (field) {
    case Field::Right:
        result.right[kind] = value.toInt();
        break;
    case Field::Wrong:
        result.wrong[kind] = value.toInt();
        break;
    case Field::Total:
        result.total = value.toInt();
        break;
    case Field::Percentage:
        result.percentage = value.toDouble();
        break;
    case Field::Grade:
        result.grade = value.toString();
        break;
    }
}

const std::vector<ResultColumn>& resultColumns()
{
    static const std::vector<ResultColumn> columns = [] {
        using Field = ResultColumn::Field;
        std::vector<ResultColumn> made;
        // Names count from 1, `kind` from 0: right_1 holds right[0].
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind)
            made.push_back({QStringLiteral("right_%1").arg(kind + 1), Field::Right, kind});
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind)
            made.push_back({QStringLiteral("wrong_%1").arg(kind + 1), Field::Wrong, kind});
        made.push_back({QStringLiteral("total"), Field::Total});
        made.push_back({QStringLiteral("percentage"), Field::Percentage});
        made.push_back({QStringLiteral("grade"), Field::Grade});
        return made;
    }();
    return columns;
}

QStringList resultColumnNames()
{
    QStringList names;
    for (const ResultColumn& column : resultColumns())
        names << column.name;
    return names;
}

int bindResult(QSqlQuery& query, int first, const scoreboard::SavedResult& result)
{
    // With four kinds there are 4 + 4 + 3 = 11 columns, so first = 1 fills positions 1 to 11 and
    // returns 12.
    for (const ResultColumn& column : resultColumns())
        query.bindValue(first++, column.valueIn(result));
    return first;
}

scoreboard::SavedResult resultFrom(const QSqlQuery& query, int first)
{
    scoreboard::SavedResult result;
    for (const ResultColumn& column : resultColumns())
        column.setIn(result, query.value(first++));
    return result;
}

} // namespace quimbel::history
