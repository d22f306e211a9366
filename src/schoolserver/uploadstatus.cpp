// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploadstatus.h"

#include <QStringList>

namespace quimbel::schoolserver {

QString uploadStatusLine(const UploadStatus& status)
{
    QStringList parts;
    // Its counts are the last ones read, perhaps from before the newest entries: no number then.
    if (status.problem == UploadProblem::HistoryUnreadable)
        return QStringLiteral("Einträge warten auf den Schulserver: Verlauf gerade nicht lesbar.");
    if (status.waiting == 0 && status.parked == 0 && status.unreadable == 0)
        return QStringLiteral("Alle Einträge sind auf dem Schulserver.");
    if (status.waiting > 0) {
        QString reason;
        switch (status.problem) {
        case UploadProblem::None:
            break;
        case UploadProblem::NotReachable:
            reason = QStringLiteral(": nicht erreichbar");
            break;
        case UploadProblem::LoginNeeded:
            reason = QStringLiteral(": Anmeldung nötig");
            break;
        case UploadProblem::LoginFailed:
            reason = QStringLiteral(": Anmeldung abgelehnt");
            break;
        case UploadProblem::DailyLimit:
            reason = QStringLiteral(": für heute nimmt er keine mehr an");
            break;
        case UploadProblem::HistoryUnreadable:
            break;
        }
        parts.append(status.waiting == 1
                         ? QStringLiteral("1 Eintrag wartet auf den Schulserver%1").arg(reason)
                         : QStringLiteral("%1 Einträge warten auf den Schulserver%2").arg(status.waiting).arg(reason));
    }
    if (status.parked > 0) {
        parts.append(status.parked == 1 ? QStringLiteral("1 Eintrag lehnt der Schulserver ab")
                                        : QStringLiteral("%1 Einträge lehnt der Schulserver ab").arg(status.parked));
    }
    if (status.unreadable != 0) {
        const QString lost = QStringLiteral(" aus dem beschädigten Verlauf");
        parts.append(status.unreadable < 0 ? QStringLiteral("Einträge%1 konnten nicht gelesen werden").arg(lost)
                     : status.unreadable == 1
                         ? QStringLiteral("1 Eintrag%1 konnte nicht gelesen werden").arg(lost)
                         : QStringLiteral("%1 Einträge%2 konnten nicht gelesen werden").arg(status.unreadable).arg(lost));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString uploadStartingLine()
{
    return QStringLiteral("Die Verbindung zum Schulserver wird geprüft …");
}

} // namespace quimbel::schoolserver
