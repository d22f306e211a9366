// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "boundstatement.h"

#include <QSqlQuery>

namespace quimbel::schoolserver {

// Prepares, binds by position from 0 and executes, stopping at the first step that fails. After
// Done the caller reads any rows from the same query, starting with next().
StatementStep runBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!query.prepare(statement))
        return StatementStep::NotPrepared;
    for (qsizetype index = 0; index < values.size(); ++index)
        query.bindValue(int(index), values.at(index));
    return query.exec() ? StatementStep::Done : StatementStep::Refused;
}

} // namespace quimbel::schoolserver
