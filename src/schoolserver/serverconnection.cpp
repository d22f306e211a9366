// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serverconnection.h"

#include "lingeringthread.h"

#include <QSqlDatabase>
#include <QUuid>

namespace quimbel::schoolserver {

// Wraps one Qt SQL connection from registration to removal and sorts its failures into what a user
// can be told. The constructor only registers and configures it; open() connects, hands the socket
// to the NetworkStop, sets the limits and prepares the statements. Failures in open() pass through
// fail(), which records the reason and closes everything. The NetworkStop is borrowed and must
// outlive this object.
OpenProblem openProblemOf(ServerError error, bool passwordGiven)
{
    switch (error) {
    case ServerError::PasswordNeeded:
        return OpenProblem::LoginNeeded;
    case ServerError::PasswordRefused:
        return OpenProblem::LoginFailed;
    case ServerError::LoginRefused:
        return passwordGiven ? OpenProblem::LoginFailed : OpenProblem::LoginRefused;
    default:
        return OpenProblem::NotReachable;
    }
}

// The UUID keeps names distinct: addDatabase() would replace an existing connection of the same
// name.
ServerConnection::ServerConnection(const ServerSettings& settings, const QString& login, const QString& password,
                                   const StatementLimits& limits, NetworkStop* stop)
    : name_(QStringLiteral("quimbel-server-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))),
      password_(password), limits_(limits), stop_(stop)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    configureConnection(database, settings, login, password);
}

ServerConnection::~ServerConnection()
{
    close();
}

QSqlDatabase ServerConnection::database() const
{
    // The false keeps this lookup from opening the connection as a side effect.
    return QSqlDatabase::database(name_, false);
}

bool ServerConnection::open(const QStringList& statements)
{
    QSqlDatabase database = this->database();
    if (!database.open()) {
        refusedConnect_ = true;
        const QSqlError error = database.lastError();
        // The owner has gone: nobody waits for the answer, and asking again would only delay the end.
        const ServerError kind = stop_ && stop_->stopped() ? ServerError::NotReachable : classifyFailedOpen(database);
        // No handle may outlive this when the failed connection is removed.
        database = QSqlDatabase();
        return fail(kind, error);
    }
    // False means the owner stopped while the connect was still running.
    if (stop_ && !stop_->watch(database)) {
        database = QSqlDatabase();
        return fail(ServerError::NotReachable, {});
    }
    bool ready = true;
    QSqlError error;
    {
        // One deadline covers the limits and all statements together; leaving the block disarms
        // it.
        const ReplyDeadline deadline = replyDeadline();
        QSqlQuery limit(database);
        ready = limit.exec(QStringLiteral("SET statement_timeout = %1").arg(limits_.statement.count()))
            && (!limits_.lock || limit.exec(QStringLiteral("SET lock_timeout = %1").arg(limits_.lock->count())));
        if (!ready)
            error = limit.lastError();
        for (qsizetype next = 0; ready && next < statements.size(); ++next) {
            QSqlQuery& query = prepared_.emplace_back(database);
            ready = query.prepare(statements.at(next));
            if (!ready)
                error = query.lastError();
        }
    }
    if (ready)
        return true;
    database = QSqlDatabase();
    return fail(ServerError::NotReachable, error);
}

// close() also removes the registration, so another try needs a new ServerConnection.
bool ServerConnection::fail(ServerError failure, const QSqlError& error)
{
    failure_ = failure;
    error_ = error;
    close();
    return false;
}

void ServerConnection::close()
{
    // Our duplicate would keep the socket open after libpq closes its own, so it goes first.
    if (stop_)
        stop_->unwatch();
    // The queries refer to the connection and must be gone before removeDatabase().
    prepared_.clear();
    if (QSqlDatabase::contains(name_)) {
        database().close();
        QSqlDatabase::removeDatabase(name_);
    }
}

// Without a reply limit stop_ stays null, and neither arming nor disarming happens.
ServerConnection::ReplyDeadline::ReplyDeadline(NetworkStop* stop, std::optional<std::chrono::milliseconds> reply)
    : stop_(reply ? stop : nullptr)
{
    if (stop_)
        stop_->armDeadline(*reply);
}

ServerConnection::ReplyDeadline::~ReplyDeadline()
{
    // NetworkStop holds a single reply deadline, so these scopes must not be nested: the inner
    // one's end would disarm the outer.
    if (stop_)
        stop_->disarm();
}

} // namespace quimbel::schoolserver
