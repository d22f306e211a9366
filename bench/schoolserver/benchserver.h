// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classlist.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

class QSqlQuery;

// The tests' throw-away PostgreSQL as the school-server benchmarks use it: a Unix socket in a
// folder under /tmp, the superuser `postgres` admitted without a password.
namespace quimbel::bench {

// Starts the server in `folder` and stops it again however the benchmark ends. `serverOptions`
// are added to the server's command line.
class ThrowawayServer {
public:
    explicit ThrowawayServer(QString folder, QString serverOptions = {});
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    bool start();
    const QString& folder() const { return folder_; }

private:
    bool run(const QString& action);

    QString folder_;
    QString serverOptions_;
};

// Runs a statement; prints the statement and the server's words when it fails.
bool execute(QSqlQuery& query, const QString& statement);

// A connection of its own name as the superuser to `database`; check isOpen().
QSqlDatabase openAsSuperuser(const QString& folder, const QString& database, const QString& connectionName);

// Makes `database`, sets it up with the administrator's migration and imports `list`, then runs
// `fill` (if any) on the same connection, as the owner of the data.
bool setUpSchool(const QString& folder, const QString& database, const schoolserver::ClassList& list,
                 const std::function<bool(QSqlQuery&)>& fill = {});

// The value at `share` (0 .. 1) of the sorted values: 0.5 the median, 0.95 the 95th percentile.
double percentile(std::vector<double> values, double share);

} // namespace quimbel::bench
