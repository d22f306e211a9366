// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandreport.h"

#include "numtext.h"
#include "visibletext.h"

#include <algorithm>

namespace quimbel::schoolserver {
namespace {

// Builds the German sentences the school server's admin command tells its user: results, refusals,
// and the next step to take. The functions only return text; none prints, reads a file or asks the
// server, so callers decide which case applies and pass in versions, counts and reasons. Paths and
// logins go through visibleText or quotedText before they enter a sentence, and countedNoun gets a
// singular and a plural form for counts. Small builders such as sentenceWithReason,
// serverRefusalNextStep and keptRoleText are reused by the longer ones, so a change to their
// punctuation shows in several messages. This constant already carries its quotation marks, so
// sentences insert it bare.
const QString setUpCall = QStringLiteral("„quimbel8-schulserver einrichten“");

} // namespace

QString setUpDoneText(int fromVersion, int toVersion)
{
    // Equal versions mean that set-up had nothing to do; otherwise both are named, as in
    // "Schema-Version 2 → 5 eingerichtet."
    if (fromVersion == toVersion)
        return QStringLiteral("Die Datenbank hat schon die neueste Schema-Version %1.").arg(toVersion);
    return QStringLiteral("Schema-Version %1 → %2 eingerichtet.").arg(fromVersion).arg(toVersion);
}

QString setUpRetryText(const QString& lockMessage, int pauseSeconds)
{
    // The number and its unit stay on one line.
    return QStringLiteral("%1 Neuer Versuch in %2\u00A0Sekunden …").arg(visibleText(lockMessage)).arg(pauseSeconds);
}

QString setUpGivenUpText(const QString& lockMessage)
{
    // Both values go into one arg() call, which replaces the markers in a single pass: a "%2"
    // inside the lock message stays as it is and does not swallow the command. The message is
    // expected to be a full sentence, since the next one follows after a space.
    return QStringLiteral("%1 Rufen Sie %2 später noch einmal auf.").arg(visibleText(lockMessage), setUpCall);
}

// Expects versions that differ. The last return is reached by whatever the three checks let
// through, so equal versions would be told as a database newer than the program.
QString notSetUpText(int installedVersion, int newestVersion)
{
    // A negative version stands for one that could not be read. It has to be checked before the
    // comparison with newestVersion, which would otherwise take -1 for an old schema and print it
    // as a version number.
    if (installedVersion < 0)
        return QStringLiteral("Die Schema-Version der Datenbank lässt sich nicht lesen. Prüfen Sie, ob --datenbank die "
                              "Datenbank von Quimbel 8 nennt, und rufen Sie dann %1 auf.")
            .arg(setUpCall);
    // Version 0 is a database without the schema. It is also below newestVersion, so this check
    // must come before the next one to give the plainer message.
    if (installedVersion == 0)
        return QStringLiteral("Die Datenbank ist nicht eingerichtet. Rufen Sie zuerst %1 auf.").arg(setUpCall);
    // An older schema is cured on the server: with 3 installed and 5 needed, the text names both
    // and asks for the set-up command first.
    if (installedVersion < newestVersion)
        return QStringLiteral("Die Datenbank hat Schema-Version %1, der Import braucht %2. Rufen Sie zuerst %3 auf.")
            .arg(installedVersion)
            .arg(newestVersion)
            .arg(setUpCall);
    // What is left is a schema newer than this program, for example 6 against 5. Running the
    // set-up from here would not help, so the advice is to update the program.
    return QStringLiteral("Die Datenbank hat Schema-Version %1, dieses Programm kennt nur bis %2. Aktualisieren Sie "
                          "Quimbel 8 auf diesem Rechner.")
        .arg(installedVersion)
        .arg(newestVersion);
}

// Picks the advice from PostgreSQL's five-character SQLSTATE, not from the message, whose language
// depends on the server. `command` is the subcommand as the user types it, because it is put into
// the call to repeat.
QString serverRefusalNextStep(const QString& sqlState, const QString& command)
{
    // 42501 is PostgreSQL's insufficient_privilege: repeating the same call as the same user would
    // fail again, so the advice is to change the user.
    if (sqlState == QLatin1String("42501")) {
        // The set-up call is complete as printed. The other commands get "…" after their name, to
        // show that their own arguments still have to be added.
        const QString call = command == QLatin1String("einrichten")
            ? QStringLiteral("„sudo -u postgres quimbel8-schulserver einrichten“")
            : QStringLiteral("„sudo -u postgres quimbel8-schulserver %1 …“").arg(command);
        return QStringLiteral("Rufen Sie den Befehl als Superuser auf, meist mit %1.").arg(call);
    }
    // Class 08 is a lost or refused connection; an empty state, an answer that never came.
    if (sqlState.isEmpty() || sqlState.startsWith(QLatin1String("08")))
        return QStringLiteral("Prüfen Sie die Verbindung zum Datenbankserver und rufen Sie „%1“ noch einmal auf.").arg(command);
    // Any other state is something the server itself complains about, and its message has already
    // said what, at least when this text follows serverRefusalText.
    return QStringLiteral("Beheben Sie, was der Server meldet, und rufen Sie „%1“ dann noch einmal auf.").arg(command);
}

// Joins a statement and its reason into one sentence with exactly one full stop at the end where
// the reason has none or one. `what` comes without a final stop and is inserted unchanged, so a
// caller that puts a path or name into it makes that visible first, as unreadableListText does.
QString sentenceWithReason(const QString& what, const QString& reason)
{
    // simplified() runs first: it turns line breaks and runs of spaces into single spaces, so a
    // reason over several lines fits into the sentence before visibleText sees it.
    const QString shown = visibleText(reason.simplified());
    // Without a reason the colon would lead nowhere. A reason made of blanks only ends up here
    // too, because simplified() has emptied it.
    if (shown.isEmpty())
        return what + QLatin1Char('.');
    // PostgreSQL's messages end without a full stop.
    return QStringLiteral("%1: %2%3").arg(what, shown, shown.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

QString serverRefusalText(const QString& what, const QString& reason, const QString& sqlState, const QString& command)
{
    // The first part ends with its full stop, so a single space is enough before the next step.
    return sentenceWithReason(what, reason) + QLatin1Char(' ') + serverRefusalNextStep(sqlState, command);
}

QString unreadableListText(const QString& path, const QString& reason)
{
    // The added hint begins with a space for the same reason: sentenceWithReason returns a closed
    // sentence.
    return sentenceWithReason(QStringLiteral("Die Datei %1 lässt sich nicht lesen").arg(visibleText(path)), reason)
        + QStringLiteral(" Prüfen Sie den Namen und ob der Benutzer, als der der Befehl läuft (meist postgres), sie "
                         "lesen darf.");
}

QString noConnectionText(const QString& reason)
{
    // libpq's reason is its own sentences over several lines, in the server's language: on one line
    // here, and the next step on its own.
    return QStringLiteral("Keine Verbindung zur Datenbank: %1\nPrüfen Sie --rechner, --port, --datenbank und "
                          "--benutzer; ohne sie gelten die Vorgaben von libpq (PGHOST, PGUSER …).")
        .arg(visibleText(reason.simplified()));
}

QString rolesUnreadableText()
{
    return QStringLiteral("Die Rollen des Servers lassen sich nicht lesen. Prüfen Sie die Verbindung zum "
                          "Datenbankserver und rufen Sie „importieren“ noch einmal auf.");
}

QString nothingImportedText()
{
    return QStringLiteral("Nichts importiert.");
}

QString badLinesText(qint64 count)
{
    return QStringLiteral("Nichts importiert: %1. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch "
                          "einmal auf.")
        .arg(countedNoun(count, QStringLiteral("fehlerhafte Zeile"), QStringLiteral("fehlerhafte Zeilen")));
}

QString importDoneText(qint64 pupils, qint64 teachers, qint64 createdAccounts, qint64 existingAccounts)
{
    // The call with three arguments fills %1 to %3 and leaves %4 for the plain number that
    // follows. The existing accounts get no noun of their own, since "Zugänge" is already named
    // with the new ones.
    return QStringLiteral("%1, %2 importiert: %3 neu, %4 schon vorhanden.")
        .arg(countedNoun(pupils, QStringLiteral("Schülerin oder Schüler"), QStringLiteral("Schülerinnen und Schüler")),
             countedNoun(teachers, QStringLiteral("Lehrkraft"), QStringLiteral("Lehrkräfte")),
             countedNoun(createdAccounts, QStringLiteral("Zugang"), QStringLiteral("Zugänge")))
        .arg(existingAccounts);
}

QString importSchoolYearText(const QString& schoolYear)
{
    return QStringLiteral("Import in das Schuljahr %1.").arg(schoolYear);
}

QString olderSchoolYearText(const QString& requested, const QString& current)
{
    // %2 stands twice in the text and one argument fills both places, so the current school year
    // is the same in the reason and in the advice.
    return QStringLiteral("Das Schuljahr %1 ist älter als das laufende Schuljahr %2 des Servers. Rufen Sie "
                          "„importieren“ ohne --schuljahr auf, um in das Schuljahr %2 zu importieren.")
        .arg(requested, current);
}

QString unreadableSchoolYearText(const QString& value)
{
    return QStringLiteral("%1 ist kein Schuljahr. Geben Sie es an wie in „--schuljahr 2027/28“.").arg(quotedText(value));
}

QString noChangesText()
{
    return QStringLiteral("Keine Klasse und keine Zuordnung hat sich geändert.");
}

QString passwordFileText(const QString& path, qint64 createdAccounts)
{
    // Only new accounts get a password: a file with none must not look like one to hand out.
    if (createdAccounts == 0)
        return QStringLiteral("Kein neuer Zugang: %1 enthält kein Passwort.").arg(visibleText(path));
    // The file holds passwords in plain text, hence the request to delete it once they are handed
    // out.
    return QStringLiteral("Die Passwörter der neuen Zugänge stehen in %1. Verteilen Sie sie und löschen Sie die Datei "
                          "danach.")
        .arg(visibleText(path));
}

QString passwordFileDamagedText(const QString& path, int badLine)
{
    // Both cases end with the same advice, so it is built once and inserted as the last argument.
    const QString next = QStringLiteral("Geben Sie die Datei an, wie „importieren --passwortdatei“ sie geschrieben hat.");
    if (badLine <= 1)
        return QStringLiteral("Die Datei %1 ist keine Passwortdatei von quimbel8-schulserver: Sie muss mit der Zeile "
                              "„Anmeldename;Passwort“ beginnen. %2")
            .arg(visibleText(path), next);
    return QStringLiteral("Die Passwortdatei %1 ist beschädigt: Zeile %2 nennt keinen Zugang mit Passwort, oder einen "
                          "zum zweiten Mal. %3")
        .arg(visibleText(path))
        .arg(badLine)
        .arg(next);
}

QString passwordFileEmptyText(const QString& path)
{
    return QStringLiteral("Die Passwortdatei %1 enthält kein Passwort, also auch keinen Zugangszettel. Geben Sie die "
                          "Datei eines Imports an, der neue Zugänge angelegt hat.")
        .arg(visibleText(path));
}

QString unknownSlipLoginsText(const QString& path, const QStringList& logins)
{
    // A handful is enough to see whether the file belongs to another database.
    constexpr qsizetype shown = 5;
    // first() must not be asked for more entries than the list has, so the count is the smaller of
    // the two: 3 logins give 3, 12 give 5.
    QStringList quoted;
    for (const QString& login : logins.first(std::min(shown, logins.size())))
        quoted.append(quotedText(login));
    // The dots tell that names were left out. With exactly 5 logins all are shown and no dots
    // follow; the total in the sentence counts the whole list in either case.
    if (logins.size() > shown)
        quoted.append(QStringLiteral("…"));
    return QStringLiteral("%1 aus %2 gibt es in dieser Datenbank nicht: %3. Prüfen Sie, ob --datenbank die Datenbank "
                          "nennt, in die mit dieser Datei importiert wurde. Es wurden keine Zugangszettel geschrieben.")
        .arg(countedNoun(logins.size(), QStringLiteral("Zugang"), QStringLiteral("Zugänge")), visibleText(path),
             quoted.join(QStringLiteral(", ")));
}

QString slipAccountsUnreadableText(const QString& reason)
{
    // The arg() belongs to the second literal only, as a member call binds tighter than "+". The
    // server's reason in the first part is therefore not searched for markers.
    return sentenceWithReason(QStringLiteral("Die Zugänge der Datenbank lassen sich nicht lesen"), reason)
        + QStringLiteral(" Prüfen Sie, ob --datenbank die Datenbank von Quimbel 8 nennt und ob sie mit %1 eingerichtet "
                         "ist.")
              .arg(setUpCall);
}

QString slipServerMissingText()
{
    return QStringLiteral("Die Zugangszettel nennen den Schulserver. Geben Sie seinen Namen mit --schulserver an, so wie "
                          "er in der Einstellungsdatei der Schülerrechner steht (etwa --schulserver db.schule.example).");
}

QString slipsWrittenText(const QString& path, qint64 slips, qint64 pages)
{
    return QStringLiteral("%1 auf %2 stehen in %3. Drucken Sie sie aus und löschen Sie die Datei danach: Wie die "
                          "Passwortdatei enthält sie die Passwörter.")
        .arg(countedNoun(slips, QStringLiteral("Zugangszettel"), QStringLiteral("Zugangszettel")),
             countedNoun(pages, QStringLiteral("Seite"), QStringLiteral("Seiten")), visibleText(path));
}

QString badDayText(const QString& text)
{
    return QStringLiteral("%1 ist kein Tag der Form JJJJ-MM-TT. Geben Sie den Tag so an, für den 1. August 2025 etwa "
                          "„--vor 2025-08-01“.")
        .arg(quotedText(text));
}

QString futureDayText(QDate day, QDate today)
{
    // The caller has compared the days; this only words the refusal. Today itself is still
    // allowed. The fixed pattern gives German dates whatever the system's locale, for example
    // 01.08.2025.
    return QStringLiteral("Der %1 liegt nach dem heutigen %2: Es würden auch Einträge gelöscht, die noch nicht "
                          "entstanden sind. Geben Sie einen Tag bis heute an.")
        .arg(day.toString(QStringLiteral("dd.MM.yyyy")), today.toString(QStringLiteral("dd.MM.yyyy")));
}

QString cleanUpClassText(const QString& className, qint64 entries, bool probe)
{
    // An empty class name stands for entries that belong to no class, and gets words of its own so
    // that the line does not begin with a colon. The verb is chosen here because countedNoun is
    // given only the noun: a probe says "würde" for 1 entry and "würden" for 0 or several, while
    // "gelöscht" fits any number.
    return QStringLiteral("%1: %2 %3")
        .arg(className.isEmpty() ? QStringLiteral("ohne Klasse") : visibleText(className),
             countedNoun(entries, QStringLiteral("Eintrag"), QStringLiteral("Einträge")),
             !probe ? QStringLiteral("gelöscht") : entries == 1 ? QStringLiteral("würde gelöscht") : QStringLiteral("würden gelöscht"));
}

QString cleanUpDoneText(qint64 entries, QDate day, bool probe)
{
    const QString before = QStringLiteral("vor dem %1").arg(day.toString(QStringLiteral("dd.MM.yyyy")));
    // Comes before the probe check, so a probe and a real run say the same when no entry is old
    // enough, and the probe does not advise a deletion that would do nothing.
    if (entries == 0)
        return QStringLiteral("Keine Einträge %1: Es gibt nichts zu löschen.").arg(before);
    const QString counted = countedNoun(entries, QStringLiteral("Eintrag"), QStringLiteral("Einträge"));
    // The probe has to say both what would go and that nothing has gone, or its total could be
    // read as a finished deletion.
    if (probe)
        return QStringLiteral("Probe: Insgesamt %1 %2 %3 gelöscht; gelöscht ist nichts. Rufen Sie den Befehl ohne "
                              "--probe auf, um zu löschen.")
            .arg(counted, before, entries == 1 ? QStringLiteral("würde") : QStringLiteral("würden"));
    return QStringLiteral("Insgesamt %1 %2 gelöscht, mit ihren Zählungen.").arg(counted, before);
}

QString unknownPupilText(const QString& login, const QString& command)
{
    return QStringLiteral("Über %1 hält diese Datenbank nichts. Prüfen Sie den Anmeldenamen (wie in der Schülerliste) "
                          "und --datenbank und rufen Sie „%2“ dann noch einmal auf.")
        .arg(quotedText(login), command);
}

QString informationWrittenText(const QString& path, const QString& displayName, const QString& login, qint64 entries)
{
    // Without a display name the login stands alone in quotation marks; otherwise it follows the
    // name in brackets, which already set it apart.
    const QString who = displayName.isEmpty() ? quotedText(login)
                                              : QStringLiteral("%1 (%2)").arg(visibleText(displayName), visibleText(login));
    return QStringLiteral("Die Auskunft über %1 steht in %2: der Zugang und %3. Geben Sie die Datei nur der Person, "
                          "die gefragt hat, und löschen Sie sie danach.")
        .arg(who, visibleText(path), countedNoun(entries, QStringLiteral("Eintrag"), QStringLiteral("Einträge")));
}

namespace {

// Needs at least one reason, or the sentence would end after "denn". Both callers make sure of
// that. Each reason is a clause that can follow "denn", and they are separated by semicolons
// because a clause may hold commas itself.
QString keptRoleText(const QString& login, const QStringList& keptBecause)
{
    return QStringLiteral("Der Zugang %1 bleibt, denn %2.").arg(quotedText(login), keptBecause.join(QStringLiteral("; ")));
}

} // namespace

// Says before the question what a deletion will take away, so its conditions must match what the
// deletion really does. `hasRole` tells whether a login role exists, and `keptBecause` holds the
// reasons it must stay; an empty list means the role goes too.
QString deletionPlanText(const QString& login, const QString& displayName, const QString& className, qint64 entries,
                         bool hasRole, const QStringList& keptBecause)
{
    QString who = displayName.isEmpty() ? quotedText(login)
                                        : QStringLiteral("%1 (%2)").arg(visibleText(displayName), visibleText(login));
    if (!className.isEmpty())
        who += QStringLiteral(", Klasse %1").arg(visibleText(className));
    // These two parts are in every plan, which guarantees that something is left in front of "und"
    // after the last part is taken off below.
    QStringList parts{countedNoun(entries, QStringLiteral("Eintrag"), QStringLiteral("Einträge")),
                      QStringLiteral("die Zählungen dazu")};
    // A display name is taken as the sign that the pupil has a row in the class list; without one,
    // no such row is announced.
    if (!displayName.isEmpty())
        parts << QStringLiteral("die Zeile in der Klassenliste");
    if (hasRole && keptBecause.isEmpty())
        parts << QStringLiteral("der Zugang");
    // The last part is joined with "und", the others with commas. A pupil with a name and a role
    // that goes gets four parts: entries, counts, class list row "und der Zugang". Without either
    // it is the entries "und die Zählungen dazu".
    const QString last = parts.takeLast();
    QString text = QStringLiteral("Gelöscht werden von %1: %2 und %3.").arg(who, parts.join(QStringLiteral(", ")), last);
    // A role that stays is missing from the list above, so it is explained in a sentence of its
    // own instead of being passed over.
    if (hasRole && !keptBecause.isEmpty())
        text += QLatin1Char(' ') + keptRoleText(login, keptBecause);
    return text;
}

QString deletionQuestionText()
{
    return QStringLiteral("Geben Sie „ja“ ein, um zu löschen: ");
}

QString notDeletedText()
{
    return QStringLiteral("Nichts gelöscht. Rufen Sie „loeschen“ noch einmal auf und antworten Sie „ja“, wenn Sie "
                          "löschen wollen.");
}

QString deletionDoneText(const QString& login, qint64 entries, bool hasRole, const QStringList& keptBecause)
{
    // Left without a full stop, because the three endings below continue it differently.
    const QString deleted = QStringLiteral("Gelöscht: %1 von %2")
                                .arg(countedNoun(entries, QStringLiteral("Eintrag"), QStringLiteral("Einträge")),
                                     quotedText(login));
    // Without a role, `keptBecause` does not matter and the account is not mentioned.
    if (!hasRole)
        return deleted + QLatin1Char('.');
    if (keptBecause.isEmpty())
        return deleted + QStringLiteral(" und der Zugang.");
    // The role outlives the entries here, so the text warns that the person can still log in, and
    // says that the command may be repeated once the reasons are gone.
    return QStringLiteral("%1. %2 Die Schülerin oder der Schüler kann sich weiter anmelden, aber keine Einträge mehr "
                          "senden. Klären Sie, wer die Rolle noch braucht (eine andere Datenbank von Quimbel 8 mit "
                          "„loeschen“ dort), und rufen Sie „loeschen“ dann noch einmal auf: Es löscht den Zugang, sobald "
                          "ihn nichts mehr braucht.")
        .arg(deleted, keptRoleText(login, keptBecause));
}

QString pupilComputersText()
{
    return QStringLiteral("Auf den Rechnern der Schule bleiben der Verlauf und das Ergebnis: Löschen Sie im Konto der "
                          "Schülerin oder des Schülers ~/.local/share/quimbel8/ und Ergebnis.dat (Anleitung, Abschnitt 12).");
}

QString accountsWithoutPasswordText(qint64 createdAccounts)
{
    return QStringLiteral("Der Import würde %1 ohne Passwort anlegen. Geben Sie mit --passwortdatei DATEI eine neue "
                          "Datei für die Passwörter an, oder mit --ohne-passwort, dass sich die Zugänge über LDAP "
                          "oder ein Zertifikat anmelden.")
        .arg(countedNoun(createdAccounts, QStringLiteral("Zugang"), QStringLiteral("Zugänge")));
}

QString withoutPasswordText(qint64 createdAccounts)
{
    // The empty text means that there is nothing to tell: without new accounts, none lacks a
    // password. A caller that prints the result as a line should check for it.
    if (createdAccounts == 0)
        return {};
    return QStringLiteral("Die neuen Zugänge haben kein Passwort; sie melden sich über LDAP oder ein Zertifikat an, "
                          "wie es pg_hba.conf festlegt.");
}

QString probeText()
{
    return QStringLiteral("Nur zur Probe: Nichts wurde geändert. Ohne --probe importiert der Befehl genau so.");
}

QString probePasswordFileText(const QString& path, qint64 createdAccounts)
{
    // The counterpart of passwordFileText for a probe, in the conditional, because no password
    // file is left behind by a probe.
    if (createdAccounts == 0)
        return QStringLiteral("Kein neuer Zugang: %1 bekäme kein Passwort.").arg(visibleText(path));
    return QStringLiteral("Die Passwörter der neuen Zugänge kämen in %1; die Datei ist noch nicht angelegt.")
        .arg(visibleText(path));
}

QString lockedAccountMark()
{
    return QStringLiteral("(Anmeldung gesperrt)");
}

QString passwordsChangedText(const QString& path, qint64 accounts)
{
    return QStringLiteral("Neue Passwörter für %1 stehen in %2; die alten gelten nicht mehr. Verteilen Sie sie und "
                          "löschen Sie die Datei danach.")
        .arg(countedNoun(accounts, QStringLiteral("Zugang"), QStringLiteral("Zugänge")), visibleText(path));
}

QString notQuimbelAccountsText(const QStringList& logins)
{
    QStringList quoted;
    for (const QString& login : logins)
        quoted.append(quotedText(login));
    // Expects at least one login. All of them are listed, without the limit unknownSlipLoginsText
    // has, as the administrator needs each name to correct it. The verb follows the number of
    // logins: "ist" for one, "sind" for more.
    return QStringLiteral("%1 %2 kein Zugang von Quimbel 8 (in keiner der Gruppen quimbel_pupil und quimbel_teacher). "
                          "Prüfen Sie die Anmeldenamen; neue Zugänge legt „importieren“ an.")
        .arg(quoted.join(QStringLiteral(", ")), logins.size() == 1 ? QStringLiteral("ist") : QStringLiteral("sind"));
}

QString classWithoutPupilsText(const QString& className)
{
    return QStringLiteral("In der Klasse %1 steht auf dem Server niemand. Prüfen Sie den Namen der Klasse.")
        .arg(quotedText(className));
}

QString noAccountsText()
{
    return QStringLiteral("Auf dem Server gibt es noch keinen Zugang von Quimbel 8. Legen Sie die Zugänge mit "
                          "„importieren“ an.");
}

QString passwordsNeedSuperuserText()
{
    // Passes the state for a missing privilege itself, without a server error behind it, to get
    // the same superuser advice, here with "passwoerter …" as the call.
    return QStringLiteral("Neue Passwörter vergibt nur ein Superuser. %1")
        .arg(serverRefusalNextStep(QStringLiteral("42501"), QStringLiteral("passwoerter")));
}

QString noPasswordChangedText()
{
    return QStringLiteral("Kein Passwort geändert.");
}

QString unknownCommandText(const QString& command)
{
    // The mistyped command is quoted and the usage follows in the same arg() call, so a percent
    // sign in what was typed cannot disturb the usage text.
    return QStringLiteral("Den Befehl %1 gibt es nicht. %2").arg(quotedText(command), usageText());
}

QString usageText()
{
    // The command names here also appear in the advice of other messages, such as "importieren"
    // and "loeschen"; a renamed command has to be changed in all of them.
    return QStringLiteral("Aufruf: quimbel8-schulserver [Optionen] einrichten | importieren SCHÜLER.csv "
                          "[LEHRKRÄFTE.csv] | passwoerter --passwortdatei DATEI (ANMELDENAME … | --klasse KLASSE | "
                          "--alle) | zugangszettel --schulserver NAME PASSWORTDATEI PDF | aufraeumen --vor JJJJ-MM-TT | "
                          "auskunft ANMELDENAME DATEI | loeschen ANMELDENAME; mehr mit --help.");
}

} // namespace quimbel::schoolserver
