// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QString>
#include <QStringList>
#include <QUuid>

class QSqlError;
class QSqlQuery;

// The tables of the history file as every part of the store names them: columns in their
// order, the statements that make them, and an entry read back from a row. A saved result's
// columns come from their one description (entrycolumns.h).
namespace quimbel::history::tables {

constexpr int kinds = scoreboard::exerciseKindCount;

const QString& driverName();

// SQLite's primary result code of a failed statement, -1 where there is none.
int sqliteCode(const QSqlError& error);

// The count columns as the file lays them out: right_1, wrong_1, right_2 ... a pair per exercise kind.
const QStringList& countColumnNames();
QString countColumnDefinitions();
// The columns of an entry in the order every query names them: saved_at, then resultColumns().
QStringList entryColumnNames();
QString entryColumns();
// The columns of history_entry as the layout of `version` makes them, in their order.
QStringList layoutColumns(int version);
QStringList outboxColumns();

QString outboxCreation();
// Made by the migration too, where the column cannot be declared unique.
QString uuidIndexCreation();

// The names of a table's columns, sorted; `read` tells whether they could be read.
QStringList columnsOf(QSqlQuery& query, const QString& table, bool& read);

// An entry from the query's current row, its columns from `column` on in the order entryColumns() names them.
HistoryEntry entryFrom(const QSqlQuery& query, int column);
// The same for a file of either layout: the first kept no percentage, which is then read as 0 by
// entryColumnsOfLayout() and computed from the counts by entryFromLayout(), as the migration
// stores it.
QString entryColumnsOfLayout(bool withPercentage);
HistoryEntry entryFromLayout(const QSqlQuery& query, int column, bool withPercentage);

QString uuidText(const QUuid& id);

// The statement that stores one entry with its id, and its values bound as entryColumns() names them.
QString entryInsertion();
void bindEntry(QSqlQuery& query, const QUuid& id, const HistoryEntry& entry);

} // namespace quimbel::history::tables
