// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "servererror.h"

#include "connectionoptions.h"
#include "pqsocket.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>

namespace quimbel::schoolserver {
namespace {

// What one connection attempt of our own met.
struct Attempt {
    bool opened = false;
    // The server asked for a password the attempt did not have.
    bool askedForPassword = false;
    // The SQLSTATE the server turned the attempt away with; empty when it sent none (no answer,
    // a connection that broke off, a refusal of libpq's own).
    QByteArray state;
};

// With PQERRORS_SQLSTATE, libpq words a server's refusal as "<severity>:  <SQLSTATE>", the last
// line of its message, after libpq's own (translated) words about the server it tried.
QByteArray stateIn(const char* message)
{
    const QByteArray last = QByteArray(message ? message : "").trimmed().split('\n').last().trimmed();
    static const QRegularExpression state(QStringLiteral(":  ([0-9A-Z]{5})$"));
    const QRegularExpressionMatch match = state.match(QString::fromLatin1(last));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// One attempt with `options`, and `password` when it is not null. Asynchronous, because only a
// connection made so can be told to report SQLSTATEs before the server answers; libpq leaves the
// connect timeout to its caller then.
Attempt attempt(const QByteArray& options, const char* password)
{
    using Start = PGconn* (*)(const char* const*, const char* const*, int);
    using Poll = PostgresPollingStatusType (*)(PGconn*);
    using Verbosity = PGVerbosity (*)(PGconn*, PGVerbosity);
    using Status = ConnStatusType (*)(const PGconn*);
    using Socket = int (*)(const PGconn*);
    using NeedsPassword = int (*)(const PGconn*);
    using Message = char* (*)(const PGconn*);
    using Finish = void (*)(PGconn*);
    const auto start = reinterpret_cast<Start>(libpqFunction("PQconnectStartParams"));
    const auto poll = reinterpret_cast<Poll>(libpqFunction("PQconnectPoll"));
    const auto verbosity = reinterpret_cast<Verbosity>(libpqFunction("PQsetErrorVerbosity"));
    const auto status = reinterpret_cast<Status>(libpqFunction("PQstatus"));
    const auto socketOf = reinterpret_cast<Socket>(libpqFunction("PQsocket"));
    const auto needsPassword = reinterpret_cast<NeedsPassword>(libpqFunction("PQconnectionNeedsPassword"));
    const auto message = reinterpret_cast<Message>(libpqFunction("PQerrorMessage"));
    const auto finish = reinterpret_cast<Finish>(libpqFunction("PQfinish"));
    if (!start || !poll || !verbosity || !status || !socketOf || !needsPassword || !message || !finish)
        return {};

    // The options as one connection string in place of the database's name; a password after
    // it, so no quoting of it is needed.
    const char* const keywords[] = {"dbname", password ? "password" : nullptr, nullptr};
    const char* const values[] = {options.constData(), password, nullptr};
    PGconn* const connection = start(keywords, values, 1);
    if (!connection)
        return {};
    verbosity(connection, PQERRORS_SQLSTATE);
    const QDeadlineTimer deadline(connectTimeout);
    // libpq's rule: before the first poll, wait as if it had asked to write.
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (status(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        pollfd ready{socketOf(connection), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (ready.fd < 0)
            break;
        const int waited = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (waited == 0 || (waited < 0 && errno != EINTR))
            break;
        if (waited > 0)
            polling = poll(connection);
    }
    Attempt met;
    met.opened = status(connection) == CONNECTION_OK;
    met.askedForPassword = needsPassword(connection) != 0;
    if (!met.opened)
        met.state = stateIn(message(connection));
    finish(connection);
    return met;
}

// Turned away for now, whoever asked: too many connections for the login or the whole server
// (53300) or another want of resources (class 53), a server starting or shutting down (57P0x),
// a connection failure (class 08).
bool turnedAwayForNow(const QByteArray& state)
{
    return state.startsWith("53") || state.startsWith("57P") || state.startsWith("08");
}

} // namespace

ServerError classifyFailedOpen(const QSqlDatabase& database)
{
    using Ping = PGPing (*)(const char*);
    const auto ping = reinterpret_cast<Ping>(libpqFunction("PQping"));
    if (!ping)
        return ServerError::NotReachable;

    const QByteArray options = connectionStringWithoutPassword(database);
    // Any answer of the server's, an authentication request or an error, counts as "there";
    // "rejected" is a server starting or shutting down.
    if (ping(options.constData()) != PQPING_OK)
        return ServerError::NotReachable;
    // Asked for a password it did not have, the probe hangs up, and the server logs no failed login.
    const Attempt probe = attempt(options, nullptr);
    // In without a password now: whatever failed before has passed, so it may be tried again. A
    // server full before it asks for a password says so at once.
    if (probe.opened || turnedAwayForNow(probe.state))
        return ServerError::NotReachable;
    if (!probe.askedForPassword)
        return ServerError::LoginRefused;
    const QString password = database.password();
    if (password.isEmpty())
        return ServerError::PasswordNeeded;
    // The password was asked for; what the server did with it only an attempt with it tells: a
    // server that is full refuses a right password after checking it.
    const QByteArray passwordBytes = password.toUtf8();
    const Attempt withPassword = attempt(options, passwordBytes.constData());
    if (withPassword.state.startsWith("28"))
        return ServerError::PasswordRefused;
    if (withPassword.opened || withPassword.state.isEmpty() || turnedAwayForNow(withPassword.state))
        return ServerError::NotReachable;
    // Let in and then turned away (no CONNECT right, no such database): the password was right.
    return ServerError::LoginRefused;
}

ServerError classifyStatementError(const QSqlError& error)
{
    if (!error.isValid())
        return ServerError::None;
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
        return ServerError::TimedOut;
    if (state == QLatin1String(dailyLimitState))
        return ServerError::DailyLimitReached;
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")) || state == QLatin1String("42501"))
        return ServerError::RefusedForGood;
    // No SQLSTATE: libpq lost the connection. Class 08 is a connection failure, 57P0x the server
    // ending its session (shut down, terminated, crashed).
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return ServerError::NotReachable;
    return ServerError::Failed;
}

} // namespace quimbel::schoolserver
