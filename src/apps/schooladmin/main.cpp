// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// quimbel8-schulserver: the administrator's command that sets up the school server's database
// and imports the class lists. The work is done in the schooladmin core; this file only reads
// the command line and tells the administrator what happened.
#include "classimport.h"
#include "classlist.h"
#include "commandreport.h"
#include "desktopidentity.h"
#include "lookalikenames.h"
#include "passwordchange.h"
#include "programlocale.h"
#include "schemamigration.h"
#include "visibletext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <utility>

using namespace quimbel::schoolserver;

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << unreadableListText(path, file.errorString()) << Qt::endl;
        return false;
    }
    bytes = file.readAll();
    return true;
}

// A lock held by another session usually ends within moments (an upload, or a pupil's idle
// transaction the server's timeout ends); after that the administrator calls again.
constexpr int setUpTries = 3;
constexpr int setUpPauseSeconds = 2;

int setUp(const QSqlDatabase& database)
{
    MigrationOutcome outcome = migrateSchema(database);
    for (int tried = 1; outcome.status == MigrationStatus::Locked && tried < setUpTries; ++tried) {
        err() << setUpRetryText(outcome.message, setUpPauseSeconds) << Qt::endl;
        QThread::sleep(setUpPauseSeconds);
        outcome = migrateSchema(database);
    }
    if (outcome.status == MigrationStatus::Locked) {
        err() << setUpGivenUpText(outcome.message) << Qt::endl;
        return 1;
    }
    if (outcome.status != MigrationStatus::Done) {
        err() << visibleText(outcome.message) << Qt::endl;
        return 1;
    }
    out() << setUpDoneText(outcome.fromVersion, outcome.toVersion) << Qt::endl;
    return 0;
}

// Every command also answers to its spelling with umlauts: one line for each command that has one.
const std::pair<const char16_t*, const char16_t*> umlautSpellings[] = {
    {u"passwörter", u"passwoerter"},
};

QString commandFor(const QString& typed)
{
    for (const auto& [umlauts, command] : umlautSpellings) {
        if (typed == QStringView(umlauts))
            return QString::fromUtf16(command);
    }
    return typed;
}

int importLists(const QSqlDatabase& database, const QStringList& files, const ImportOptions& options)
{
    const QString& passwordFile = options.passwordFile;
    if (const int installed = installedSchemaVersion(database); installed != newestSchemaVersion()) {
        err() << notSetUpText(installed, newestSchemaVersion()) << Qt::endl;
        return 1;
    }
    QByteArray pupils;
    QByteArray teachers;
    if (!readFile(files.at(0), pupils) || (files.size() > 1 && !readFile(files.at(1), teachers)))
        return 1;
    const QStringList classes = serverClasses(database);
    const std::optional<QStringList> logins = serverLogins(database);
    if (!logins) {
        err() << rolesUnreadableText() << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    }
    ClassList list = readClassList(files.at(0), pupils, files.value(1), teachers, classes);
    if (const QString unchecked = refuseLookAlikes(list, *logins, classes); !unchecked.isEmpty()) {
        err() << unchecked << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    }
    const ImportOutcome outcome = importClassList(database, list, options);
    switch (outcome.status) {
    case ImportStatus::BadLines:
        for (const ListProblem& problem : outcome.problems)
            err() << problem.describe() << Qt::endl;
        err() << badLinesText(qint64(outcome.problems.size())) << Qt::endl;
        return 1;
    case ImportStatus::Failed:
        err() << outcome.message << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    case ImportStatus::Done:
        out() << importDoneText(qint64(list.pupils.size()), qint64(list.teachers.size()), outcome.createdLogins,
                                outcome.updatedLogins)
              << Qt::endl;
        for (const QString& change : outcome.changes)
            out() << change << Qt::endl;
        if (outcome.changes.isEmpty())
            out() << noChangesText() << Qt::endl;
        if (!passwordFile.isEmpty())
            out() << (options.probe ? probePasswordFileText(passwordFile, outcome.createdLogins)
                                    : passwordFileText(passwordFile, outcome.createdLogins))
                  << Qt::endl;
        else if (outcome.createdLogins > 0)
            out() << withoutPasswordText(outcome.createdLogins) << Qt::endl;
        if (options.probe)
            out() << probeText() << Qt::endl;
        return 0;
    }
    return 1;
}

