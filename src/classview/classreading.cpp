// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreading.h"

#include "serversettings.h"

#include <QDir>

namespace quimbel::classview {

// Chooses the German text a teacher is shown for a read's problem. A single switch does the work
// and keeps no state: NotConfigured looks up the settings path, Unusable passes `detail` through,
// and the texts about an account insert `login`. None gives an empty string, so a caller can take
// empty text as nothing to tell.
QString readProblemText(ReadProblem problem, const QString& detail, const QString& login)
{
    switch (problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::NotConfigured:
        // The path is shown with the platform's own separators, backslashes on Windows, so it can
        // be copied as it stands.
        return QStringLiteral("Es ist kein Schulserver eingerichtet. Die Verwaltung trägt ihn in „%1“ ein.")
            .arg(QDir::toNativeSeparators(schoolserver::serverSettingsPath()));
    case ReadProblem::Unusable:
        // The detail is the whole message here, with no words around it: an empty detail gives the
        // same empty text as None.
        return detail;
    case ReadProblem::NoDriver:
        return QStringLiteral("Quimbel 8 ist unvollständig installiert, der PostgreSQL-Treiber von Qt fehlt. Bitte "
                              "Quimbel 8 neu installieren.");
    case ReadProblem::NotReachable:
        return QStringLiteral("Der Schulserver ist nicht erreichbar.");
    case ReadProblem::LoginNeeded:
        return QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach.");
    case ReadProblem::LoginFailed:
        return QStringLiteral("Der Schulserver hat die Anmeldung „%1“ abgelehnt: Das Passwort stimmt nicht. "
                              "„Aktualisieren“ fragt erneut danach.")
            .arg(login);
    case ReadProblem::UnknownLogin:
        return QStringLiteral("Der Schulserver kennt die Anmeldung „%1“ nicht. Die Verwaltung legt Lehrkräfte mit "
                              "„quimbel8-schulserver“ an.")
            .arg(login);
    case ReadProblem::NotTeacher:
        return QStringLiteral("Die Anmeldung „%1“ gehört keiner Lehrkraft. Die Klassenübersicht zeigt nur "
                              "Lehrkräften ihre Klassen.")
            .arg(login);
    case ReadProblem::NoClasses:
        return QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Das erledigt die "
                              "Verwaltung mit „quimbel8-schulserver“.");
    }
    return {};
}

} // namespace quimbel::classview
