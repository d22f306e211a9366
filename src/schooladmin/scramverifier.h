// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QSqlDatabase;

// A new login's password as the server stores it, made here from the password: only this
// SCRAM verifier goes into CREATE ROLE, so no server log can hold the password.
namespace quimbel::schoolserver {

// The verifier for `role`, made by libpq on the open connection `database`; empty when libpq
// cannot make one.
QString scramVerifier(const QSqlDatabase& database, const QString& role, const QString& password);

} // namespace quimbel::schoolserver
