// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QSqlDatabase;
class QSqlError;

// What went wrong between a program and the school server, the one reading for the trainer's
// uploader and the class view. It is taken from what libpq and the server report (whether the
// server answers a ping, whether it asked for a password, the SQLSTATE of a statement), never from
// the words of a message: a German server words them otherwise, and an LDAP login otherwise again.
namespace quimbel::schoolserver {

enum class ServerError {
    None,
    // No answer, no server, a server starting or shutting down, a connection that broke off, a
    // server or login at its connection limit (it may have taken the password first).
    NotReachable,
    // The server asks for a password and none was given.
    PasswordNeeded,
    // A password was given and the server turned the login away as it checked it (SQLSTATE class
    // 28): sending it again would only count towards the directory's lockout. Also a right password
    // for a login that may not log in: the server reports both alike.
    PasswordRefused,
    // Turned away without being asked for a password: an unknown login, one that may not log in or
    // has no CONNECT right on the database, a pg_hba.conf "reject", a database that is not there.
    // Also a right password for a login without a CONNECT right or a database that is not there.
    LoginRefused,
    // The server ended a statement that waited too long (statement_timeout 57014, lock_timeout
    // 55P03): the same statement may go through later.
    TimedOut,
    // The server refuses what the statement holds (data 22…, a constraint 23…, row security 42501):
    // sending it again cannot help.
    RefusedForGood,
    // The server takes no more entries of this pupil today (SQLSTATE Q8001, the school server's
    // own code for its daily limit per pupil): the entries wait for the next day.
    DailyLimitReached,
    // Any other failed statement.
    Failed,
};

// The SQLSTATE the school server's schema raises when a pupil has sent the day's most entries.
inline constexpr char dailyLimitState[] = "Q8001";

// Why `database`, a QPSQL connection set up with configureConnection(), failed to open. Qt keeps
// nothing of libpq's failed connection, not even its SQLSTATE, so this asks the server again: a
// ping tells whether it answers at all, an attempt without the password whether it asks for one,
// and only then one attempt with the password why it was turned away, by its SQLSTATE. So a
// refused password reaches the server twice, and a right one at a full server is kept.
// Blocks for at most three times the connect timeout; call it where the failed open was called.
ServerError classifyFailedOpen(const QSqlDatabase& database);

// What a failed statement's error means (Qt's native error code is the SQLSTATE for QPSQL; a
// connection that broke off has none).
ServerError classifyStatementError(const QSqlError& error);

} // namespace quimbel::schoolserver
