// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logintexts.h"

namespace quimbel::schoolserver {

// Picks the login dialog's fixed German sentences by audience and, for the password request, by
// whether a password was just refused. Both functions keep no state, so they may be called in any
// order.
QString passwordRequestText(LoginAudience audience, bool refused)
{
    if (audience == LoginAudience::Pupil) {
        return refused ? QStringLiteral("Der Schulserver hat die Anmeldung mit deinem Passwort abgelehnt. Gib es bitte noch "
                                        "einmal ein.")
                       : QStringLiteral("Der Schulserver möchte dein Passwort.");
    }
    // Reached by any audience but Pupil, here and in loginCancelText(): a newly added enumerator
    // would be addressed as "Sie" until it gets its own branch.
    return refused ? QStringLiteral("Der Schulserver hat die Anmeldung mit Ihrem Passwort abgelehnt. Bitte geben Sie es "
                                  "noch einmal ein.")
                   : QStringLiteral("Der Schulserver möchte Ihr Passwort.");
}

QString loginCancelText(LoginAudience audience)
{
    if (audience == LoginAudience::Pupil)
        return QStringLiteral("Mit „Abbrechen“ bleiben deine Einträge auf diesem Computer; sie werden später gesendet.");
    return QStringLiteral("Mit „Abbrechen“ wird nichts gelesen, und der angezeigte Stand bleibt; „Aktualisieren“ fragt "
                          "erneut nach dem Passwort.");
}

} // namespace quimbel::schoolserver
