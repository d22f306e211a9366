// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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

// Writes `bytes` the same way into a new file of personal data: refused when the name exists
// (or is a link), readable by its owner only, synced with its folder. `fileWord` names the file in
// the German reason ("Die Passwortdatei"); an empty text when written.
QString writePrivateFile(const QString& path, const QByteArray& bytes, const QString& fileWord);

// Takes a written file away again when the logins it names were not committed.
void removePasswordFile(const QString& path);

} // namespace quimbel::schoolserver
