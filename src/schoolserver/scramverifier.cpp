// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scramverifier.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace quimbel::schoolserver {

QString scramVerifier(const QSqlDatabase& database, const QString& role, const QString& password)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // Qt names the type by libpq's struct or by its typedef, depending on the version.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return {};
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        return {};
    char* verifier = PQencryptPasswordConn(connection, password.toUtf8().constData(), role.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        return {};
    const QString text = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return text;
}

} // namespace quimbel::schoolserver
