// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// New random passwords for accounts the import made before: for a pupil who forgot theirs, or
// for accounts imported without a password. The same file and the same verifiers as the import's
// (passwordfile.h, scramverifier.h), all in one transaction.
namespace quimbel::schoolserver {

// Whose passwords change: the logins named, the pupils of one class, or every account.
struct PasswordSelection {
    QStringList logins;
    QString className;
    bool all = false;
};

struct PasswordChangeOutcome {
    bool done = false;
    QString message;     // German, when not done
    QStringList logins;  // when done: whose password changed, as in the file
};

// Only a superuser may; a login that is in neither the pupils' nor the teachers' group is refused,
// "all" is every account this database imported (the groups are the whole cluster's),
// and then nothing changes.
PasswordChangeOutcome changePasswords(const QSqlDatabase& database, const PasswordSelection& selection,
                                      const QString& passwordFile);

} // namespace quimbel::schoolserver
