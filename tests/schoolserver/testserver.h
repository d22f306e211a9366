// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>
#include <QString>

// The fixture's PostgreSQL, as the school-server tests reach it: a Unix socket in the folder
// QUIMBEL_TEST_PGHOST names, every role admitted without a password.
namespace quimbel::schoolserver::test {

// The superuser that initdb made.
inline const QString superuser = QStringLiteral("postgres");

QString socketFolder();

// A connection of its own name, opened as `role` on `database`; check isOpen().
QSqlDatabase openConnection(const QString& connectionName, const QString& role, const QString& database);

// A new, empty database for one test program; the server goes away with the fixture anyway,
// but a program that runs again starts from nothing.
bool recreateDatabase(const QString& database);

// Runs statements as the superuser on `database`; false with a warning when one fails.
bool runAsSuperuser(const QString& database, const QStringList& statements);

// Brings `database` to schema `version` as the command of that version did: the built-in steps up
// to it, each noted in the version table, in one transaction. For tests of a later step.
bool migrateToVersion(const QString& database, int version);

} // namespace quimbel::schoolserver::test
