// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QSqlDatabase;
struct pg_conn;

// What the school-server code takes from libpq directly, found in the copy Qt's PostgreSQL plugin
// loaded. Linked into the trainer, libpq would load at every start, with its TLS, Kerberos and
// LDAP libraries, though most computers have no school server.
namespace quimbel::schoolserver {

// libpq's function `name`, or null when no QPSQL connection has loaded libpq yet.
void* libpqFunction(const char* name);

// libpq's connection behind an open QPSQL connection, or null.
pg_conn* pgConnection(const QSqlDatabase& database);

// The socket of an open QPSQL connection, or -1. Shutting it down ends any wait on the server.
int connectionSocket(const QSqlDatabase& database);

} // namespace quimbel::schoolserver
