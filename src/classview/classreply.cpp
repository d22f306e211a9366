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
    return detail.isEmpty() ? QString() : QStringLiteral(" Der Schulserver meldet: %1").arg(detail);
}

} // namespace

QString readProblemText(ReadProblem problem, const QString& detail, const QString& login)
{
    switch (problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::NotConfigured:
        return QStringLiteral("Es ist kein Schulserver eingerichtet. Die Verwaltung trägt ihn in „%1“ ein.")
            .arg(QDir::toNativeSeparators(schoolserver::serverSettingsPath()));
    case ReadProblem::Unusable:
        return detail;
    case ReadProblem::NoDriver:
        return QStringLiteral("Quimbel 8 ist unvollständig installiert, der PostgreSQL-Treiber von Qt fehlt. Bitte "
                              "Quimbel 8 neu installieren.");
    case ReadProblem::NotReachable:
        return QStringLiteral("Der Schulserver ist nicht erreichbar.");
    case ReadProblem::LoginNeeded:
        return QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach.");
    case ReadProblem::LoginFailed:
        return QStringLiteral("Der Schulserver hat die Anmeldung „%1“ abgelehnt. „Aktualisieren“ fragt erneut nach dem "
                              "Passwort.")
                   .arg(login)
            + serverWords(detail);
    case ReadProblem::LoginRefused:
        return QStringLiteral("Der Schulserver lässt die Anmeldung „%1“ nicht zu. Die Verwaltung legt Lehrkräfte mit "
                              "„quimbel8-schulserver“ an.")
                   .arg(login)
            + serverWords(detail);
    case ReadProblem::NotTeacher:
        return QStringLiteral("Die Anmeldung „%1“ gehört keiner Lehrkraft. Die Klassenübersicht zeigt nur "
                              "Lehrkräften ihre Klassen.")
            .arg(login);
    case ReadProblem::NoClasses:
        return QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Das erledigt die "
                              "Verwaltung mit „quimbel8-schulserver“.");
    case ReadProblem::DataError:
        return QStringLiteral("Der Schulserver hat Einträge, die sich nicht lesen lassen. Bitte der Verwaltung "
                              "Bescheid geben.")
            + serverWords(detail);
    }
    return {};
}

} // namespace quimbel::classview
