// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytexts.h"

#include "historystore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace quimbel::history {

QString storeProblemText(const StoreOutcome& outcome, StoreAction action, const QString& databasePath)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath());
    const QString aside = QDir::toNativeSeparators(outcome.asidePath);
    const bool saving = action == StoreAction::Save;
    const QString notEntered = QStringLiteral("Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: ");
    switch (outcome.status) {
    case StoreStatus::Done:
        return {};
    case StoreStatus::Renewed:
        if (outcome.salvaged > 0) {
            const QString taken = outcome.salvaged == 1 ? QStringLiteral("dem einen lesbaren Eintrag")
                                                        : QStringLiteral("den %1 lesbaren Einträgen").arg(outcome.salvaged);
            QString text = QStringLiteral("Der Verlauf war beschädigt und wurde als „%1“ beiseitegelegt. Ein neuer "
                                          "Verlauf ist begonnen, mit %2 des alten%3.")
                               .arg(aside, taken, saving ? QStringLiteral(" und diesem Ergebnis") : QString());
            if (outcome.unreadable > 0) {
                text += QLatin1Char(' ') + entriesText(outcome.unreadable)
                    + (outcome.unreadable == 1 ? QStringLiteral(" konnte") : QStringLiteral(" konnten"))
                    + QStringLiteral(" nicht gelesen werden.");
            }
            return text;
        }
        return saving ? QStringLiteral("Der Verlauf war beschädigt und wurde als „%1“ beiseitegelegt. Ein neuer "
                                       "Verlauf ist begonnen, mit diesem Ergebnis als erstem Eintrag.")
                            .arg(aside)
                      : QStringLiteral("Der Verlauf war beschädigt und wurde als „%1“ beiseitegelegt. Ein neuer, "
                                       "leerer Verlauf ist begonnen.")
                            .arg(aside);
    case StoreStatus::Locked:
        return saving ? notEntered + QStringLiteral("Ein anderes Quimbel-Fenster hält den Verlauf gerade gesperrt.")
                      : QStringLiteral("Der Verlauf kann gerade nicht gelesen werden: Ein anderes Quimbel-Fenster "
                                       "hält ihn gesperrt. Bitte später noch einmal versuchen.");
    case StoreStatus::Unwritable:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("Im Ordner „%1“ kann nicht geschrieben werden.").arg(folder);
    case StoreStatus::Newer:
        return (saving ? notEntered : QString())
            + QStringLiteral("Der Verlauf stammt von einer neueren Version von Quimbel 8 und bleibt unverändert.");
    case StoreStatus::Replaced:
        return QStringLiteral("Unter dem Namen des Verlaufs lag die Datei eines anderen Programms. Sie wurde als "
                              "„%1“ beiseitegelegt. ")
                   .arg(aside)
            + (saving ? QStringLiteral("Ein neuer Verlauf ist begonnen, mit diesem Ergebnis als erstem Eintrag.")
                      : QStringLiteral("Ein neuer, leerer Verlauf ist begonnen."));
    case StoreStatus::ReadOnly:
        return (saving ? notEntered : QString())
            + QStringLiteral("Der Verlauf ist schreibgeschützt und kann nur gelesen werden.");
    case StoreStatus::DiskFull:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei. Sobald wieder Platz ist, geht es "
                             "wieder.");
    case StoreStatus::DiskError:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht gelesen werden: "))
            + QStringLiteral("Der Datenträger meldet einen Fehler. Bitte den Datenträger prüfen lassen.");
    case StoreStatus::NotAFile: {
        const QString path = QDir::toNativeSeparators(databasePath);
        const QString what = QFileInfo(databasePath).isDir()
            ? QStringLiteral("„%1“ ist ein Ordner, keine Datei.").arg(path)
            : QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern zum Beispiel eine Pipe oder ein Gerät.").arg(path);
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht gelesen werden: ")) + what
            + QStringLiteral(" Der Verlauf kann nur in einer gewöhnlichen Datei stehen. Es wurde nichts verändert.");
    }
    case StoreStatus::NoDriver:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("Quimbel 8 ist unvollständig installiert, der SQLite-Treiber von Qt fehlt. Bitte "
                             "Quimbel 8 neu installieren.");
    }
    return {};
}

QString readOnlyHistoryText()
{
    return QStringLiteral("Dieser Verlauf ist schreibgeschützt: Er lässt sich ansehen, aber neue Ergebnisse kommen "
                          "nicht dazu.");
}

QString fullDiskHistoryText()
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei: Der Verlauf lässt sich ansehen, aber neue "
                          "Ergebnisse kommen erst wieder dazu, wenn wieder Platz ist.");
}

QString repairingHistoryText()
{
    return QStringLiteral("Dein Verlauf ist beschädigt und wird gerade repariert. Das dauert einen Moment.");
}

QString waitingForRepairText()
{
    return QStringLiteral("Ein zweites Quimbel 8 repariert gerade deinen Verlauf. Deine Noten werden eingetragen, "
                          "sobald es fertig ist.");
}

QString readingHistoryText()
{
    return QStringLiteral("Dein Verlauf wird gelesen …");
}

QString emptyHistoryText()
{
    return QStringLiteral("Noch kein Verlauf. Jedes Mal, wenn du in der Auswertung „Note berechnen“ wählst, "
                          "kommt hier ein Eintrag dazu.");
}

std::optional<scoreboard::WeakestKind> weakestKind(std::span<const HistoryEntry> entries)
{
    // Sums in 64 bits; a count made negative by a penalty counts as no right answers.
    std::array<qint64, scoreboard::exerciseKindCount> right{};
    std::array<qint64, scoreboard::exerciseKindCount> wrong{};
    for (const HistoryEntry& entry : entries) {
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind) {
            right[kind] += std::max<qint32>(entry.result.right[kind], 0);
            wrong[kind] += std::max<qint32>(entry.result.wrong[kind], 0);
        }
    }
    return scoreboard::weakestKind(right, wrong);
}

QString weakestKindSentence(std::span<const HistoryEntry> entries)
{
    return scoreboard::weakestKindSentence(weakestKind(entries));
}

} // namespace quimbel::history
