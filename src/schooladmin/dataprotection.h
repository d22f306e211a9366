// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlDatabase;

// What a school must be able to do with the pupils' data it keeps on the server: delete what is
// older than the time it keeps data for, give one pupil everything it holds about them, and
// delete one pupil's data when they leave. Each runs in one transaction as the administrator
// (a superuser); a pupil's or a teacher's login is refused by the server's rights.
namespace quimbel::schoolserver {

enum class DataStatus {
    Done,
    Unknown, // the server holds nothing about the login named
    Failed,  // the server refused or the file could not be written; nothing changed
};

// "Before a day" means before that day began in German time, whatever the time zone of the
// server or of the administrator's computer: the school's "vor dem 1.8.2025".
inline constexpr char schoolTimeZone[] = "Europe/Berlin";
QDate schoolToday();

// The day `--vor` names, in the form JJJJ-MM-TT and not after `today`; otherwise the German
// reason with the next step.
struct DayArgument {
    std::optional<QDate> day;
    QString problem;
};
DayArgument readCleanUpDay(const QString& text, QDate today);

struct ClassEntries {
    QString className; // empty: made while the pupil was in no class
    qint64 entries = 0;
};

struct CleanUpOutcome {
    DataStatus status = DataStatus::Done;
    QString message; // German, for Failed
    std::vector<ClassEntries> classes; // by class name; only classes that lose entries
    qint64 total() const;
};

// Deletes every entry saved before `day` began, the counts kept beside them follow through the
// entries' triggers, and the daily upload counts of the days before it. With `probe`, the same
// transaction is rolled back: the summary is exact, and nothing changes.
CleanUpOutcome cleanUpBefore(const QSqlDatabase& database, QDate day, bool probe);

struct InformationOutcome {
    DataStatus status = DataStatus::Done;
    QString message; // German, for Failed
    QString displayName;
    qint64 entries = 0;
};

// Writes everything the server keeps about `login` (the account, its class, every entry with its
// columns, the counts per class and per day, and who may read the entries) as one CSV a parent
// can read, written as csvwriter.h says, into a new file only its owner may read.
InformationOutcome writePupilInformation(const QSqlDatabase& database, const QString& login, const QString& path);

// What deleting a pupil takes away, read before asking.
struct DeletionPlan {
    DataStatus status = DataStatus::Done;
    QString message; // German, for Failed
    QString displayName;
    QString className;    // empty: in no class
    qint64 entries = 0;
    bool hasRole = false; // a login of that name exists in the cluster
    // Why the role must stay, in German: what it owns or may use elsewhere in the cluster.
    // Empty when it is dropped with the data.
    QStringList roleKeptBecause;
};
DeletionPlan planPupilDeletion(const QSqlDatabase& database, const QString& login);

// Deletes the pupil's entries, counts and row, and the role when nothing else in the cluster
// needs it, all in one transaction; the plan is made again inside it.
DeletionPlan deletePupil(const QSqlDatabase& database, const QString& login);

} // namespace quimbel::schoolserver
