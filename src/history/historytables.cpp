// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytables.h"

#include "entrycolumns.h"
#include "grade.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quimbel::history::tables {

// Builds the SQL text for the history's tables and carries entries into rows and back. Columns are
// named in the statements but read and bound by position, so entryColumns(), entryFrom() and
// bindEntry() fit together only while they keep one order. A file without percentages is read
// through entryColumnsOfLayout() and entryFromLayout(), which must be given the same flag.
const QString& driverName()
{
    static const QString name = QStringLiteral("QSQLITE");
    return name;
}

int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes hold the primary one in their low byte: 2067, a broken UNIQUE constraint,
    // gives 2067 & 0xff = 19.
    return ok ? (code & 0xff) : -1;
}

const QStringList& countColumnNames()
{
    // The pairs the history file has always been laid out in; its statements name the columns.
    static const QStringList names = [] {
        QStringList columns;
        // The outer loop keeps a kind's pair together, even if resultColumns() lists the kinds
        // otherwise.
        for (int kind = 0; kind < kinds; ++kind) {
            for (const ResultColumn& column : resultColumns()) {
                if (column.kind == kind
                    && (column.field == ResultColumn::Field::Right || column.field == ResultColumn::Field::Wrong))
                    columns << column.name;
            }
        }
        return columns;
    }();
    return names;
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
    return QStringList{QLatin1String(savedAtColumn)} + resultColumnNames();
}

QString entryColumns()
{
    return entryColumnNames().join(QStringLiteral(", "));
}

QStringList layoutColumns(int version)
{
    // Version 1 goes from total straight to grade. columnsOf() sorts its names, so this list must
    // be sorted too before the two are compared.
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
    // As INTEGER PRIMARY KEY, entry_id is the rowid itself, so an entry has at most one outbox
    // row. A NULL parked_reason means waiting.
    return QStringLiteral("CREATE TABLE history_outbox (entry_id INTEGER PRIMARY KEY REFERENCES history_entry (id), "
                          "attempts INTEGER NOT NULL DEFAULT 0, parked_reason TEXT)");
}

QString uuidIndexCreation()
{
    return QStringLiteral("CREATE UNIQUE INDEX history_entry_uuid ON history_entry (uuid)");
}

QStringList columnsOf(QSqlQuery& query, const QString& table, bool& read)
{
    QStringList columns;
    read = query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (read && query.next())
        columns << query.value(1).toString();
    query.finish();
    columns.sort();
    return columns;
}

HistoryEntry entryFrom(const QSqlQuery& query, int column)
{
    HistoryEntry entry;
    entry.savedAt = QDateTime::fromString(query.value(column).toString(), Qt::ISODateWithMs);
    entry.result = resultFrom(query, column + 1);
    return entry;
}

QString entryColumnsOfLayout(bool withPercentage)
{
    if (withPercentage)
        return entryColumns();
    QStringList columns{QLatin1String(savedAtColumn)};
    // The 0 holds the percentage's place; left out, it would shift every later column for
    // entryFrom().
    for (const ResultColumn& column : resultColumns())
        columns << (column.field == ResultColumn::Field::Percentage ? QStringLiteral("0") : column.name);
    return columns.join(QStringLiteral(", "));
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
    // The outbox finds entries by comparing this text, so another form would miss the rows already
    // stored.
    return id.toString(QUuid::WithoutBraces);
}

QString entryInsertion()
{
    // One placeholder more than the entry has columns: the uuid comes first.
    const QStringList placeholders(entryColumnNames().size() + 1, QStringLiteral("?"));
    return QStringLiteral("INSERT INTO history_entry (uuid, %1) VALUES (%2)")
        .arg(entryColumns(), placeholders.join(QStringLiteral(", ")));
}

void bindEntry(QSqlQuery& query, const QUuid& id, const HistoryEntry& entry)
{
    int column = 0;
    query.bindValue(column++, uuidText(id));
    // In UTC and one format, so the texts sort as their times do.
    query.bindValue(column++, entry.savedAt.toUTC().toString(Qt::ISODateWithMs));
    bindResult(query, column, entry.result);
}

} // namespace quimbel::history::tables
