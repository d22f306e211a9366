// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploadstatus.h"

#include "historytexts.h"
#include "numtext.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace quimbel::schoolserver {

QString uploadStatusLine(const UploadStatus& status)
{
    // Its counts are the last ones read, perhaps from before the newest entries: no number then.
    if (status.problem == UploadProblem::HistoryUnreadable)
        return QStringLiteral("Einträge warten auf den Schulserver: Verlauf gerade nicht lesbar.");
    // Nothing can leave a write-protected history's outbox, now or later, until it is writable.
    if (status.problem == UploadProblem::HistoryReadOnly)
        return QStringLiteral("Einträge warten auf den Schulserver: Der Verlauf ist schreibgeschützt. ")
            + history::tellYourTeacherText();
    if (status.waiting == 0 && status.parked == 0 && status.unreadable == 0)
        return QStringLiteral("Alle Einträge sind auf dem Schulserver.");
    // One sentence for each kind of entry; the pupil is sent to the teacher at most once.
    QStringList sentences;
    bool toldTeacher = false;
    if (status.waiting > 0) {
        QString reason;
        switch (status.problem) {
        case UploadProblem::None:
            break;
        case UploadProblem::NotReachable:
            reason = QStringLiteral(": nicht erreichbar");
            break;
        // The password is asked for once a run: after the dialog is closed, or the password
        // refused, only the next start of the trainer asks again.
        case UploadProblem::LoginNeeded:
            reason = QStringLiteral(": Er braucht dein Passwort. Hast du das Fenster dafür geschlossen, fragt "
                                    "Quimbel 8 beim nächsten Start wieder danach");
            break;
        case UploadProblem::LoginFailed:
            reason = QStringLiteral(": Er hat die Anmeldung abgelehnt. Dein Passwort kannst du beim nächsten Start "
                                    "von Quimbel 8 noch einmal eingeben; klappt es dann nicht, sag deiner Lehrkraft "
                                    "Bescheid");
            toldTeacher = true;
            break;
        case UploadProblem::DailyLimit:
            reason = QStringLiteral(": für heute nimmt er keine mehr an");
            break;
        case UploadProblem::HistoryUnreadable:
        case UploadProblem::HistoryReadOnly:
            break;
        }
        sentences.append(entriesText(status.waiting)
                         + (status.waiting == 1 ? QStringLiteral(" wartet") : QStringLiteral(" warten"))
                         + QStringLiteral(" auf den Schulserver") + reason + QLatin1Char('.'));
    }
    if (status.parked > 0) {
        // Told by reason, each once, the words chosen by the SQLSTATE: several states may share them.
        std::map<QString, int> reasons;
        for (const auto& [state, count] : status.parkedBecause)
            reasons[refusalText(state)] += count;
        QString why;
        if (reasons.size() == 1) {
            why = QStringLiteral(": ") + reasons.begin()->first;
        } else if (reasons.size() > 1) {
            // The most common reason first.
            std::vector<std::pair<QString, int>> byCount(reasons.begin(), reasons.end());
            std::ranges::stable_sort(byCount, std::greater{}, &std::pair<QString, int>::second);
            QStringList each;
            for (const auto& [reason, count] : byCount)
                each.append(QStringLiteral("%1\u00A0× %2").arg(count).arg(reason)); // the count stays with its sign
            why = QStringLiteral(": ") + each.join(QStringLiteral(", "));
        }
        // Refused for good: only the school can find out why.
        sentences.append(QStringLiteral("Der Schulserver hat %1 abgelehnt").arg(entriesText(status.parked)) + why
                         + QLatin1Char('.'));
        if (!std::exchange(toldTeacher, true))
            sentences.append(history::tellYourTeacherText());
    }
    if (status.unreadable != 0) {
        const QString lost = QStringLiteral(" aus dem beschädigten Verlauf");
        sentences.append(status.unreadable < 0 ? QStringLiteral("Einträge%1 konnten nicht gelesen werden.").arg(lost)
                         : entriesText(status.unreadable) + lost
                               + (status.unreadable == 1 ? QStringLiteral(" konnte") : QStringLiteral(" konnten"))
                               + QStringLiteral(" nicht gelesen werden."));
    }
    return sentences.join(QLatin1Char(' '));
}

QString refusalText(const QString& sqlState)
{
    // 23514: a check of the server's, most often an entry stamped with a moment still to come.
    if (sqlState == QLatin1String("23514"))
        return QStringLiteral("Werte nicht zulässig (geht die Uhr des Rechners richtig?)");
    if (sqlState.startsWith(QLatin1String("23")))
        return QStringLiteral("Regel des Schulservers verletzt");
    if (sqlState.startsWith(QLatin1String("22")))
        return QStringLiteral("ungültige Werte");
    if (sqlState == QLatin1String("42501"))
        return QStringLiteral("keine Berechtigung für deinen Zugang");
    // Q8…: the school server's own limits, Q8001 its daily one.
    if (sqlState == QLatin1String("Q8001"))
        return QStringLiteral("Tagesgrenze erreicht");
    if (sqlState.startsWith(QLatin1String("Q8")))
        return QStringLiteral("Grenze des Schulservers erreicht");
    return QStringLiteral("aus einem anderen Grund");
}

QString uploadStartingLine()
{
    return QStringLiteral("Die Verbindung zum Schulserver wird geprüft …");
}

QString settingsProblemLine()
{
    return QStringLiteral("Die Einträge bleiben auf diesem Rechner: Der Schulserver ist hier nicht richtig "
                          "eingerichtet. ")
        + history::tellYourTeacherText();
}

QString unknownLoginLine()
{
    return QStringLiteral("Die Einträge bleiben auf diesem Rechner: Quimbel 8 findet deinen Anmeldenamen nicht. ")
        + history::tellYourTeacherText();
}

} // namespace quimbel::schoolserver
