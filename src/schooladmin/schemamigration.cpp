// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schemamigration.h"

#include "commandreport.h"
#include "pqsocket.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <map>
#include <optional>

namespace quimbel::schoolserver {
namespace {

const QString migrationFolder = QStringLiteral(":/schooladmin/schema");
// Applied after the migrations every time: what it withholds comes back with a restore.
const QString hardeningPath = QStringLiteral(":/schooladmin/hardening.sql");

// What the server said when a statement failed.
struct Failure {
    QString state; // SQLSTATE
    QString text;
    bool fromServer = true; // false: this program lacks a file, and the server has nothing to do with it

    static Failure of(const QSqlError& error) { return {error.nativeErrorCode(), error.databaseText().trimmed()}; }
};

// A lock that waited too long, or two sessions that waited for each other.
bool lockRefused(const Failure& failure)
{
    return failure.state == QLatin1String("55P03") || failure.state == QLatin1String("40P01");
}

// Version number -> file; the files are named 001.sql, 002.sql, ...
std::map<int, QString> migrationFiles()
{
    std::map<int, QString> files;
    const QStringList names = QDir(migrationFolder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString& name : names) {
        bool isNumber = false;
        const int version = QStringView(name).chopped(4).toInt(&isNumber);
        if (isNumber && version > 0)
            files.emplace(version, migrationFolder + QLatin1Char('/') + name);
    }
    return files;
}

// Qt's driver reports only the first result of a text holding many statements, so a later one's
// failure would show only as the next statement's "transaction is aborted". libpq's PQexec stops
// at the failing statement and reports it; libpq is loaded already, with Qt's driver.
std::optional<Failure> runStatements(const QSqlDatabase& database, const QString& text)
{
    const struct {
        decltype(&PQexec) exec = reinterpret_cast<decltype(&PQexec)>(libpqFunction("PQexec"));
        decltype(&PQresultStatus) status = reinterpret_cast<decltype(&PQresultStatus)>(libpqFunction("PQresultStatus"));
        decltype(&PQresultErrorField) field =
            reinterpret_cast<decltype(&PQresultErrorField)>(libpqFunction("PQresultErrorField"));
        decltype(&PQclear) clear = reinterpret_cast<decltype(&PQclear)>(libpqFunction("PQclear"));
    } pq;
    PGconn* const connection = pgConnection(database);
    if (!connection || !pq.exec || !pq.status || !pq.field || !pq.clear) {
        QSqlQuery query(database);
        if (query.exec(text))
            return std::nullopt;
        return Failure::of(query.lastError());
    }
    PGresult* const result = pq.exec(connection, text.toUtf8().constData());
    const ExecStatusType status = result ? pq.status(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        pq.clear(result);
        return std::nullopt;
    }
    // No state: nothing came back, which the next step reads as a lost connection.
    Failure failure{QString(), QStringLiteral("Der Server antwortet nicht.")};
    if (result) {
        failure.state = QString::fromUtf8(pq.field(result, PG_DIAG_SQLSTATE));
        failure.text = QString::fromUtf8(pq.field(result, PG_DIAG_MESSAGE_PRIMARY));
        pq.clear(result);
    }
    return failure;
}

// A file built into the program, run as runStatements runs its statements: many of them, sent as
// one simple query, which PostgreSQL runs in order inside our transaction.
std::optional<Failure> runFile(const QSqlDatabase& database, const QString& path)
{
    QFile file(path);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (text.isEmpty())
        return Failure{QStringLiteral("58030"),
                       QStringLiteral("Die Datei %1 fehlt im Programm. Installieren Sie das Paket quimbel8-schulserver neu.").arg(path),
                       false};
    return runStatements(database, text);
}

MigrationOutcome failed(MigrationOutcome outcome, const QString& what, const Failure& failure)
{
    outcome.toVersion = outcome.fromVersion;
    if (lockRefused(failure)) {
        outcome.status = MigrationStatus::Locked;
        outcome.message = QStringLiteral("Eine andere Verbindung sperrt die Datenbank gerade; die Einrichtung hat "
                                         "nichts geändert.");
        return outcome;
    }
    outcome.status = MigrationStatus::Failed;
    outcome.message = sentenceWithReason(what, failure.text) + QStringLiteral(" Die Einrichtung hat nichts geändert.");
    if (failure.fromServer)
        outcome.message += QLatin1Char(' ') + serverRefusalNextStep(failure.state, QStringLiteral("einrichten"));
    return outcome;
}

// Names with umlauts and the server's own messages need a UTF8 database; a cluster made under
// the C locale gives SQL_ASCII, which keeps bytes without knowing them as letters.
std::optional<MigrationOutcome> refusedEncoding(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT current_database(), pg_catalog.pg_encoding_to_char(encoding) "
                                   "FROM pg_catalog.pg_database WHERE datname = current_database()"))
        || !query.next())
        return failed({}, QStringLiteral("Die Kodierung der Datenbank lässt sich nicht lesen"), Failure::of(query.lastError()));
    const QString encoding = query.value(1).toString();
    if (encoding == QLatin1String("UTF8"))
        return std::nullopt;
    MigrationOutcome outcome;
    outcome.status = MigrationStatus::Failed;
    outcome.message =
        QStringLiteral("Die Datenbank „%1“ hat die Kodierung %2; Quimbel 8 braucht UTF8, damit Namen mit Umlauten "
                       "richtig gespeichert und sortiert werden. Die Einrichtung hat nichts geändert. Legen Sie die "
                       "Datenbank so an, dann sortiert sie Namen, wie deutsche Leser es erwarten: "
                       "sudo -u postgres createdb -E UTF8 --locale-provider=icu --icu-locale=de-DE "
                       "--locale=C.UTF-8 -T template0 %1")
            .arg(query.value(0).toString(), encoding);
    return outcome;
}

} // namespace

