// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serversettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A small school on a test server, seeded as a school would fill it: the schema and the class
// lists by the administrator's own functions, each entry inserted by its pupil over the pupil's
// own login.
namespace quimbel::classview::test {

struct SeedEntry {
    QString pupil;
    QString savedAt; // a timestamptz literal with its offset, "2026-03-29 14:45+02"
    std::array<int, 4> right;
    std::array<int, 4> wrong;
    double percentage;
    QString grade;
    std::optional<int> total; // the total of points; without it, the sum of the right counts
};

struct School {
    QByteArray pupilsList;
    QByteArray teachersList;
    QStringList extraStatements; // run as the superuser after the import
    std::vector<SeedEntry> entries;
};

// Class 7a (Anna, Ben, Cem, Dora, Frieda; Albers and Brandt teach it), 7b (Emil; Brandt and
// Dietrich), and Clausen, a teacher without a class. Every login begins with `prefix`.
School exampleSchool(const QString& prefix);

// The moment the example's figures are computed against: 30 March 2026, 10:00 in Berlin.
QDateTime exampleNow();

// Creates `database` anew on the server in `socketFolder`, sets the schema up and fills it.
// False with a warning when a step fails.
bool seedSchool(const QString& socketFolder, const QString& database, const School& school);

// Settings that reach `database` through the server's Unix socket.
schoolserver::SettingsReading testSettings(const QString& socketFolder, const QString& database);

} // namespace quimbel::classview::test
