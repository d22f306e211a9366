// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commandreport.h"

#include "numtext.h"
#include "visibletext.h"

namespace quimbel::schoolserver {
namespace {

const QString setUpCall = QStringLiteral("„quimbel8-schulserver einrichten“");

} // namespace

QString setUpDoneText(int fromVersion, int toVersion)
{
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
    return QStringLiteral("%1 Rufen Sie %2 später noch einmal auf.").arg(visibleText(lockMessage), setUpCall);
}

QString notSetUpText(int installedVersion, int newestVersion)
{
    if (installedVersion < 0)
        return QStringLiteral("Die Schema-Version der Datenbank lässt sich nicht lesen. Prüfen Sie, ob --datenbank die "
                              "Datenbank von Quimbel 8 nennt, und rufen Sie dann %1 auf.")
            .arg(setUpCall);
    if (installedVersion == 0)
        return QStringLiteral("Die Datenbank ist nicht eingerichtet. Rufen Sie zuerst %1 auf.").arg(setUpCall);
    if (installedVersion < newestVersion)
        return QStringLiteral("Die Datenbank hat Schema-Version %1, der Import braucht %2. Rufen Sie zuerst %3 auf.")
            .arg(installedVersion)
            .arg(newestVersion)
            .arg(setUpCall);
    return QStringLiteral("Die Datenbank hat Schema-Version %1, dieses Programm kennt nur bis %2. Aktualisieren Sie "
                          "Quimbel 8 auf diesem Rechner.")
        .arg(installedVersion)
        .arg(newestVersion);
}

QString serverRefusalNextStep(const QString& sqlState, const QString& command)
{
    if (sqlState == QLatin1String("42501")) {
        const QString call = command == QLatin1String("einrichten")
            ? QStringLiteral("„sudo -u postgres quimbel8-schulserver einrichten“")
            : QStringLiteral("„sudo -u postgres quimbel8-schulserver %1 …“").arg(command);
        return QStringLiteral("Rufen Sie den Befehl als Superuser auf, meist mit %1.").arg(call);
    }
    // Class 08 is a lost or refused connection; an empty state, an answer that never came.
    if (sqlState.isEmpty() || sqlState.startsWith(QLatin1String("08")))
        return QStringLiteral("Prüfen Sie die Verbindung zum Datenbankserver und rufen Sie „%1“ noch einmal auf.").arg(command);
    return QStringLiteral("Beheben Sie, was der Server meldet, und rufen Sie „%1“ dann noch einmal auf.").arg(command);
}

QString sentenceWithReason(const QString& what, const QString& reason)
{
    const QString shown = visibleText(reason.simplified());
    if (shown.isEmpty())
        return what + QLatin1Char('.');
    // PostgreSQL's messages end without a full stop.
    return QStringLiteral("%1: %2%3").arg(what, shown, shown.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

QString unreadableListText(const QString& path, const QString& reason)
{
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
    return QStringLiteral("Die Passwörter der neuen Zugänge stehen in %1. Verteilen Sie sie und löschen Sie die Datei "
                          "danach.")
        .arg(visibleText(path));
}

QString usageText()
{
    return QStringLiteral("Aufruf: quimbel8-schulserver [Optionen] einrichten | importieren SCHÜLER.csv "
                          "[LEHRKRÄFTE.csv]; mehr mit --help.");
}

} // namespace quimbel::schoolserver