int newestSchemaVersion()
{
    const auto files = migrationFiles();
    return files.empty() ? 0 : files.rbegin()->first;
}

int installedSchemaVersion(const QSqlDatabase& database)
{
    QSqlQuery query(database);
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

MigrationOutcome migrateSchema(const QSqlDatabase& database, int lockTimeoutMilliseconds)
{
    if (const std::optional<MigrationOutcome> refused = refusedEncoding(database))
        return *refused;
    MigrationOutcome outcome;
    QSqlDatabase connection = database;
    if (!connection.transaction())
        return failed(outcome, QStringLiteral("Die Transaktion lässt sich nicht beginnen"), Failure::of(connection.lastError()));

    QSqlQuery query(connection);
    const auto rollBack = [&](const QString& what, std::optional<Failure> failure = std::nullopt) {
        if (!failure)
            failure = Failure::of(query.lastError());
        connection.rollback();
        return failed(outcome, what, *failure);
    };
    // A pupil's idle transaction must not make the migration, and every upload behind it, wait.
    if (!query.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(lockTimeoutMilliseconds)))
        return rollBack(QStringLiteral("Die Wartezeit für Sperren lässt sich nicht setzen"));
    // Only the owner and administrators may lock these rows; a second administrator waits here.
    // A database without the schema has no such rows: a second first set-up fails on the schema
    // the first one made and leaves nothing behind.
    if (!query.exec(QStringLiteral("SELECT pg_catalog.to_regclass('quimbel.schema_version') IS NOT NULL"))
        || !query.next())
        return rollBack(QStringLiteral("Die Version des Schemas lässt sich nicht lesen"));
    if (query.value(0).toBool() && !query.exec(QStringLiteral("SELECT version FROM quimbel.schema_version FOR UPDATE")))
        return rollBack(QStringLiteral("Die Sperre für die Einrichtung fehlt"));

    outcome.fromVersion = installedSchemaVersion(connection);
    if (outcome.fromVersion < 0)
        return rollBack(QStringLiteral("Die Version des Schemas lässt sich nicht lesen"));
    outcome.toVersion = outcome.fromVersion;
    if (outcome.fromVersion > newestSchemaVersion()) {
        connection.rollback();
        outcome.status = MigrationStatus::Newer;
        outcome.message = QStringLiteral("Die Datenbank hat Schema-Version %1, dieses Programm kennt nur bis %2. Die "
                                         "Einrichtung hat nichts geändert. Aktualisieren Sie Quimbel 8 auf diesem Rechner.")
                              .arg(outcome.fromVersion)
                              .arg(newestSchemaVersion());
        return outcome;
    }

    for (const auto& [version, path] : migrationFiles()) {
        if (version <= outcome.fromVersion)
            continue;
        if (const std::optional<Failure> failure = runFile(connection, path))
            return rollBack(QStringLiteral("Schritt %1 der Einrichtung ist gescheitert").arg(version), failure);
        if (!query.exec(QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)").arg(version)))
            return rollBack(QStringLiteral("Schritt %1 lässt sich nicht vermerken").arg(version));
        outcome.toVersion = version;
    }
    if (const std::optional<Failure> notHardened = runFile(connection, hardeningPath))
        return rollBack(QStringLiteral("Die Absicherung der Datenbank ist gescheitert"), notHardened);

    if (!connection.commit())
        return failed(outcome, QStringLiteral("Die Einrichtung lässt sich nicht abschließen"),
                      Failure::of(connection.lastError()));
    return outcome;
}

} // namespace quimbel::schoolserver
