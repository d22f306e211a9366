// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "savedresult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QSqlQuery;

// A saved result's columns, described once for every table that keeps one: the pupil's history
// file, the school server's entries, and the class view's read of them. Each table has the moment
// as saved_at and an id column of its own name; the result's columns have the same names and
// values everywhere. The names are fixed identifiers, so a statement built from them carries
// nobody's data.
namespace quimbel::history {

inline constexpr char savedAtColumn[] = "saved_at";

struct ResultColumn {
    enum class Field { Right, Wrong, Total, Percentage, Grade };

    QString name;
    Field field;
    // The exercise kind, from 0, of a Right or Wrong column.
    int kind = 0;

    // The column's value in `result`, as a statement binds it.
    QVariant valueIn(const scoreboard::SavedResult& result) const;
    // Sets the column's field of `result` from a value read.
    void setIn(scoreboard::SavedResult& result, const QVariant& value) const;
};

// In the order the scoreboard keeps them, which is the school server's: right_1 … right_4,
// wrong_1 … wrong_4, total, percentage, grade.
const std::vector<ResultColumn>& resultColumns();
QStringList resultColumnNames();

// Binds the result's values from position `first` on, in the order of resultColumns(); returns
// the position after them.
int bindResult(QSqlQuery& query, int first, const scoreboard::SavedResult& result);
// The result from the query's current row, its columns from `first` on in the order of resultColumns().
scoreboard::SavedResult resultFrom(const QSqlQuery& query, int first);

} // namespace quimbel::history
