// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The class lists a school exports, read before anything touches the server: a pupils' list
// (Klasse;Anmeldename;Anzeigename) and a teachers' list (Anmeldename;Anzeigename;Klassen, the
// classes separated by commas). Both are UTF-8 with a header row and semicolons between fields.
namespace quimbel::schoolserver {

struct ListedPupil {
    int line = 0;
    QString className;
    QString login;
    QString displayName;
};

struct ListedTeacher {
    int line = 0;
    QString login;
    QString displayName;
    QStringList classNames;
};

// One bad line, told to the administrator with the file's name and the line's number.
struct ListProblem {
    QString fileName;
    int line = 0;
    QString text; // German

    QString describe() const;
    bool operator==(const ListProblem&) const = default;
};

struct ClassList {
    QString pupilsFileName;
    QString teachersFileName;
    std::vector<ListedPupil> pupils;
    std::vector<ListedTeacher> teachers;
    std::vector<ListProblem> problems; // in file order; the list is imported only when empty
};

// The header rows, as the admin guide shows them.
QString pupilsHeader();
QString teachersHeader();

// Reads both lists and checks them against each other: a login twice, an empty field, a broken
// encoding, a malformed login name, a teacher's class that neither list nor `knownClasses` has.
// Names confusable with one another are the admin command's own check (lookalikenames.h).
ClassList readClassList(const QString& pupilsFileName, const QByteArray& pupilsBytes,
                        const QString& teachersFileName, const QByteArray& teachersBytes,
                        const QStringList& knownClasses = {});

// Why a login name cannot be a role of the school server, or an empty text when it can.
QString loginNameProblem(const QString& login);

} // namespace quimbel::schoolserver
