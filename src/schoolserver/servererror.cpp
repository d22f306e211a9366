// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "servererror.h"

#include "connectionoptions.h"
#include "pqsocket.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <libpq-fe.h>

namespace quimbel::schoolserver {

ServerError classifyFailedOpen(const QSqlDatabase& database)
{
    using Ping = PGPing (*)(const char*);
    using Connect = PGconn* (*)(const char*);
    using Status = ConnStatusType (*)(const PGconn*);
    using NeedsPassword = int (*)(const PGconn*);
    using Finish = void (*)(PGconn*);
    const auto ping = reinterpret_cast<Ping>(libpqFunction("PQping"));
    const auto connect = reinterpret_cast<Connect>(libpqFunction("PQconnectdb"));
    const auto status = reinterpret_cast<Status>(libpqFunction("PQstatus"));
    const auto needsPassword = reinterpret_cast<NeedsPassword>(libpqFunction("PQconnectionNeedsPassword"));
    const auto finish = reinterpret_cast<Finish>(libpqFunction("PQfinish"));
    if (!ping || !connect || !status || !needsPassword || !finish)
        return ServerError::NotReachable;

    const QByteArray options = connectionStringWithoutPassword(database);
    // Any answer of the server's, an authentication request or an error, counts as "there";
    // "rejected" is a server starting or shutting down.
    if (ping(options.constData()) != PQPING_OK)
        return ServerError::NotReachable;
    PGconn* const probe = connect(options.constData());
    const bool opened = probe && status(probe) == CONNECTION_OK;
    // Asked for a password it did not have: libpq hangs up, and the server logs no failed login.
    const bool askedForPassword = probe && needsPassword(probe);
    if (probe)
        finish(probe);
    if (askedForPassword)
        return database.password().isEmpty() ? ServerError::PasswordNeeded : ServerError::PasswordRefused;
    // In without a password now: whatever failed before has passed, so it may be tried again.
    if (opened)
        return ServerError::NotReachable;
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
