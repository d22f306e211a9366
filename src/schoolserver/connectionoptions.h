// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serversettings.h"

#include <QString>

#include <chrono>
#include <optional>

class QSqlDatabase;

// How the trainer reaches the school server: every wait bounded, so a server that vanishes from
// the network costs a few seconds in the uploader's thread and never a frozen window.
namespace quimbel::schoolserver {

// How long libpq waits for the server at one address: at least two seconds, and five leave room
// for a slow school network.
inline constexpr std::chrono::seconds connectTimeout{5};

// The driver's option text (name=value pairs separated by semicolons) for these settings.
QString connectionOptions(const ServerSettings& settings);

// Sets host, port, database, login and options; an empty password lets the server's pg_hba.conf
// decide (Kerberos, certificate, a lab's trust rule) before a password is ever asked for.
void configureConnection(QSqlDatabase& database, const ServerSettings& settings, const QString& login,
                         const QString& password = {});

// The connection string Qt's driver makes for `database`, without the password: for asking
// libpq about the same server and login.
QByteArray connectionStringWithoutPassword(const QSqlDatabase& database);

// How long the server lets one statement run and wait for a lock, and how long the program waits
// for any answer before it shuts the connection's socket (a server that froze answers nothing, and
// its own timeouts then never fire). Without a lock limit the server's own setting holds; without
// a reply limit, only the owner's stop ends a wait.
struct StatementLimits {
    std::chrono::milliseconds statement{30000};
    std::optional<std::chrono::milliseconds> lock{10000};
    std::optional<std::chrono::milliseconds> reply{45000};
};

// The login name of the person at this computer, from the system's user database: the name the
// school server knows them by. Empty if the system has no entry for the running user.
QString systemLoginName();

} // namespace quimbel::schoolserver
