// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreply.h"

#include "serversettings.h"

#include <QDir>

namespace quimbel::classview {
namespace {

// Why the server turned a login away, in its own words and language.
QString serverWords(const QString& detail)
{
    // The text starts with a space because it is appended to a finished sentence; with an empty
    // detail nothing is added, not even the space.
    return detail.isEmpty() ? QString() : QStringLiteral(" Der Schulserver meldet: %1").arg(detail);
}

} // namespace

// Server words reach the teacher only for LoginFailed, LoginRefused and DataError, and Unusable
// shows the settings' own line. For the other problems `detail` is dropped, although queryClass
// and queryPupil also fill it for NotReachable and NotTeacher; a caller that wants it shown must
// read it from the reply.
QString readProblemText(ReadProblem problem, const QString& detail, const QString& login)
{
    switch (problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::NotConfigured:
        return QStringLiteral("Es ist kein Schulserver eingerichtet. Bitten Sie die Systembetreuung, ihn in „%1“ "
                              "einzutragen.")
            .arg(QDir::toNativeSeparators(schoolserver::serverSettingsPath()));
    case ReadProblem::Unusable:
        return QStringLiteral("Die Einstellungen für den Schulserver sind fehlerhaft. Bitten Sie die Systembetreuung, "
                              "sie zu berichtigen. %1")
            .arg(detail);
    case ReadProblem::NoDriver:
        return QStringLiteral("Quimbel 8 ist unvollständig installiert, der PostgreSQL-Treiber von Qt fehlt. Bitten "
                              "Sie die Systembetreuung, Quimbel 8 neu zu installieren.");
    case ReadProblem::NotReachable:
        return QStringLiteral("Der Schulserver ist nicht erreichbar. Versuchen Sie es später noch einmal; bleibt es "
                              "dabei, sagen Sie der Systembetreuung Bescheid.");
    case ReadProblem::LoginNeeded:
        return QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach.");
    case ReadProblem::LoginFailed:
        // The login is filled in before the server's words are appended. The other way round, a
        // "%1" within those words would be replaced by the login too.
        return QStringLiteral("Der Schulserver hat die Anmeldung als „%1“ abgelehnt. „Aktualisieren“ fragt erneut nach "
                              "dem Passwort.")
                   .arg(login)
            + serverWords(detail);
    case ReadProblem::LoginRefused:
        return QStringLiteral("Der Schulserver lässt die Anmeldung als „%1“ nicht zu. Bitten Sie die Systembetreuung, "
                              "Ihren Zugang als Lehrkraft einzurichten oder freizugeben.")
                   .arg(login)
            + serverWords(detail);
    // Set by problemOf for the SQL state 42501, so it can also follow a login that succeeded.
    case ReadProblem::NotTeacher:
        return QStringLiteral("Der Zugang „%1“ gehört keiner Lehrkraft. Die Klassenübersicht zeigt nur Lehrkräften "
                              "ihre Klassen; ist es Ihr Zugang, bitten Sie die Systembetreuung, ihn als Lehrkraft "
                              "einzutragen.")
            .arg(login);
    // Set by queryClass when the list of classes comes back without a row; the statement itself
    // did not fail.
    case ReadProblem::NoClasses:
        return QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Bitten Sie die "
                              "Systembetreuung, Ihnen Ihre Klassen zuzuordnen.");
    // Comes from SQL states that begin with 22. The connection worked, so the text sends the
    // teacher to the administrators instead of suggesting another try.
    case ReadProblem::DataError:
        return QStringLiteral("Der Schulserver hat Einträge, die sich nicht lesen lassen. Bitten Sie die "
                              "Systembetreuung, sie zu prüfen.")
            + serverWords(detail);
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here. Leaving
    // out a default lets the compiler warn when a new ReadProblem has no text.
    return {};
}

} // namespace quimbel::classview
