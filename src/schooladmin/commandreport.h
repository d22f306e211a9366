// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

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

// A statement the server refused: what failed with the server's reason, then the next step for
// `command` by the SQLSTATE.
QString serverRefusalText(const QString& what, const QString& reason, const QString& sqlState, const QString& command);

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

// `zugangszettel`: the password file is not one the import wrote (`badLine` 1), is damaged from
// line `badLine` on, or names no login at all.
QString passwordFileDamagedText(const QString& path, int badLine);
QString passwordFileEmptyText(const QString& path);
// Logins of the password file that are neither a pupil nor a teacher of this database.
QString unknownSlipLoginsText(const QString& path, const QStringList& logins);
// The pupils and teachers could not be read, with the server's reason.
QString slipAccountsUnreadableText(const QString& reason);
// The slips name the school server, which only the administrator can tell.
QString slipServerMissingText();
// Where the slips are, and that the PDF holds passwords as the password file does.
QString slipsWrittenText(const QString& path, qint64 slips, qint64 pages);
// `aufraeumen --vor`: a day not written as JJJJ-MM-TT (or no such day), and a day after today.
QString badDayText(const QString& text);
QString futureDayText(QDate day, QDate today);
// One class of the summary: "7a: 120 Einträge gelöscht"; an empty class name, entries made while
// the pupil was in no class. With `probe`, what would be deleted.
QString cleanUpClassText(const QString& className, qint64 entries, bool probe);
// The summary's last line, and with `probe` that nothing was deleted and how to delete.
QString cleanUpDoneText(qint64 entries, QDate day, bool probe);

// The server holds nothing about `login` (`command`: "auskunft" or "loeschen").
QString unknownPupilText(const QString& login, const QString& command);
// `auskunft`: where the answer is and what to do with the file.
QString informationWrittenText(const QString& path, const QString& displayName, const QString& login, qint64 entries);

// `loeschen`: what will be deleted, before asking; `keptBecause` why the role stays.
QString deletionPlanText(const QString& login, const QString& displayName, const QString& className, qint64 entries,
                         bool hasRole, const QStringList& keptBecause);
// The question, and what the command says when it is not answered with „ja“.
QString deletionQuestionText();
QString notDeletedText();
// What was deleted; with `keptBecause`, that the role stays and what the administrator can do.
QString deletionDoneText(const QString& login, qint64 entries, bool hasRole, const QStringList& keptBecause);
// The pupil's files on the school's computers, which the server cannot delete.
QString pupilComputersText();
// An import that would create accounts without a password file nor --ohne-passwort: refused.
QString accountsWithoutPasswordText(qint64 createdAccounts);
// After an import with --ohne-passwort that created accounts: how they log in.
QString withoutPasswordText(qint64 createdAccounts);
// The last line of `importieren --probe`, and where a real import would put the passwords.
QString probeText();
QString probePasswordFileText(const QString& path, qint64 createdAccounts);
// A person's account that may not log in, after their name in the import's report.
QString lockedAccountMark();

// `passwoerter`: the new passwords are in the file.
QString passwordsChangedText(const QString& path, qint64 accounts);
// `passwoerter` for logins that are not accounts of Quimbel 8 (in neither group): refused.
QString notQuimbelAccountsText(const QStringList& logins);
// `passwoerter --klasse` for a class without pupils on the server: refused.
QString classWithoutPupilsText(const QString& className);
// `passwoerter --alle` on a server without any account.
QString noAccountsText();
// `passwoerter` called by a role that is not a superuser.
QString passwordsNeedSuperuserText();
// The last line after any problem of `passwoerter`.
QString noPasswordChangedText();

// A call the command does not know, with the way to its help.
QString usageText();
// A command word the command does not know, then the usage.
QString unknownCommandText(const QString& command);

} // namespace quimbel::schoolserver
