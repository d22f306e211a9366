// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classlist.h"

#include <QString>
#include <QStringList>

#include <optional>

// Logins and classes that a teacher could take for one another: "ɑnna.arndt" (Latin alpha) beside
// "anna.arndt", "ANNA.ARNDT" beside "anna.arndt", class "7ɑ" beside "7a". Unicode's confusables
// data decides, through ICU's spoof checker, which only this command links.
namespace quimbel::schoolserver {

// The name case folded and then reduced to Unicode's skeleton: two names with the same key are
// confusable. Empty when ICU cannot make the key.
std::optional<QString> lookAlikeKey(const QString& name);

// Adds a problem for every login that is confusable with an earlier login of the lists or with
// a role of the server, and for every pupils' class confusable with an earlier class or one of
// the server's; the problems stay in file order. Returns why the check could not be made, or an
// empty text.
QString refuseLookAlikes(ClassList& list, const QStringList& serverLogins, const QStringList& serverClasses);

} // namespace quimbel::schoolserver
