// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The lines quimbel8-schulserver prints about a set-up or an import, in German and addressed to
// the school's system administrator with "Sie": what was done, and after every problem what
// they can do next. Names from lists, files and the server are made visible here (visibletext.h).
namespace quimbel::schoolserver {

// After `einrichten`: "Schema-Version 0 → 6 eingerichtet." or that it was newest already.
QString setUpDoneText(int fromVersion, int toVersion);
// Another session holds a lock: the migration's own message and that it is tried again.
QString setUpRetryText(const QString& lockMessage, int pauseSeconds);
// The last try found the lock still held.
QString setUpGivenUpText(const QString& lockMessage);

// Why `importieren` cannot start: the schema is not (or not yet, or no longer) the one this
// command imports into; `installedVersion` -1 when it could not be read.
QString notSetUpText(int installedVersion, int newestVersion);

// What the administrator can do after the server refused a statement with `sqlState`, for the
// command `command` ("einrichten" or "importieren").
QString serverRefusalNextStep(const QString& sqlState, const QString& command);

// "What failed: the server's reason." as one sentence; the reason (which may quote a name from
// the lists) made visible, and without it only "What failed.".
QString sentenceWithReason(const QString& what, const QString& reason);

// A list file that cannot be read, with the system's reason.
QString unreadableListText(const QString& path, const QString& reason);
// The connection to the database server failed, with libpq's reason.
QString noConnectionText(const QString& reason);
// The roles of the server could not be read before the import.
QString rolesUnreadableText();
// The last line after any problem of an import.
QString nothingImportedText();
// The last line after bad lines of the lists.
QString badLinesText(qint64 count);

// The first line of a done import: "3 Schülerinnen und Schüler, 1 Lehrkraft importiert: 1 Zugang
// neu, 3 schon vorhanden."
QString importDoneText(qint64 pupils, qint64 teachers, qint64 createdAccounts, qint64 existingAccounts);
// The school year an import puts the classes and the teachers' assignments into ("2027/28").
QString importSchoolYearText(const QString& schoolYear);
// `--schuljahr` named a school year before the server's current one.
QString olderSchoolYearText(const QString& requested, const QString& current);
// `--schuljahr` with a text that is no school year.
QString unreadableSchoolYearText(const QString& value);
// When nothing changed in any class or assignment.
QString noChangesText();
// Where the new accounts' passwords are, or that the file holds none.
QString passwordFileText(const QString& path, qint64 createdAccounts);

// A call the command does not know, with the way to its help.
QString usageText();

} // namespace quimbel::schoolserver
