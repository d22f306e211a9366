// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploadstatus.h"

#include "historytexts.h"

#include <QStringList>

namespace quimbel::schoolserver {

using history::entriesText;

// Turns an UploadStatus into one German sentence for the pupil. Two early returns settle the cases
// without a trustworthy or a non-zero count; otherwise up to three clauses are gathered in parts,
// for waiting, refused and unreadable entries, and joined with semicolons. The text depends on the
// status alone, so equal statuses give equal lines.
QString uploadStatusLine(const UploadStatus& status)
{
    QStringList parts;
    // Its counts are the last ones read, perhaps from before the newest entries: no number then.
    if (status.problem == UploadProblem::HistoryUnreadable)
        return QStringLiteral("Einträge warten auf den Schulserver: Verlauf gerade nicht lesbar.");
    // A connection or login problem goes unmentioned here: with nothing waiting, parked or lost,
    // NotReachable still gives this line.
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
        // Answered by the early return above; named so that the switch covers the whole enum
        // without a default.
        case UploadProblem::HistoryUnreadable:
            break;
        }
        parts.append(entriesText(status.waiting)
                     + (status.waiting == 1 ? QStringLiteral(" wartet") : QStringLiteral(" warten"))
                     + QStringLiteral(" auf den Schulserver") + reason);
    }
    if (status.parked > 0) {
        parts.append(entriesText(status.parked) + QStringLiteral(" lehnt der Schulserver ab"));
    }
    // Tested against 0 rather than for more than 0, because -1 stands for an unknown number and
    // must still produce a clause, the one without a figure.
    if (status.unreadable != 0) {
        const QString lost = QStringLiteral(" aus dem beschädigten Verlauf");
        parts.append(status.unreadable < 0 ? QStringLiteral("Einträge%1 konnten nicht gelesen werden").arg(lost)
                     : entriesText(status.unreadable) + lost
                           + (status.unreadable == 1 ? QStringLiteral(" konnte") : QStringLiteral(" konnten"))
                           + QStringLiteral(" nicht gelesen werden"));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString uploadStartingLine()
{
    return QStringLiteral("Die Verbindung zum Schulserver wird geprüft …");
}

} // namespace quimbel::schoolserver
