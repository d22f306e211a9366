// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QSqlDatabase;

// The school server's schema: numbered SQL files built into the program, applied in order by the
// administrator's command. A trainer never migrates; it only reads the version.
namespace quimbel::schoolserver {

enum class MigrationStatus {
    Done,     // the schema is at the newest version (it may have been already)
    Newer,    // made by a later version of the command; left untouched
    Failed,   // a statement failed; the transaction was rolled back, nothing changed
    Locked,   // another session held a lock longer than the lock timeout; nothing changed
};

struct MigrationOutcome {
    MigrationStatus status = MigrationStatus::Done;
    int fromVersion = 0;
    int toVersion = 0;
    QString message; // German, for the administrator; empty when Done
};

// The version the files built into this program lead to.
int newestSchemaVersion();

// 0 for a database without the schema, -1 when it cannot be read.
int installedSchemaVersion(const QSqlDatabase& database);

// How long one statement of a migration waits for a lock. Every upload queues behind a
// migration that waits, so it gives up soon and is tried again later.
inline constexpr int migrationLockTimeoutMilliseconds = 3000;

// Applies every missing migration in one transaction, then, every time, withholds from pupils and
// teachers what PostgreSQL gives every role (statistics, sizes, advisory locks, large objects) and
// limits the database's temporary files; needs a superuser.
// Two administrators' commands run one after the other: each takes the rows of the version
// table, which only the owner of the schema may lock.
MigrationOutcome migrateSchema(const QSqlDatabase& database, int lockTimeoutMilliseconds = migrationLockTimeoutMilliseconds);

} // namespace quimbel::schoolserver
