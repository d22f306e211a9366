// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytexts.h"

#include "historystore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace quimbel::history {

// Words in German what became of opening the history or saving to it, the notices about its state,
// and the sentence on the weakest exercise kind. storeProblemText() prepares the parts that
// several statuses share, then joins them by status and by whether a result was being saved. The
// notices take no input and return fixed texts. For the weakest kind, the answers of the given
// entries are added up here, while the choice and its wording are left to scoreboard.
QString storeProblemText(const StoreOutcome& outcome, StoreAction action, const QString& databasePath)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath());
    const QString aside = QDir::toNativeSeparators(outcome.asidePath);
    const bool saving = action == StoreAction::Save;
    // Tells the pupil that the result itself is stored, so StoreAction::Save may be passed only
    // once that is true.
    const QString notEntered = QStringLiteral("Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: ");
    // What a pupil can do about what only the school's computers can mend.
    const QString tellTeacher = QStringLiteral(" ") + tellYourTeacherText();
    // Used where nothing was taken over from an old history, so a result being saved is the first
    // entry.
    const QString renewed = saving ? QStringLiteral("Ein neuer Verlauf wurde angelegt; er enthält dieses Ergebnis als "
                                                    "ersten Eintrag.")
                                   : QStringLiteral("Ein neuer, leerer Verlauf wurde angelegt.");
    switch (outcome.status) {
    case StoreStatus::Done:
        return {};
    case StoreStatus::Renewed:
        // With nothing salvaged, the shorter text below is used and the number of unreadable
        // entries is not told.
        if (outcome.salvaged > 0) {
            const QString taken = outcome.salvaged == 1 ? QStringLiteral("den einen lesbaren Eintrag")
                                                        : QStringLiteral("die %1 lesbaren Einträge").arg(outcome.salvaged);
            // All three values go into one arg() call, which replaces them in a single pass. In
            // chained calls a "%2" within the file's path would be taken for a placeholder.
            QString text = QStringLiteral("Der Verlauf war beschädigt und wurde als „%1“ beiseitegelegt. Ein neuer "
                                          "Verlauf wurde angelegt; er enthält %2 des alten%3.")
                               .arg(aside, taken, saving ? QStringLiteral(" und dieses Ergebnis") : QString());
            if (outcome.unreadable > 0) {
                // The verb follows the number: "konnte" for 1, "konnten" for more. A count of 0 or
                // below adds no sentence.
                text += QLatin1Char(' ') + entriesText(outcome.unreadable)
                    + (outcome.unreadable == 1 ? QStringLiteral(" konnte") : QStringLiteral(" konnten"))
                    + QStringLiteral(" nicht gelesen werden.");
            }
            return text;
        }
        return QStringLiteral("Der Verlauf war beschädigt und wurde als „%1“ beiseitegelegt. ").arg(aside) + renewed;
    // Has no tellTeacher: closing the other program or trying again is something the pupil can do.
    case StoreStatus::Locked:
        // The lock may be held by Quimbel 8 on another computer that shares the pupil's home folder.
        return saving ? notEntered + QStringLiteral("Ein zweites Quimbel 8, auf diesem oder einem anderen Rechner, hält den "
                                                    "Verlauf gerade gesperrt. Schließ es, dann kommen deine nächsten "
                                                    "Ergebnisse wieder in den Verlauf.")
                      : QStringLiteral("Der Verlauf kann gerade nicht gelesen werden: Ein zweites Quimbel 8, auf diesem "
                                       "oder einem anderen Rechner, hält ihn gesperrt. Versuch es gleich noch einmal.");
    case StoreStatus::Unwritable:
        // The brackets are needed, as + binds tighter than ?: and the reason would otherwise be
        // joined to the second text only, leaving a saving pupil without it.
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden.").arg(folder) + tellTeacher;
    case StoreStatus::Newer:
        // Without a result to save nothing goes in front, since this sentence stands by itself,
        // unlike those that need a lead-in ending in a colon.
        return (saving ? notEntered : QString())
            + QStringLiteral("Der Verlauf stammt von einer neueren Version von Quimbel 8 und bleibt unverändert.")
            + tellTeacher;
    case StoreStatus::Replaced:
        return QStringLiteral("Unter dem Namen des Verlaufs lag die Datei eines anderen Programms. Diese Datei wurde als "
                              "„%1“ beiseitegelegt. ")
                   .arg(aside)
            + renewed;
    case StoreStatus::ReadOnly:
        return (saving ? notEntered : QString())
            + QStringLiteral("Der Verlauf ist schreibgeschützt und kann nur gelesen werden.") + tellTeacher;
    case StoreStatus::DiskFull:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.") + tellTeacher
            + QStringLiteral(" Sobald wieder Platz ist, geht es weiter.");
    case StoreStatus::DiskError:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht gelesen werden: "))
            + QStringLiteral("Der Datenträger meldet einen Fehler.") + tellTeacher;
    case StoreStatus::NotAFile: {
        const QString path = QDir::toNativeSeparators(databasePath);
        // The status does not tell a folder from a pipe or device, so the disk is asked again; the
        // text describes what bears the name now.
        const QString what = QFileInfo(databasePath).isDir()
            ? QStringLiteral("„%1“ ist ein Ordner, keine Datei.").arg(path)
            : QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern zum Beispiel eine Pipe oder ein Gerät.").arg(path);
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht gelesen werden: ")) + what
            + QStringLiteral(" Der Verlauf kann nur in einer gewöhnlichen Datei stehen. Es wurde nichts verändert.")
            + tellTeacher;
    }
    case StoreStatus::NoDriver:
        return (saving ? notEntered : QStringLiteral("Der Verlauf kann nicht geöffnet werden: "))
            + QStringLiteral("Quimbel 8 ist unvollständig installiert: Der SQLite-Treiber von Qt fehlt.") + tellTeacher;
    }
    // The switch has no default, so a compiler can warn when a new status has no text. Only a
    // value outside the enum gets here.
    return {};
}

QString tellYourTeacherText()
{
    // Has no space in front: whoever appends it must supply one, as tellTeacher does and the
    // notices below do with their last character.
    return QStringLiteral("Sag deiner Lehrkraft Bescheid.");
}

QString readOnlyHistoryText()
{
    // For a history that can still be shown; the ReadOnly text above is for an attempt that met
    // the write protection.
    return QStringLiteral("Dieser Verlauf ist schreibgeschützt: Er lässt sich ansehen, aber neue Ergebnisse kommen "
                          "nicht dazu. ")
        + tellYourTeacherText();
}

QString fullDiskHistoryText()
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei: Der Verlauf lässt sich ansehen, aber neue "
                          "Ergebnisse kommen erst wieder dazu, wenn wieder Platz ist. ")
        + tellYourTeacherText();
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
            // Cut off at 0 entry by entry, not in the sum: counts of 5 and -2 add up to 5, not 3,
            // so a penalty in one entry takes nothing from another.
            right[kind] += std::max<qint32>(entry.result.right[kind], 0);
            wrong[kind] += std::max<qint32>(entry.result.wrong[kind], 0);
        }
    }
    // The sums weigh entries by their answers: one with 40 counts four times as much as one with
    // 10. No entries leave every sum at 0.
    return scoreboard::weakestKind(right, wrong);
}

QString weakestKindSentence(std::span<const HistoryEntry> entries)
{
    // The optional is handed on unchecked, so the case without a weakest kind is worded in
    // scoreboard too.
    return scoreboard::weakestKindSentence(weakestKind(entries));
}

} // namespace quimbel::history
