// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classreply.h"
#include "serversettings.h"


class QSqlDatabase;

namespace quimbel::schoolserver {
class NetworkStop;
}

// The class view's statements against the school server. The server's row security decides what
// the teacher sees: the program asks for everything and gets their classes. The class's table is
// summed up on the server in one statement; a pupil's entries are read only when they are opened.
namespace quimbel::classview {

// One row per pupil of a class with the figures of PupilFigures; bound values: the class's name
// and the start of the four weeks as milliseconds since the epoch.
QString classFiguresStatement();

// On an open connection as the teacher: the teacher's classes, and `wantedClass` (or, when the
// teacher has no such class, their first) with its pupils' figures against `readAt`.
ClassReply queryClass(const QSqlDatabase& database, const QString& wantedClass, const QDateTime& readAt);
// On an open connection as the teacher: the pupil's entries; no entries for a pupil not taught.
PupilReply queryPupil(const QSqlDatabase& database, const QString& pupilLogin, const QString& displayName);

// Connects as `login` (no password when it is empty), reads as queryClass or queryPupil do, and
// disconnects. Every wait is bounded by the connection's options; runs in any thread. With `stop`,
// the open connection's socket is watched, so the owner can end the read at once.
ClassReply fetchClass(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& wantedClass, const QDateTime& readAt,
                                 schoolserver::NetworkStop* stop = nullptr);
PupilReply fetchPupil(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& pupilLogin, const QString& displayName,
                                 schoolserver::NetworkStop* stop = nullptr);

} // namespace quimbel::classview
