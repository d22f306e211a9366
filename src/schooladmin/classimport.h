// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classlist.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlDatabase;

// Puts a checked class list onto the school server: login roles in the pupils' or teachers'
// group and their rows, all in one transaction, so a list is imported whole or not at all.
namespace quimbel::schoolserver {

enum class ImportStatus {
    Done,
    BadLines,     // the list or the server's roles disagree with it; nothing was imported
    Failed,       // the server refused, or the password file could not be made; nothing was imported
};

struct ImportOptions {
    // When set, every login the import creates gets a random password, and the logins with
    // their passwords go to this new file, readable by its owner only, synced before the commit.
    // The server gets the password's verifier (see scramverifier.h), never the password.
    QString passwordFile;
    // The pupils' list names every pupil of the school: a pupil it leaves out is taken out of
    // every class (their entries stay, and no teacher reads them).
    bool fullList = false;
    // Without a password file, an import that would create accounts is refused unless they log in
    // without a password (LDAP, certificates): the administrator's command always asks for this.
    bool passwordRequired = false;
    // Everything is done and told as by the real import, then rolled back; the password file is
    // only tried (made empty and taken away again).
    bool probe = false;
    // The school year to import into, as the calendar year it begins in: a later one than the
    // current starts it now (the yearly import before 1 August), an earlier one is refused.
    std::optional<int> schoolYear;
};

struct ImportOutcome {
    ImportStatus status = ImportStatus::Done;
    std::vector<ListProblem> problems; // for BadLines
    QString message;                   // German, for Failed
    int createdLogins = 0;
    int updatedLogins = 0;
    // For Done: the school year the classes and the teachers' assignments belong to.
    int schoolYear = 0;
    // For Done, in German: what changed, class by class, then teacher by teacher; a listed
    // person whose account may not log in is marked so.
    QStringList changes;
};

// Reads the classes the server already has, so a teachers' list may name them.
QStringList serverClasses(const QSqlDatabase& database);

// Reads the names of every role of the server (they are the cluster's, not one database's), so
// a new login cannot pose as one of them; nothing when the server does not answer.
std::optional<QStringList> serverLogins(const QSqlDatabase& database);

ImportOutcome importClassList(const QSqlDatabase& database, const ClassList& list, const ImportOptions& options = {});

// "2027/28" for the school year that begins in 2027, and back; nothing for any other text.
QString schoolYearName(int firstYear);
std::optional<int> schoolYearFromName(const QString& name);

// A password a pupil can type: no letters that look alike, about 70 bits.
QString randomPassword();

} // namespace quimbel::schoolserver
