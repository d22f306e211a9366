// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The file that hands the new logins' passwords to the administrator. It is made new, never
// through a link a pupil may have planted, readable by its owner only, and on disk before the
// logins it names are committed.
namespace quimbel::schoolserver {

// Writes "Anmeldename;Passwort" and one row per login as CSV and syncs file and folder. Returns
// an empty text, or in German why not; a file begun is removed again.
QString writePasswordFile(const QString& path, const QList<QPair<QString, QString>>& loginsAndPasswords);

// Writes `bytes` as writePasswordFile writes its file, for any file that holds passwords (the
// access slips): new, never through a link, 0600, synced. `what` begins the German reason
// ("Die Passwortdatei").
QString writeNewPrivateFile(const QString& path, const QByteArray& bytes, const QString& what);

// A password file read back: its logins and passwords in file order, or the number of the first
// line that is not what writePasswordFile writes (1: not a password file at all).
struct PasswordFileContent {
    QList<QPair<QString, QString>> loginsAndPasswords;
    int badLine = 0;
};
PasswordFileContent readPasswordFile(const QByteArray& bytes);

// Takes a written file away again when the logins it names were not committed.
void removePasswordFile(const QString& path);

} // namespace quimbel::schoolserver
