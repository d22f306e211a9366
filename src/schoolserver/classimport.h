// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classlist.h"

#include <QString>

#include <vector>

class QSqlDatabase;

// Puts a checked class list onto the school server: login roles in the pupils' or teachers'
// group and their rows, all in one transaction, so a list is imported whole or not at all.
namespace quimbel::schoolserver {

enum class ImportStatus {
    Done,
    BadLines,     // the list or the server's roles disagree with it; nothing was imported
    Failed,       // the server refused; nothing was imported
    PasswordFile, // imported, but the password file could not be written
};

struct ImportOptions {
    // When set, every login the import creates gets a random password, and the logins with
    // their passwords go to this file, readable by its owner only.
    QString passwordFile;
};

struct ImportOutcome {
    ImportStatus status = ImportStatus::Done;
    std::vector<ListProblem> problems; // for BadLines
    QString message;                   // German, for Failed and PasswordFile
    int createdLogins = 0;
    int updatedLogins = 0;
};

// Reads the classes the server already has, so a teachers' list may name them.
QStringList serverClasses(const QSqlDatabase& database);

ImportOutcome importClassList(const QSqlDatabase& database, const ClassList& list, const ImportOptions& options = {});

// A password a pupil can type: no letters that look alike, about 70 bits.
QString randomPassword();

} // namespace quimbel::schoolserver
