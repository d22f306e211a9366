// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"

#include <QDateTime>
#include <QMetaType>
#include <QStringList>

#include <vector>

// What the class view reads from the school server: a teacher's class with each pupil's figures,
// or one pupil's entries, and the problem that kept a read from it.
namespace quimbel::classview {

enum class ReadProblem {
    None,
    NotConfigured,  // no school server in the system-wide settings
    Unusable,       // the settings are there but wrong
    NoDriver,       // Qt's PostgreSQL driver is missing
    NotReachable,   // the server did not answer, or the connection broke
    LoginNeeded,    // the server wants a password and none was given
    LoginFailed,    // the server refused the login after a password was given
    LoginRefused,   // the server turned the login away without asking for a password
    NotTeacher,     // the login may not read the class lists
    NoClasses,      // the teacher has no class
    DataError,      // the server holds an entry it cannot hand over as asked
};

struct ClassReply {
    ReadProblem problem = ReadProblem::None;
    QString detail;       // the settings' own line for Unusable, the first line of the server's words otherwise
    QStringList classes;  // the teacher's classes, by name
    QString className;    // the class read, one of `classes`
    std::vector<PupilFigures> pupils; // every pupil of the class, also those who never practised
    QDateTime readAt;     // the moment the figures are computed against
};

struct PupilReply {
    ReadProblem problem = ReadProblem::None;
    QString detail;
    PupilEntries pupil; // every entry of the pupil the teacher may see, oldest first
};

// What the teacher is told, in one or two German sentences; empty without a problem.
QString readProblemText(ReadProblem problem, const QString& detail, const QString& login);
inline QString readProblemText(const ClassReply& reading, const QString& login)
{
    return readProblemText(reading.problem, reading.detail, login);
}

} // namespace quimbel::classview

Q_DECLARE_METATYPE(quimbel::classview::ClassReply)
Q_DECLARE_METATYPE(quimbel::classview::PupilReply)
