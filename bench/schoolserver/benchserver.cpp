// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchserver.h"

#include "classimport.h"
#include "schemamigration.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace quimbel::bench {

// Runs a throw-away PostgreSQL through a shell script and fills databases on it. The server object
// passes the script an action and its folder; that folder later serves as the host name, so
// connections go through the Unix socket inside it. setUpSchool() needs a started server, because
// it connects as the superuser before it creates anything. Steps report failure as false, and
// execute() also prints the server's words.
ThrowawayServer::ThrowawayServer(QString folder, QString serverOptions)
    : folder_(std::move(folder)), serverOptions_(std::move(serverOptions))
{
}

ThrowawayServer::~ThrowawayServer()
{
    // Also runs when start() failed or was never called; the result is dropped, as a destructor
    // cannot return it.
    run(QStringLiteral("stop"));
}

bool ThrowawayServer::start()
{
    return run(QStringLiteral("start"));
}

bool ThrowawayServer::run(const QString& action)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"), serverOptions_);
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), action, folder_});
    // False as well when sh cannot be started or takes more than two minutes.
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool execute(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

QSqlDatabase openAsSuperuser(const QString& folder, const QString& database, const QString& connectionName)
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    connection.setHostName(folder);
    connection.setUserName(QStringLiteral("postgres"));
    connection.setDatabaseName(database);
    connection.open();
    return connection;
}

bool setUpSchool(const QString& folder, const QString& database, const schoolserver::ClassList& list,
                 const std::function<bool(QSqlQuery&)>& fill)
{
    bool done = false;
    {
        // The inner block ends the life of `admin` and `query` before removeDatabase(), which
        // needs the connection to be out of use.
        QSqlDatabase admin = openAsSuperuser(folder, QStringLiteral("postgres"), QStringLiteral("admin"));
        QSqlQuery query(admin);
        if (admin.isOpen() && execute(query, QStringLiteral("CREATE DATABASE %1").arg(database))) {
            admin.close();
            // A new database name takes effect only when the connection is opened again.
            admin.setDatabaseName(database);
            done = admin.open() && schoolserver::migrateSchema(admin).status == schoolserver::MigrationStatus::Done
                && schoolserver::importClassList(admin, list).status == schoolserver::ImportStatus::Done
                && (!fill || fill(query));
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return done;
}

double percentile(std::vector<double> values, double share)
{
    std::ranges::sort(values);
    // Rounds to the nearest rank: 15 values at 0.5 give 7.5, cut to index 7, the eighth value.
    // `values` must not be empty, or size() - 1 wraps around.
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(index);
}

} // namespace quimbel::bench
