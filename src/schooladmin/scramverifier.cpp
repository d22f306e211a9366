// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scramverifier.h"

#include "pqsocket.h"

#include <libpq-fe.h>

namespace quimbel::schoolserver {

// Has libpq turn the password into a SCRAM-SHA-256 verifier on this side of the connection,
// through functions looked up at run time. An empty text stands for every failure, so a caller
// must check for it before using the result.
QString scramVerifier(const QSqlDatabase& database, const QString& role, const QString& password)
{
    PGconn* const connection = pgConnection(database);
    const auto encrypt = reinterpret_cast<decltype(&PQencryptPasswordConn)>(libpqFunction("PQencryptPasswordConn"));
    const auto release = reinterpret_cast<decltype(&PQfreemem)>(libpqFunction("PQfreemem"));
    if (!connection || !encrypt || !release)
        return {};
    // Naming the method keeps libpq from asking the server for its password_encryption setting,
    // which may be md5.
    char* verifier = encrypt(connection, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        return {};
    const QString text = QString::fromUtf8(verifier);
    // libpq allocated this memory, so PQfreemem releases it, after the copy above.
    release(verifier);
    return text;
}

} // namespace quimbel::schoolserver