int newPasswords(const QSqlDatabase& database, const PasswordSelection& selection, const QString& passwordFile)
{
    const PasswordChangeOutcome outcome = changePasswords(database, selection, passwordFile);
    if (!outcome.done) {
        err() << outcome.message << Qt::endl << noPasswordChangedText() << Qt::endl;
        return 1;
    }
    out() << passwordsChangedText(passwordFile, qint64(outcome.logins.size())) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    quimbel::useUtf8Locale();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quimbel8-schulserver"));
    quimbel::installGermanQtTexts(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Richtet die Datenbank des Schulservers für Quimbel 8 ein und importiert Klassenlisten.\n\n"
        "Befehle:\n"
        "  einrichten                      legt das Schema an oder bringt es auf den neuesten Stand\n"
        "  importieren SCHÜLER.csv [LEHRKRÄFTE.csv]\n"
        "                                  legt Zugänge, Klassen und Zuordnungen an; eine\n"
        "                                  Lehrkräfteliste ersetzt die Klassen aller Lehrkräfte\n"
        "  passwoerter (ANMELDENAME … | --klasse KLASSE | --alle) --passwortdatei DATEI\n"
        "                                  gibt vorhandenen Zugängen neue zufällige Passwörter\n"
        "Die Befehle lassen sich auch mit Umlauten schreiben (passwörter).\n\n"
        "Kopfzeile der Schülerliste:    %1\n"
        "Kopfzeile der Lehrkräfteliste: %2 (Klassen durch Kommas getrennt)\n"
        "Beide Listen: UTF-8, Felder durch Semikolons getrennt. Eine fehlerhafte Zeile verhindert\n"
        "den ganzen Import. Ohne --rechner, --benutzer usw. gelten die Vorgaben von libpq\n"
        "(PGHOST, PGUSER …); aufgerufen wird der Befehl meist als\n"
        "„sudo -u postgres quimbel8-schulserver …“.")
                                         .arg(pupilsHeader(), teachersHeader()));
    // Qt has no German text for its help option.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe.")});
    const QCommandLineOption hostOption(QStringLiteral("rechner"),
        QStringLiteral("Rechner des Datenbankservers oder Ordner seines Unix-Sockets."), QStringLiteral("rechner"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port des Datenbankservers."),
                                        QStringLiteral("port"));
    const QCommandLineOption databaseOption(QStringLiteral("datenbank"),
        QStringLiteral("Name der Datenbank (Vorgabe: quimbel8)."), QStringLiteral("name"), QStringLiteral("quimbel8"));
    const QCommandLineOption userOption(QStringLiteral("benutzer"),
        QStringLiteral("Rolle, als die sich der Befehl anmeldet; für Einrichtung und Import ein Superuser."), QStringLiteral("rolle"));
    const QCommandLineOption passwordFileOption(QStringLiteral("passwortdatei"),
        QStringLiteral("Gibt jedem neuen Zugang (bei passwoerter: jedem gewählten) ein zufälliges Passwort und schreibt Anmeldenamen und "
                       "Passwörter in diese neue Datei (nur für ihren Besitzer lesbar)."),
        QStringLiteral("datei"));
    const QCommandLineOption fullListOption(QStringLiteral("vollstaendig"),
        QStringLiteral("Die Schülerliste nennt alle Schülerinnen und Schüler der Schule: wer fehlt, wird aus "
                       "jeder Klasse genommen (die Einträge bleiben, keine Lehrkraft sieht sie mehr)."));
    const QCommandLineOption withoutPasswordOption(QStringLiteral("ohne-passwort"),
        QStringLiteral("Legt neue Zugänge ohne Passwort an, wenn sie sich über LDAP oder ein Zertifikat anmelden; "
                       "ohne diese Option und ohne --passwortdatei legt der Import keinen Zugang an."));
    const QCommandLineOption probeOption(QStringLiteral("probe"),
        QStringLiteral("Zeigt, was der Import ändern würde, und ändert nichts."));
    const QCommandLineOption classOption(QStringLiteral("klasse"),
        QStringLiteral("Für passwoerter: die Schülerinnen und Schüler dieser Klasse."), QStringLiteral("klasse"));
    const QCommandLineOption allOption(QStringLiteral("alle"),
        QStringLiteral("Für passwoerter: alle Zugänge von Schülerinnen, Schülern und Lehrkräften."));
    parser.addOptions({hostOption, portOption, databaseOption, userOption, passwordFileOption, fullListOption});
    parser.addOptions({withoutPasswordOption, probeOption, classOption, allOption});
    parser.addPositionalArgument(QStringLiteral("befehl"), QStringLiteral("einrichten, importieren oder passwoerter"));

    if (!parser.parse(app.arguments())) {
        // Qt's text quotes the option as it was typed.
        err() << visibleText(parser.errorText()) << Qt::endl << usageText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    const QStringList arguments = parser.positionalArguments();
    const QString command = commandFor(arguments.value(0));
    const bool setUpCommand = command == QLatin1String("einrichten") && arguments.size() == 1;
    const bool importCommand = command == QLatin1String("importieren") && (arguments.size() == 2 || arguments.size() == 3);
    // Exactly one way of naming whose passwords change, and a file for them.
    const int passwordSelections = (arguments.size() > 1 ? 1 : 0) + (parser.isSet(classOption) ? 1 : 0)
        + (parser.isSet(allOption) ? 1 : 0);
    const bool passwordsCommand = command == QLatin1String("passwoerter") && passwordSelections == 1
        && !parser.value(passwordFileOption).isEmpty();
    if (!setUpCommand && !importCommand && !passwordsCommand) {
        const QStringList known{QStringLiteral("einrichten"), QStringLiteral("importieren"), QStringLiteral("passwoerter")};
        err() << (command.isEmpty() || known.contains(command) ? usageText() : unknownCommandText(command)) << Qt::endl;
        return 2;
    }

    int exitCode = 1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        database.setHostName(parser.value(hostOption));
        if (parser.isSet(portOption))
            database.setPort(parser.value(portOption).toInt());
        database.setDatabaseName(parser.value(databaseOption));
        database.setUserName(parser.value(userOption));
        database.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=quimbel8-schulserver"));
        if (!database.open()) {
            err() << noConnectionText(database.lastError().text()) << Qt::endl;
        } else {
            if (setUpCommand) {
                exitCode = setUp(database);
            } else if (passwordsCommand) {
                exitCode = newPasswords(database, {arguments.mid(1), parser.value(classOption), parser.isSet(allOption)},
                                        parser.value(passwordFileOption));
            } else {
                ImportOptions options;
                options.passwordFile = parser.value(passwordFileOption);
                options.fullList = parser.isSet(fullListOption);
                options.passwordRequired = !parser.isSet(withoutPasswordOption);
                options.probe = parser.isSet(probeOption);
                exitCode = importLists(database, arguments.mid(1), options);
            }
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return exitCode;
}
