// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QSqlDatabase;

// The slips a teacher hands out with each new login and its first password: one page per class
// (the teachers' slips on pages of their own), cut apart along dashed marks. The PDF holds the
// passwords, so the command writes it as it writes the password file.
namespace quimbel::schoolserver {

// Who a login on the server is: a pupil in a class (none when taken out of every class), or a
// teacher with their classes.
struct SlipAccount {
    QString displayName;
    QString classes; // a pupil's class, or a teacher's separated by commas
    bool teacher = false;
};

// Every pupil and teacher of the server's database by login; nothing when they cannot be read,
// with the server's reason in `reason`.
std::optional<QHash<QString, SlipAccount>> readSlipAccounts(const QSqlDatabase& database, QString& reason);

struct AccessSlips {
    QByteArray pdf;
    int slips = 0;
    int pages = 0;
};

// The slips of `loginsAndPasswords` as an A4 PDF, in the program's printed-page layout: classes
// in their natural order ("5a" before "10a"), names in German order within a class, each slip
// naming `serverName`. Every login must be in `accounts`.
AccessSlips accessSlipsPdf(const QList<QPair<QString, QString>>& loginsAndPasswords,
                           const QHash<QString, SlipAccount>& accounts, const QString& serverName);

// The line on a slip that tells its reader how to begin, "du" to a pupil and "Sie" to a teacher.
QString slipStartLine(bool teacher);

} // namespace quimbel::schoolserver
