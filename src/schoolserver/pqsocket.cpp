// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pqsocket.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <dlfcn.h>

namespace quimbel::schoolserver {

void* libpqFunction(const char* name)
{
    void* const library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* const function = dlsym(library, name);
    // Only our reference goes: Qt's plugin keeps the library, and with it the function, loaded.
    dlclose(library);
    return function;
}

pg_conn* pgConnection(const QSqlDatabase& database)
{
    if (!database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    // Qt's documentation names libpq's typedef; Qt 6 reports the struct behind it.
    const bool isPg = qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0;
    return isPg ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
}

int connectionSocket(const QSqlDatabase& database)
{
    PGconn* const connection = pgConnection(database);
    using SocketFunction = int (*)(const PGconn*);
    const auto socketOf = reinterpret_cast<SocketFunction>(libpqFunction("PQsocket"));
    return connection && socketOf ? socketOf(connection) : -1;
}

} // namespace quimbel::schoolserver
