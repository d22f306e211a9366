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

int importLists(const QSqlDatabase& database, const QStringList& files, const QString& passwordFile, bool fullList,
                std::optional<int> schoolYear)
{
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
    ImportOptions options;
    options.passwordFile = passwordFile;
    options.fullList = fullList;
    options.schoolYear = schoolYear;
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
        out() << importSchoolYearText(schoolYearName(outcome.schoolYear)) << Qt::endl;
        out() << importDoneText(qint64(list.pupils.size()), qint64(list.teachers.size()), outcome.createdLogins,
                                outcome.updatedLogins)
              << Qt::endl;
        for (const QString& change : outcome.changes)
            out() << change << Qt::endl;
        if (outcome.changes.isEmpty())
            out() << noChangesText() << Qt::endl;
        if (!passwordFile.isEmpty())
            out() << passwordFileText(passwordFile, outcome.createdLogins) << Qt::endl;
        return 0;
    }
    return 1;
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
        "                                  Lehrkräfteliste ersetzt die Klassen aller Lehrkräfte\n\n"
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
        QStringLiteral("Gibt jedem neuen Zugang ein zufälliges Passwort und schreibt Anmeldenamen und "
                       "Passwörter in diese neue Datei (nur für ihren Besitzer lesbar)."),
        QStringLiteral("datei"));
    const QCommandLineOption fullListOption(QStringLiteral("vollstaendig"),
        QStringLiteral("Die Schülerliste nennt alle Schülerinnen und Schüler der Schule: wer fehlt, wird aus "
                       "jeder Klasse genommen (die Einträge bleiben, keine Lehrkraft sieht sie mehr)."));
    const QCommandLineOption schoolYearOption(QStringLiteral("schuljahr"),
        QStringLiteral("Importiert in dieses Schuljahr (etwa 2027/28) und beginnt es, wenn es auf das laufende folgt: "
                       "Lehrkräfte sehen dann nur noch, was in ihren Klassen dieses Schuljahres entsteht."),
        QStringLiteral("schuljahr"));
    parser.addOptions({hostOption, portOption, databaseOption, userOption, passwordFileOption, fullListOption,
                       schoolYearOption});
    parser.addPositionalArgument(QStringLiteral("befehl"), QStringLiteral("einrichten oder importieren"));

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
    const QString command = arguments.value(0);
    const bool setUpCommand = command == QLatin1String("einrichten") && arguments.size() == 1;
    const bool importCommand = command == QLatin1String("importieren") && (arguments.size() == 2 || arguments.size() == 3);
    if (!setUpCommand && !importCommand) {
        err() << usageText() << Qt::endl;
        return 2;
    }

    std::optional<int> schoolYear;
    if (parser.isSet(schoolYearOption)) {
        schoolYear = schoolYearFromName(parser.value(schoolYearOption));
        if (!schoolYear) {
            err() << unreadableSchoolYearText(parser.value(schoolYearOption)) << Qt::endl;
            return 2;
        }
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
            exitCode = setUpCommand ? setUp(database) : importLists(database, arguments.mid(1), parser.value(passwordFileOption),
                                                                parser.isSet(fullListOption), schoolYear);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return exitCode;
}
