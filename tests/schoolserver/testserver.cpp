// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testserver.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace quimbel::schoolserver::test {

// Opens PostgreSQL connections for the school-server tests and runs the administrative SQL that
// sets up their databases. Connections go through openConnection, which finds the server by an
// environment variable. recreateDatabase and migrateToVersion only build statement lists;
// runAsSuperuser executes them in order over one short-lived connection and stops at the first
// failure.
QString socketFolder()
{
    const QString folder = qEnvironmentVariable("QUIMBEL_TEST_PGHOST");
    if (folder.isEmpty())
        qWarning("QUIMBEL_TEST_PGHOST is not set: run the test through ctest, which starts the server");
    return folder;
}

QSqlDatabase openConnection(const QString& connectionName, const QString& role, const QString& database)
{
    // A name still registered is used again, because addDatabase would replace that connection;
    // `false` keeps the lookup from opening it with its old settings.
    QSqlDatabase connection = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    connection.setHostName(socketFolder());
    connection.setDatabaseName(database);
    connection.setUserName(role);
    if (!connection.open())
        qWarning() << "cannot connect as" << role << "to" << database << ":" << connection.lastError().text();
    return connection;
}

bool runAsSuperuser(const QString& database, const QStringList& statements)
{
    bool done = true;
    {
        QSqlDatabase connection = openConnection(QStringLiteral("superuser"), superuser, database);
        QSqlQuery query(connection);
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                qWarning() << statement << "failed:" << query.lastError().text();
                done = false;
                break;
            }
        }
        connection.close();
    }
    // removeDatabase wants no QSqlDatabase or QSqlQuery left on that name, hence the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("superuser"));
    return done;
}

bool recreateDatabase(const QString& database)
{
    return runAsSuperuser(QStringLiteral("postgres"),
                          {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database),
                           QStringLiteral("CREATE DATABASE %1").arg(database)});
}

bool migrateToVersion(const QString& database, int version)
{
    // One transaction for all steps: after a failing statement COMMIT is not reached, and closing
    // the connection rolls everything back. Version 2 runs 001.sql, then 002.sql.
    QStringList statements{QStringLiteral("BEGIN")};
    for (int step = 1; step <= version; ++step) {
        QFile file(QStringLiteral(":/schoolserver/schema/%1.sql").arg(step, 3, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "no schema step" << step;
            return false;
        }
        statements << QString::fromUtf8(file.readAll())
                   << QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)").arg(step);
    }
    return runAsSuperuser(database, statements << QStringLiteral("COMMIT"));
}

} // namespace quimbel::schoolserver::test
