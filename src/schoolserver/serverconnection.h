// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connectionoptions.h"
#include "servererror.h"
#include "serversettings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

class QSqlDatabase;

// The one way the trainer and the class view reach the school server: a connection opened with
// the settings' options as one login, its statements limited, its socket watched so the owner can
// end any wait at once, and closed when it goes. Qt SQL connections belong to the thread that made
// them: one is made, used and destroyed in the worker's thread.
namespace quimbel::schoolserver {

class NetworkStop;

// What a failed open tells the person at the program, the same in every program.
enum class OpenProblem {
    NotReachable, // no answer, a full server, a connection that broke off: the same login later
    LoginNeeded,  // the server asks for a password and none was given
    LoginFailed,  // turned away after a password was given
    LoginRefused, // turned away without being asked for a password
};

// Any refusal that followed a password counts as a failed login: the password is what the person
// can change. A server that is not there, or full, is a matter of time.
OpenProblem openProblemOf(ServerError error, bool passwordGiven);

class ServerConnection {
public:
    // Nothing is sent before open(). An empty password lets the server's pg_hba.conf decide
    // before a password is ever asked for. With `stop`, the open connection's socket is watched,
    // so the owner can end any wait at once, and the limits' reply bounds open()'s statements and
    // whatever runs inside replyDeadline().
    ServerConnection(const ServerSettings& settings, const QString& login, const QString& password,
                     const StatementLimits& limits, NetworkStop* stop = nullptr);
    // Closes the connection.
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Connects, watches the socket, sets the limits and prepares `statements` (afresh on every
    // connection), the last two within one reply deadline. False when any step failed; the
    // connection is closed then and failure() tells why.
    bool open(const QStringList& statements = {});

    // Why open() failed: the server's refusal when the connect failed, or what a limit or a
    // prepared statement met. An owner that stopped meanwhile is not asked again: not reachable.
    ServerError failure() const { return failure_; }
    // The failure as the person at the program is told it.
    OpenProblem problem() const { return openProblemOf(failure_, !password_.isEmpty()); }
    // Whether the connect itself failed, rather than a step after it.
    bool refusedConnect() const { return refusedConnect_; }
    // What libpq or the server said of the failed step; none when the owner had stopped.
    const QSqlError& error() const { return error_; }

    // A handle for statements while open; no copy may outlive the connection.
    QSqlDatabase database() const;
    // One of the statements open() prepared, by its place in the list.
    QSqlQuery& prepared(std::size_t index) { return prepared_.at(index); }

    // Unless it ends within the limits' reply, a wait on the server inside this scope is ended
    // by shutting the socket; the statement then fails as a broken connection.
    class ReplyDeadline {
    public:
        ReplyDeadline(NetworkStop* stop, std::optional<std::chrono::milliseconds> reply);
        ~ReplyDeadline();
        ReplyDeadline(const ReplyDeadline&) = delete;
        ReplyDeadline& operator=(const ReplyDeadline&) = delete;

    private:
        NetworkStop* stop_;
    };
    [[nodiscard]] ReplyDeadline replyDeadline() const { return {stop_, limits_.reply}; }

private:
    bool fail(ServerError failure, const QSqlError& error);
    void close();

    QString name_;
    QString password_;
    StatementLimits limits_;
    NetworkStop* stop_;
    bool watched_ = false;
    std::vector<QSqlQuery> prepared_;
    ServerError failure_ = ServerError::None;
    bool refusedConnect_ = false;
    QSqlError error_;
};

} // namespace quimbel::schoolserver
