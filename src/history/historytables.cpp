// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytables.h"

#include "grade.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quimbel::history::tables {

// Builds the column lists, SQL fragments and bindings through which entries are stored and read
// back. countColumnNames() feeds the longer lists, and the SELECT and INSERT texts are joined from
// these. entryFrom() and bindEntry() match them by position alone, with a running index, so a
// column added or moved in entryColumnNames() must be added or moved in both as well.
const QString& driverName()
{
    static const QString name = QStringLiteral("QSQLITE");
    return name;
}

int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // SQLite keeps the primary code in the low byte of an extended one: 2067, a broken UNIQUE
    // rule, becomes 19, the general constraint error. An error text that is no number gives -1.
    return ok ? (code & 0xff) : -1;
}

const QStringList& countColumnNames()
{
    static const QStringList names = [] {
        QStringList columns;
        // Column numbers start at 1, the arrays of a result at 0: right[0] is stored in right_1.
        for (int kind = 1; kind <= kinds; ++kind)
            columns << QStringLiteral("right_%1").arg(kind) << QStringLiteral("wrong_%1").arg(kind);
        return columns;
    }();
    return names;
}

QString countColumns()
{
    return countColumnNames().join(QStringLiteral(", "));
}

QString countColumnDefinitions()
{
    QStringList definitions;
    for (const QString& column : countColumnNames())
        definitions << column + QStringLiteral(" INTEGER NOT NULL");
    return definitions.join(QStringLiteral(", "));
}

QStringList entryColumnNames()
{
    return QStringList{QStringLiteral("saved_at")} + countColumnNames()
           + QStringList{QStringLiteral("total"), QStringLiteral("percentage"), QStringLiteral("grade")};
}

QString entryColumns()
{
    return entryColumnNames().join(QStringLiteral(", "));
}

QStringList layoutColumns(int version)
{
    // Layout 1 has neither percentage nor uuid, layout 2 adds the percentage before the grade,
    // layout 3 the uuid at the end. columnsOf() returns its names sorted, so this list must be
    // sorted before the two are compared.
    QStringList columns = QStringList{QStringLiteral("id"), QStringLiteral("saved_at")} + countColumnNames();
    columns << QStringLiteral("total");
    if (version >= 2)
        columns << QStringLiteral("percentage");
    columns << QStringLiteral("grade");
    if (version >= 3)
        columns << QStringLiteral("uuid");
    return columns;
}

QStringList outboxColumns()
{
    return {QStringLiteral("entry_id"), QStringLiteral("attempts"), QStringLiteral("parked_reason")};
}

QString outboxCreation()
{
    // The primary key lets an entry wait at most once. A new row starts with no attempts and a
    // NULL reason, which marks it as waiting.
    return QStringLiteral("CREATE TABLE history_outbox (entry_id INTEGER PRIMARY KEY REFERENCES history_entry (id), "
                          "attempts INTEGER NOT NULL DEFAULT 0, parked_reason TEXT)");
}

QString uuidIndexCreation()
{
    // NULLs do not clash in a unique index, so rows without an id can stand side by side. The
    // lookups by uuid use it too.
    return QStringLiteral("CREATE UNIQUE INDEX history_entry_uuid ON history_entry (uuid)");
}

QStringList columnsOf(QSqlQuery& query, const QString& table, bool& read)
{
    QStringList columns;
    read = query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    // Field 1 of a table_info row is the column's name. A table that does not exist gives no rows
    // and no error: `read` is then true and the list empty.
    while (read && query.next())
        columns << query.value(1).toString();
    query.finish();
    columns.sort();
    return columns;
}

HistoryEntry entryFrom(const QSqlQuery& query, int column)
{
    HistoryEntry entry;
    entry.savedAt = QDateTime::fromString(query.value(column++).toString(), Qt::ISODateWithMs);
    for (int kind = 0; kind < kinds; ++kind) {
        entry.result.right[kind] = query.value(column++).toInt();
        entry.result.wrong[kind] = query.value(column++).toInt();
    }
    entry.result.total = query.value(column++).toInt();
    entry.result.percentage = query.value(column++).toDouble();
    entry.result.grade = query.value(column++).toString();
    return entry;
}

QString entryColumnsOfLayout(bool withPercentage)
{
    // The constant 0 holds the percentage's place, so that the grade after it stays where
    // entryFrom() looks for it.
    return withPercentage ? entryColumns() : QStringLiteral("saved_at, %1, total, 0, grade").arg(countColumns());
}

HistoryEntry entryFromLayout(const QSqlQuery& query, int column, bool withPercentage)
{
    HistoryEntry entry = entryFrom(query, column);
    if (!withPercentage) {
        entry.result.percentage = scoreboard::scorePercentage(
            entry.result.total, scoreboard::answerCount(entry.result.total, entry.result.wrong));
    }
    return entry;
}

QString uuidText(const QUuid& id)
{
    // Stored ids and the ids searched for both take this form; with braces on one side, the text
    // comparison in SQL would find nothing.
    return id.toString(QUuid::WithoutBraces);
}

QString entryInsertion()
{
    // One placeholder more than the entry has columns, for the uuid in front.
    const QStringList placeholders(entryColumnNames().size() + 1, QStringLiteral("?"));
    return QStringLiteral("INSERT INTO history_entry (uuid, %1) VALUES (%2)")
        .arg(entryColumns(), placeholders.join(QStringLiteral(", ")));
}

void bindEntry(QSqlQuery& query, const QUuid& id, const HistoryEntry& entry)
{
    int column = 0;
    query.bindValue(column++, uuidText(id));
    // Stored in UTC with a closing Z, from which entryFrom() gets the same moment back whatever
    // the computer's time zone: 12:00 at UTC+1 is written as 11:00Z.
    query.bindValue(column++, entry.savedAt.toUTC().toString(Qt::ISODateWithMs));
    for (int kind = 0; kind < kinds; ++kind) {
        query.bindValue(column++, entry.result.right[kind]);
        query.bindValue(column++, entry.result.wrong[kind]);
    }
    query.bindValue(column++, entry.result.total);
    query.bindValue(column++, entry.result.percentage);
    query.bindValue(column++, entry.result.grade);
}

} // namespace quimbel::history::tables
