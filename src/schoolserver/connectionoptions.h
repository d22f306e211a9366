// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serversettings.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

// How the trainer reaches the school server: every wait bounded, so a server that vanishes from
// the network costs a few seconds in the uploader's thread and never a frozen window.
namespace quimbel::schoolserver {

// The driver's option text (name=value pairs separated by semicolons) for these settings.
QString connectionOptions(const ServerSettings& settings);

// Sets host, port, database, login and options; an empty password lets the server's pg_hba.conf
// decide (Kerberos, certificate, a lab's trust rule) before a password is ever asked for.
void configureConnection(QSqlDatabase& database, const ServerSettings& settings, const QString& login,
                         const QString& password = {});

// Whether a failed open was the server refusing the login for want of the right password.
bool loginRefused(const QSqlError& error);

// The login name of the person at this computer, from the system's user database: the name the
// school server knows them by. Empty if the system has no entry for the running user.
QString systemLoginName();

} // namespace quimbel::schoolserver
