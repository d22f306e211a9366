// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schemamigration.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

namespace quimbel::schoolserver {
namespace {

// Brings a database's schema up to the newest version among the SQL files in the program's Qt
// resources. migrateSchema() opens one transaction, takes a lock, reads the installed version,
// then runs each file with a higher number in ascending order and records it in
// quimbel.schema_version. The steps take effect together at the commit; a failure before it rolls
// all of them back. The outcome carries the versions before and after and a message for the
// administrator.
const QString migrationFolder = QStringLiteral(":/schoolserver/schema");

// Any number will do, as long as every administrator's command takes the same one: two
// administrators migrating at once then run one after the other.
constexpr qint64 migrationLockKey = 0x5155494d42454c38; // "QUIMBEL8"

// Version number -> file; the files are named 001.sql, 002.sql, ...
std::map<int, QString> migrationFiles()
{
    std::map<int, QString> files;
    const QStringList names = QDir(migrationFolder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString& name : names) {
        bool isNumber = false;
        // Dropping the four characters of ".sql" turns "002.sql" into 2. Names that are not
        // numbers are skipped, and so is 0, which stands for a database without a schema.
        const int version = QStringView(name).chopped(4).toInt(&isNumber);
        if (isNumber && version > 0)
            files.emplace(version, migrationFolder + QLatin1Char('/') + name);
    }
    return files;
}

// An unreadable file yields an empty text, which migrateSchema() treats as a failed step.
QString migrationText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Sets toVersion back because steps already counted are undone: going from 1 with step 2 done and
// step 3 failing, it reports 1, not 2.
MigrationOutcome failed(MigrationOutcome outcome, const QString& what, const QSqlError& error)
{
    outcome.status = MigrationStatus::Failed;
    outcome.toVersion = outcome.fromVersion;
    outcome.message = QStringLiteral("%1: %2").arg(what, error.databaseText());
    return outcome;
}

} // namespace

int newestSchemaVersion()
{
    const auto files = migrationFiles();
    // The map is sorted by version, so its last key is the highest.
    return files.empty() ? 0 : files.rbegin()->first;
}

int installedSchemaVersion(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    // to_regclass() gives NULL for a missing table, where selecting from it would raise an error
    // and abort the caller's transaction. A missing table means version 0; -1 means the query
    // failed.
    if (!query.exec(QStringLiteral("SELECT pg_catalog.to_regclass('quimbel.schema_version') IS NOT NULL"))
        || !query.next())
        return -1;
    if (!query.value(0).toBool())
        return 0;
    if (!query.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM quimbel.schema_version"))
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

MigrationOutcome migrateSchema(const QSqlDatabase& database)
{
    MigrationOutcome outcome;
    // The copy is a second handle to the same connection, needed because transaction() and
    // commit() are not const.
    QSqlDatabase connection = database;
    if (!connection.transaction())
        return failed(outcome, QStringLiteral("Die Transaktion lässt sich nicht beginnen"), connection.lastError());

    QSqlQuery query(connection);
    const auto rollBack = [&](const QString& what) {
        // Read before the rollback, so that the message tells of the failed step.
        const QSqlError error = query.lastError();
        connection.rollback();
        return failed(outcome, what, error);
    };
    // Must come before the version is read: a second administrator waits here and then sees what
    // the first one committed. PostgreSQL releases this lock by itself when the transaction ends.
    if (!query.exec(QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(%1)").arg(migrationLockKey)))
        return rollBack(QStringLiteral("Die Sperre für die Einrichtung fehlt"));

    outcome.fromVersion = installedSchemaVersion(connection);
    if (outcome.fromVersion < 0)
        return rollBack(QStringLiteral("Die Version des Schemas lässt sich nicht lesen"));
    outcome.toVersion = outcome.fromVersion;
    // With version 5 installed and files only up to 3, nothing is changed.
    if (outcome.fromVersion > newestSchemaVersion()) {
        connection.rollback();
        outcome.status = MigrationStatus::Newer;
        outcome.message = QStringLiteral("Die Datenbank hat Schema-Version %1, dieses Programm kennt nur bis %2.")
                              .arg(outcome.fromVersion)
                              .arg(newestSchemaVersion());
        return outcome;
    }

    for (const auto& [version, path] : migrationFiles()) {
        if (version <= outcome.fromVersion)
            continue;
        const QString text = migrationText(path);
        // A file holds many statements; without bound values the driver sends them as one
        // simple query, which PostgreSQL runs in order inside our transaction.
        if (text.isEmpty() || !query.exec(text))
            return rollBack(QStringLiteral("Schritt %1 der Einrichtung ist gescheitert").arg(version));
        if (!query.exec(QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)").arg(version)))
            return rollBack(QStringLiteral("Schritt %1 lässt sich nicht vermerken").arg(version));
        outcome.toVersion = version;
    }

    if (!connection.commit())
        return failed(outcome, QStringLiteral("Die Einrichtung lässt sich nicht abschließen"), connection.lastError());
    return outcome;
}

} // namespace quimbel::schoolserver
