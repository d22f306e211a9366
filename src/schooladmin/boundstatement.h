// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace quimbel::schoolserver {

// How far a statement with bound values got: the admin's commands tell a statement the server
// could not even prepare apart from one it refused.
enum class StatementStep { Done, NotPrepared, Refused };

// Prepares `statement` on `query`, binds `values` in their order and runs it; the query's
// lastError() tells why when it did not get through.
StatementStep runBound(QSqlQuery& query, const QString& statement, const QVariantList& values);

} // namespace quimbel::schoolserver
