// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "admintextrules.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <utility>

namespace server = quimbel::schoolserver::test;

namespace {

const QString database = QStringLiteral("command_test");

// What the command printed against the rules of the administrator's texts, checked after each test.
QStringList textFaults;

void checkTexts(const QStringList& arguments, const QString& text, bool problem)
{
    const QString fault = quimbel::schoolserver::test::adminTextFault(text, problem);
    if (!fault.isEmpty())
        textFaults.append(QStringLiteral("%1 (%2): %3").arg(fault, arguments.join(QLatin1Char(' ')), text));
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray errBytes; // as the terminal gets them
};

// The administrator's command as installed, talking to the fixture's server as its superuser.
Run runCommand(const QStringList& arguments, const QString& on = database)
{
    QProcess process;
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN),
                  QStringList{QStringLiteral("--rechner"), server::socketFolder(), QStringLiteral("--benutzer"),
                              server::superuser, QStringLiteral("--datenbank"), on}
                      + arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errBytes = process.readAllStandardError();
    run.err = QString::fromUtf8(run.errBytes);
    for (const QString& line : (run.out + run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        checkTexts(arguments, line, false);
    // A failure says somewhere what to do next; a wrong call is answered by the call it takes.
    if (run.exitCode == 1)
        checkTexts(arguments, run.err, true);
    return run;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// What `statement` gives as `role`: the first column of its first row, or the SQLSTATE of its refusal.
struct Answer {
    QString value;
    QString state;
};

Answer answerAs(const QString& role, const QString& on, const QString& statement)
{
    Answer answer;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("answer"), role, on);
        QSqlQuery query(connection);
        if (!query.exec(statement))
            answer.state = query.lastError().nativeErrorCode();
        else if (query.next())
            answer.value = query.value(0).toString();
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("answer"));
    return answer;
}

// The school year a school's server is in today, by the date in Europe/Berlin (it begins on
// 1 August), `later` years on: "2026/27".
QString schoolYearAhead(int later = 0)
{
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin"))).date();
    const int firstYear = (today.month() >= 8 ? today.year() : today.year() - 1) + later;
    return QStringLiteral("%1/%2").arg(firstYear).arg((firstYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

// The import's first line.
QString importYearLine(int later = 0)
{
    return QStringLiteral("Import in das Schuljahr %1.\n").arg(schoolYearAhead(later));
}

} // namespace

class SchoolAdminTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void helpIsGerman();
    void wrongCallsAreRefused_data();
    void wrongCallsAreRefused();
    void setsUpImportsAndRefusesBadLists();
    void newSchoolYearIsToldClassByClass();
    void yearlyImportStartsTheNextSchoolYear();
    void passwordsNeverReachTheServerLog();
    void passwordFileIsOnDiskBeforeTheCommit();
    void setUpGivesUpBehindAPupilsLock();
    void setUpRefusesADatabaseThatIsNotUtf8();
    void setUpTakesTheDatabaseTheRefusalAdvises();
    void setUpWithholdsAgainWhatARestoreGave();
    void inputIsQuotedWithoutItsControls();
    void refusesLookAlikesAndInvisibleMarks();
};

void SchoolAdminTest::initTestCase()
{
    QVERIFY(server::recreateDatabase(database));
    // The fixture asks for passwords in command_password; here every DDL statement is logged,
    // as a school's server may be set up.
    QVERIFY(server::recreateDatabase(QStringLiteral("command_password")));
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP ROLE IF EXISTS command_anna"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_albers"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_cem"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_ben"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_dora"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_emil"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_brandt"),
                                    QStringLiteral("DROP ROLE IF EXISTS command_rita"),
                                    QStringLiteral("DROP ROLE IF EXISTS \"command_anna.arndt\""),
                                    QStringLiteral("DROP ROLE IF EXISTS \"command_emil.ernst\""),
                                    QStringLiteral("ALTER DATABASE %1 SET log_statement = 'ddl'").arg(database)}));
}

void SchoolAdminTest::cleanup()
{
    const QStringList faults = std::exchange(textFaults, {});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void SchoolAdminTest::helpIsGerman()
{
    QProcess process;
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& part : {QStringLiteral("einrichten"), QStringLiteral("importieren SCHÜLER.csv [LEHRKRÄFTE.csv]"),
                                QStringLiteral("Klasse;Anmeldename;Anzeigename"),
                                QStringLiteral("Anmeldename;Anzeigename;Klassen"), QStringLiteral("--passwortdatei"),
                                QStringLiteral("--vollstaendig"), QStringLiteral("Zeigt diese Hilfe.")})
        QVERIFY2(help.contains(part), qPrintable(part));
    const QString fault = quimbel::schoolserver::test::adminTextFault(help, false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void SchoolAdminTest::wrongCallsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no command") << QStringList();
    QTest::addRow("unknown command") << QStringList{QStringLiteral("loeschen")};
    QTest::addRow("import without a list") << QStringList{QStringLiteral("importieren")};
    QTest::addRow("import of three lists")
        << QStringList{QStringLiteral("importieren"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--host"), QStringLiteral("x"), QStringLiteral("einrichten")};
    QTest::addRow("school year with a dash")
        << QStringList{QStringLiteral("--schuljahr"), QStringLiteral("2027-28"), QStringLiteral("importieren"), QStringLiteral("a")};
    QTest::addRow("school year whose halves do not follow")
        << QStringList{QStringLiteral("--schuljahr"), QStringLiteral("2027/29"), QStringLiteral("importieren"), QStringLiteral("a")};
}

void SchoolAdminTest::wrongCallsAreRefused()
{
    QFETCH(QStringList, arguments);
    const Run run = runCommand(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

void SchoolAdminTest::setsUpImportsAndRefusesBadLists()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_anna;Anna Arndt\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"),
                                       "Anmeldename;Anzeigename;Klassen\ncommand_albers;Frau Albers;7a\n");
    const QString badPupils = writeFile(folder, QStringLiteral("kaputt.csv"),
                                        "Klasse;Anmeldename;Anzeigename\n7a;command_anna;Anna\n7a;command_anna;Anna\n");

    Run run = runCommand({QStringLiteral("importieren"), pupils});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Die Datenbank ist nicht eingerichtet. Rufen Sie zuerst „quimbel8-schulserver einrichten“ auf.\n"));

    run = runCommand({QStringLiteral("einrichten")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Schema-Version 0 → %1 eingerichtet.\n").arg(quimbel::schoolserver::newestSchemaVersion()));
    run = runCommand({QStringLiteral("einrichten")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Die Datenbank hat schon die neueste Schema-Version %1.\n")
                          .arg(quimbel::schoolserver::newestSchemaVersion()));

    run = runCommand({QStringLiteral("importieren"), badPupils, teachers});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("%1, Zeile 3: Der Anmeldename „command_anna“ steht schon in Zeile 2.\n"
                                     "Nichts importiert: 1 fehlerhafte Zeile. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch einmal auf.\n")
                          .arg(badPupils));

    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), passwords, pupils, teachers});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 2 Zugänge neu, "
                                     "0 schon vorhanden.\n"
                                     "Klasse 7a – neu: Anna Arndt (command_anna)\n"
                                     "Lehrkraft Frau Albers (command_albers) – Klassen: 7a (vorher keine)\n"
                                     "Die Passwörter der neuen Zugänge stehen in %1. Verteilen Sie sie und löschen Sie die Datei danach.\n")
                          .arg(passwords));
    QVERIFY(QFile::exists(passwords));
    // Imported again, nobody is new, and the file says so instead of seeming to hold passwords.
    const QString none = folder.filePath(QStringLiteral("keine.csv"));
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), none, pupils, teachers});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, "
                                     "2 schon vorhanden.\nKeine Klasse und keine Zuordnung hat sich geändert.\n"
                                     "Kein neuer Zugang: %1 enthält kein Passwort.\n")
                          .arg(none));

    run = runCommand({QStringLiteral("importieren"), folder.filePath(QStringLiteral("fehlt.csv"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Die Datei %1 lässt sich nicht lesen").arg(folder.filePath(QStringLiteral("fehlt.csv")))),
             qPrintable(run.err));
}

void SchoolAdminTest::newSchoolYearIsToldClassByClass()
{
    const QString year = QStringLiteral("command_year");
    QVERIFY(server::recreateDatabase(year));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lastYear = writeFile(folder, QStringLiteral("schueler-2025.csv"),
                                       "Klasse;Anmeldename;Anzeigename\n7a;command_dora;Dora Dietz\n"
                                       "7a;command_emil;Emil Ernst\n");
    const QString lastYearsTeachers = writeFile(folder, QStringLiteral("lehrer-2025.csv"),
                                                "Anmeldename;Anzeigename;Klassen\ncommand_brandt;Herr Brandt;7a\n");
    const QString thisYear = writeFile(folder, QStringLiteral("schueler-2026.csv"),
                                       "Klasse;Anmeldename;Anzeigename\n8a;command_dora;Dora Dietz\n");
    const QString thisYearsTeachers = writeFile(folder, QStringLiteral("lehrer-2026.csv"), "Anmeldename;Anzeigename;Klassen\n");

    QCOMPARE(runCommand({QStringLiteral("einrichten")}, year).exitCode, 0);
    Run run = runCommand({QStringLiteral("importieren"), lastYear, lastYearsTeachers}, year);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 1 Lehrkraft importiert: 3 Zugänge neu, 0 schon vorhanden.\n"
                                     "Klasse 7a – neu: Dora Dietz (command_dora), Emil Ernst (command_emil)\n"
                                     "Lehrkraft Herr Brandt (command_brandt) – Klassen: 7a (vorher keine)\n"));
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--vollstaendig"), thisYear, thisYearsTeachers}, year);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 0 Lehrkräfte importiert: 0 Zugänge neu, 1 schon vorhanden.\n"
                                     "Klasse 7a – gewechselt: Dora Dietz (command_dora) nach 8a\n"
                                     "Klasse 7a – herausgenommen: Emil Ernst (command_emil)\n"
                                     "Klasse 8a – gewechselt: Dora Dietz (command_dora) aus 7a\n"
                                     "Lehrkraft Herr Brandt (command_brandt) – keine Klasse mehr (vorher 7a)\n"));
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--vollstaendig"), thisYear}, year);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 0 Lehrkräfte importiert: 0 Zugänge neu, 1 schon vorhanden.\n"
                                     "Keine Klasse und keine Zuordnung hat sich geändert.\n"));
}

void SchoolAdminTest::yearlyImportStartsTheNextSchoolYear()
{
    const QString school = QStringLiteral("command_schoolyear");
    QVERIFY(server::recreateDatabase(school));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_dora;Dora Dietz\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"),
                                       "Anmeldename;Anzeigename;Klassen\ncommand_brandt;Herr Brandt;7a\n");
    const QString nextYear = writeFile(folder, QStringLiteral("schueler-neu.csv"),
                                       "Klasse;Anmeldename;Anzeigename\n8a;command_dora;Dora Dietz\n");
    const QString nextYearsTeachers = writeFile(folder, QStringLiteral("lehrer-neu.csv"),
                                                "Anmeldename;Anzeigename;Klassen\ncommand_brandt;Herr Brandt;8a\n");
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);

    // The school year of the date may be named as well.
    Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), schoolYearAhead(), pupils, teachers},
                         school);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(importYearLine()), qPrintable(run.out));

    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), schoolYearAhead(1),
                      QStringLiteral("--vollstaendig"), nextYear, nextYearsTeachers},
                     school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine(1)
                          + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                           "Klasse 7a – gewechselt: Dora Dietz (command_dora) nach 8a\n"
                                           "Klasse 8a – gewechselt: Dora Dietz (command_dora) aus 7a\n"
                                           "Lehrkraft Herr Brandt (command_brandt) – Klassen: 8a (vorher 7a)\n"));
    QCOMPARE(answerAs(QStringLiteral("command_brandt"), school, QStringLiteral("SELECT string_agg(class_name, ',') FROM quimbel.my_classes()")).value,
             QStringLiteral("8a"));

    // The year begun stays; going back is refused and changes nothing.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), schoolYearAhead(), pupils, teachers},
                     school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("Das Schuljahr %1 ist älter als das laufende Schuljahr %2 des Servers. Rufen Sie "
                                     "„importieren“ ohne --schuljahr auf, um in das Schuljahr %2 zu importieren.\n"
                                     "Nichts importiert.\n")
                          .arg(schoolYearAhead(), schoolYearAhead(1)));
    QCOMPARE(answerAs(QStringLiteral("command_brandt"), school, QStringLiteral("SELECT string_agg(class_name, ',') FROM quimbel.my_classes()")).value,
             QStringLiteral("8a"));
    run = runCommand({QStringLiteral("importieren"), nextYear, nextYearsTeachers}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine(1)
                          + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                           "Keine Klasse und keine Zuordnung hat sich geändert.\n"));

    run = runCommand({QStringLiteral("--schuljahr"), QStringLiteral("27/28"), QStringLiteral("importieren"), nextYear}, school);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral("„27/28“ ist kein Schuljahr. Geben Sie es an wie in „--schuljahr 2027/28“.\n"));
}

void SchoolAdminTest::passwordsNeverReachTheServerLog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("neu.csv"), "Klasse;Anmeldename;Anzeigename\n7a;command_cem;Cem\n");
    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    const Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), passwords, pupils});
    QCOMPARE(run.exitCode, 0);

    QFile file(passwords);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    const QList<QByteArray> fields = lines.at(1).trimmed().split(';');
    QCOMPARE(fields.value(0), QByteArray("command_cem"));
    const QByteArray password = fields.value(1);
    QCOMPARE(password.size(), 12);

    QFile log(server::socketFolder() + QStringLiteral("/server.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains("CREATE ROLE command_cem LOGIN CONNECTION LIMIT 4 PASSWORD"), "the statement is logged");
    QVERIFY2(!logged.contains(password), "the password is in the server's log");
    QVERIFY(logged.contains("CREATE ROLE command_cem LOGIN CONNECTION LIMIT 4 PASSWORD 'SCRAM-SHA-256$"));

    bool loggedIn = false;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("cem"));
        connection.setHostName(server::socketFolder());
        connection.setDatabaseName(QStringLiteral("command_password"));
        connection.setUserName(QStringLiteral("command_cem"));
        connection.setPassword(QString::fromUtf8(password));
        loggedIn = connection.open();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cem"));
    QVERIFY(loggedIn);
}

void SchoolAdminTest::passwordFileIsOnDiskBeforeTheCommit()
{
    // A power cut right after the commit must not leave logins whose passwords nobody has: the
    // file and its folder are synced before COMMIT goes to the server.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace (scripts/install-deps installs it) is missing: the syncs cannot be watched");
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("DROP ROLE IF EXISTS command_dora")}));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("dora.csv"), "Klasse;Anmeldename;Anzeigename\n7a;command_dora;Dora\n");
    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QString log = folder.filePath(QStringLiteral("strace.log"));
    QProcess process;
    process.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                                      QStringLiteral("64"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                                      QStringLiteral("trace=openat,write,fsync,fdatasync,sendto"),
                                      QStringLiteral(QUIMBEL_SCHOOLADMIN), QStringLiteral("--rechner"), server::socketFolder(),
                                      QStringLiteral("--benutzer"), server::superuser, QStringLiteral("--datenbank"),
                                      database, QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), passwords,
                                      pupils});
    QVERIFY(process.waitForFinished(60000));
    if (process.exitCode() != 0 && process.readAllStandardError().contains("ptrace"))
        QSKIP("processes cannot be traced here");
    QCOMPARE(process.exitCode(), 0);

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    const QString inFile = QStringLiteral("<%1>").arg(passwords);
    const QString inFolder = QStringLiteral("<%1>").arg(folder.path());
    qsizetype created = -1;
    qsizetype fileSynced = -1;
    qsizetype folderSynced = -1;
    qsizetype committed = -1;
    for (qsizetype line = 0; line < calls.size(); ++line) {
        const QString& call = calls.at(line);
        if (created < 0 && call.contains(QStringLiteral("openat(")) && call.contains(QStringLiteral("O_EXCL"))
            && call.contains(QStringLiteral("O_NOFOLLOW")) && call.contains(passwords))
            created = line;
        if (fileSynced < 0 && call.contains(QStringLiteral("fsync(")) && call.contains(inFile))
            fileSynced = line;
        if (folderSynced < 0 && call.contains(QStringLiteral("fsync(")) && call.contains(inFolder))
            folderSynced = line;
        if (committed < 0 && call.contains(QStringLiteral("sendto(")) && call.contains(QStringLiteral("COMMIT")))
            committed = line;
    }
    const QString trace = calls.join(QLatin1Char('\n'));
    QVERIFY2(created >= 0, qPrintable(trace));
    QVERIFY2(committed >= 0, qPrintable(trace));
    QVERIFY2(fileSynced > created && fileSynced < committed, qPrintable(trace));
    QVERIFY2(folderSynced > created && folderSynced < committed, qPrintable(trace));
}

void SchoolAdminTest::setUpGivesUpBehindAPupilsLock()
{
    // A school at schema 2, where a pupil's transaction inserted an entry and went idle.
    const QString locked = QStringLiteral("command_locked");
    QVERIFY(server::recreateDatabase(locked));
    QVERIFY(server::migrateToVersion(locked, 2));
    QVERIFY(server::runAsSuperuser(locked, {QStringLiteral("CREATE ROLE command_ben LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
                                            QStringLiteral("INSERT INTO quimbel.classes VALUES ('7a')"),
                                            QStringLiteral("INSERT INTO quimbel.pupils VALUES ('command_ben', '7a', 'Ben')")}));
    {
        QSqlDatabase pupil = server::openConnection(QStringLiteral("idle"), QStringLiteral("command_ben"), locked);
        QSqlQuery query(pupil);
        // The key the command once took for itself, which any role could take.
        QVERIFY(query.exec(QStringLiteral("SELECT pg_catalog.pg_advisory_lock(%1)").arg(0x5155494d42454c38)));
        QVERIFY(pupil.transaction());
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
            "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')")));

        Run run = runCommand({QStringLiteral("einrichten")}, locked);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QString busy = QStringLiteral("Eine andere Verbindung sperrt die Datenbank gerade; die Einrichtung hat nichts "
                                            "geändert.");
        QCOMPARE(run.err, QStringLiteral("%1 Neuer Versuch in 2\u00A0Sekunden …\n%1 Neuer Versuch in 2\u00A0Sekunden …\n"
                                         "%1 Rufen Sie „quimbel8-schulserver einrichten“ später noch einmal auf.\n").arg(busy));

        // Once the transaction is over, the key the pupil still holds does not stop the command.
        QVERIFY(pupil.rollback());
        run = runCommand({QStringLiteral("einrichten")}, locked);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Schema-Version 2 → %1 eingerichtet.\n").arg(quimbel::schoolserver::newestSchemaVersion()));
        query.finish();
        pupil.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("idle"));
}

void SchoolAdminTest::setUpRefusesADatabaseThatIsNotUtf8()
{
    // As `createdb` makes it in a cluster set up under the C locale.
    const QString ascii = QStringLiteral("command_ascii");
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ascii),
                                    QStringLiteral("CREATE DATABASE %1 ENCODING 'SQL_ASCII' LOCALE 'C' TEMPLATE template0")
                                        .arg(ascii)}));
    const QString refusal = QStringLiteral(
        "Die Datenbank „command_ascii“ hat die Kodierung SQL_ASCII; Quimbel 8 braucht UTF8, damit Namen mit Umlauten "
        "richtig gespeichert und sortiert werden. Die Einrichtung hat nichts geändert. Legen Sie die Datenbank so an"
        ", dann sortiert sie Namen, wie deutsche Leser es erwarten: "
        "sudo -u postgres createdb -E UTF8 --locale-provider=icu --icu-locale=de-DE --locale=C.UTF-8 -T template0 "
        "command_ascii\n");
    const Run run = runCommand({QStringLiteral("einrichten")}, ascii);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, refusal);
    {
        const QSqlDatabase connection = server::openConnection(QStringLiteral("ascii"), server::superuser, ascii);
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT to_regnamespace('quimbel') IS NULL")) && query.next());
        QVERIFY2(query.value(0).toBool(), "the refused set-up made the schema");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ascii"));

    // The same lines, byte for byte, from a bare environment's C locale, as from cron.
    const auto bare = [&](const QStringList& locale) {
        QProcess process;
        process.start(QStringLiteral("env"), QStringList{QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin")}
                                                 + locale
                                                 + QStringList{QStringLiteral(QUIMBEL_SCHOOLADMIN),
                                                               QStringLiteral("--rechner"), server::socketFolder(),
                                                               QStringLiteral("--benutzer"), server::superuser,
                                                               QStringLiteral("--datenbank"), ascii,
                                                               QStringLiteral("einrichten")});
        process.waitForFinished(60000);
        return process.readAllStandardError() + "|" + process.readAllStandardOutput() + "|"
               + QByteArray::number(process.exitCode());
    };
    const QByteArray underUtf8 = bare({QStringLiteral("LC_ALL=C.UTF-8")});
    QCOMPARE(underUtf8, refusal.toUtf8() + "||1");
    QCOMPARE(bare({}), underUtf8);
    QCOMPARE(bare({QStringLiteral("LC_ALL=C")}), underUtf8);
}

void SchoolAdminTest::setUpTakesTheDatabaseTheRefusalAdvises()
{
    // What the refusal tells the administrator to type, on this server's PostgreSQL (15 or 17).
    const QString german = QStringLiteral("command_icu");
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(german)}));
    QProcess createdb;
    createdb.start(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), server::socketFolder(), QStringLiteral("-U"), server::superuser,
                    QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale-provider=icu"),
                    QStringLiteral("--icu-locale=de-DE"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-T"),
                    QStringLiteral("template0"), german});
    QVERIFY(createdb.waitForFinished(60000));
    QVERIFY2(createdb.exitCode() == 0, createdb.readAllStandardError().constData());
    const Run run = runCommand({QStringLiteral("einrichten")}, german);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    // Names sort as German readers expect them: "Ä" with "A", before "Z".
    const QSqlDatabase connection = server::openConnection(QStringLiteral("icu"), server::superuser, german);
    QSqlQuery query(connection);
    QVERIFY(query.exec(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM "
                                      "(VALUES ('Zander'), ('Ärger'), ('Anna'), ('Özil'), ('Otto')) AS names(name)")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Anna,Ärger,Otto,Özil,Zander"));
    query = QSqlQuery();
}

void SchoolAdminTest::setUpWithholdsAgainWhatARestoreGave()
{
    // A restore, a cluster upgrade or a new database brings the server's functions back with
    // their rights for everyone; the next set-up takes them away again.
    const QString restored = QStringLiteral("command_restored");
    QVERIFY(server::recreateDatabase(restored));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, restored).exitCode, 0);
    QVERIFY(server::runAsSuperuser(restored, {QStringLiteral("CREATE ROLE command_rita LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil")}));

    const QString rita = QStringLiteral("command_rita");
    const QStringList given{
        QStringLiteral("SELECT pg_catalog.pg_stat_get_tuples_inserted('quimbel.entries'::regclass)"),
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity"),
        QStringLiteral("SELECT pg_catalog.pg_relation_size('quimbel.entries')"),
        QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(1) IS NULL"),
        QStringLiteral("SELECT pg_catalog.lo_from_bytea(0, '') IS NULL"),
    };
    const QString limit = QStringLiteral("SELECT current_setting('temp_file_limit')");
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state == QLatin1String("42501"), qPrintable(statement));
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("256MB"));

    QVERIFY(server::runAsSuperuser(restored, {
        QStringLiteral("GRANT EXECUTE ON FUNCTION pg_catalog.pg_stat_get_tuples_inserted(oid), "
                       "pg_catalog.pg_stat_get_activity(integer), pg_catalog.pg_relation_size(regclass), "
                       "pg_catalog.pg_relation_size(regclass, text), pg_catalog.pg_advisory_xact_lock(bigint), "
                       "pg_catalog.lo_from_bytea(oid, bytea) TO PUBLIC"),
        QStringLiteral("GRANT SELECT ON pg_catalog.pg_stat_activity TO PUBLIC"),
        QStringLiteral("ALTER DATABASE %1 RESET temp_file_limit").arg(restored),
    }));
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state.isEmpty(), qPrintable(statement));
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("-1"));

    const Run run = runCommand({QStringLiteral("einrichten")}, restored);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Die Datenbank hat schon die neueste Schema-Version %1.\n")
                          .arg(quimbel::schoolserver::newestSchemaVersion()));
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state == QLatin1String("42501"), qPrintable(statement));
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("256MB"));

    // A limit the school chose for the database stays.
    QVERIFY(server::runAsSuperuser(restored, {QStringLiteral("ALTER DATABASE %1 SET temp_file_limit = '1GB'").arg(restored)}));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, restored).exitCode, 0);
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("1GB"));
}

void SchoolAdminTest::inputIsQuotedWithoutItsControls()
{
    // A name that, printed as it is, erases the refusal on a terminal and shows a success.
    const QString school = QStringLiteral("command_controls");
    QVERIFY(server::recreateDatabase(school));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("sch\u00FCler\x1b[2K.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_fiona;"
                                     "Anna \x1b[2K\x1b[1A\x1b[2K\rAlles gut: 1 Sch\xC3\xBClerin importiert.\x1b[8m\n");
    QVERIFY(!pupils.isEmpty());
    Run run = runCommand({QStringLiteral("importieren"), pupils}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.errBytes, folder.path().toUtf8()
                               + "/sch\xC3\xBClerU+001B[2K.csv, Zeile 2: Der Anzeigename \xE2\x80\x9E" "Anna U+001B[2KU+001B[1A"
                                 "U+001B[2KU+000DAlles gut: 1 Sch\xC3\xBClerin importiert.U+001B[8m\xE2\x80\x9C enth\xC3\xA4lt "
                                 "U+001B (<control-001B>), ein unsichtbares oder verwechselbares Zeichen.\n"
                                 "Nichts importiert: 1 fehlerhafte Zeile. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch einmal auf.\n");

    // The names on the command line are input too: a list that is not there, an option that is not.
    const QString missing = folder.filePath(QStringLiteral("fehlt\x1b[8m.csv"));
    run = runCommand({QStringLiteral("importieren"), missing}, school);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Die Datei %1/fehltU+001B[8m.csv lässt sich nicht lesen: ").arg(folder.path())),
             qPrintable(run.err));
    run = runCommand({QStringLiteral("--x\x1b[2K"), QStringLiteral("einrichten")}, school);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("xU+001B[2K")), qPrintable(run.err));
    QVERIFY2(!run.errBytes.contains('\x1b'), run.errBytes.constData());
}

void SchoolAdminTest::refusesLookAlikesAndInvisibleMarks()
{
    const QString school = QStringLiteral("command_lookalike");
    QVERIFY(server::recreateDatabase(school));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString first = writeFile(folder, QStringLiteral("erste.csv"),
                                    "Klasse;Anmeldename;Anzeigename\n7a;command_anna.arndt;Anna Arndt\n"
                                    "7a;command_emil.ernst;Emil Ernst\n");
    QCOMPARE(runCommand({QStringLiteral("importieren"), first}, school).exitCode, 0);

    // Each line but the third poses as a name the server or an earlier line has, or hides a mark;
    // the class of line 6 is told against line 2, whose class stands even if its login does not.
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n"
                                     "7a;command_\xC9\x91nna.arndt;Anna Arndt\n" // U+0251 LATIN SMALL LETTER ALPHA
                                     "7b;command_dora.dietz;Dora Dietz\n"
                                     "7b;command_DORA.DIETZ;Dora Dietz\n"
                                     "7a;command_emi\xC7\x80.ernst;Emil Ernst\n" // U+01C0 LATIN LETTER DENTAL CLICK
                                     "7\xC9\x91;command_fritz;Fritz Fink\n"
                                     "7b;command_gina;Gi\xCD\x8Fna\n" // U+034F COMBINING GRAPHEME JOINER
                                     "7b;command_hans;Hans\xEF\xB8\x80\n"); // U+FE00 VARIATION SELECTOR-1
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"),
                                       "Anmeldename;Anzeigename;Klassen\ncommand_Dora.Dietz;Frau Dietz;7b\n");
    const Run run = runCommand({QStringLiteral("importieren"), pupils, teachers}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    const QByteArray p = pupils.toUtf8();
    QCOMPARE(run.errBytes,
             p + ", Zeile 2: Der Anmeldename \xE2\x80\x9E" "command_\xC9\x91nna.arndt\xE2\x80\x9C ist mit \xE2\x80\x9E"
                 "command_anna.arndt\xE2\x80\x9C auf dem Server verwechselbar.\n"
                 + p + ", Zeile 4: Der Anmeldename \xE2\x80\x9E" "command_DORA.DIETZ\xE2\x80\x9C ist mit \xE2\x80\x9E"
                 "command_dora.dietz\xE2\x80\x9C in Zeile 3 verwechselbar.\n"
                 + p + ", Zeile 5: Der Anmeldename \xE2\x80\x9E" "command_emi\xC7\x80.ernst\xE2\x80\x9C ist mit \xE2\x80\x9E"
                 "command_emil.ernst\xE2\x80\x9C auf dem Server verwechselbar.\n"
                 + p + ", Zeile 6: Der Name der Klasse \xE2\x80\x9E" "7\xC9\x91\xE2\x80\x9C ist mit \xE2\x80\x9E" "7a\xE2\x80\x9C "
                 "in Zeile 2 verwechselbar.\n"
                 + p + ", Zeile 7: Der Anzeigename \xE2\x80\x9E" "GiU+034Fna\xE2\x80\x9C enth\xC3\xA4lt U+034F (COMBINING "
                 "GRAPHEME JOINER), ein unsichtbares oder verwechselbares Zeichen.\n"
                 + p + ", Zeile 8: Der Anzeigename \xE2\x80\x9E" "HansU+FE00\xE2\x80\x9C enth\xC3\xA4lt U+FE00 (VARIATION "
                 "SELECTOR-1), ein unsichtbares oder verwechselbares Zeichen.\n"
                 + teachers.toUtf8() + ", Zeile 2: Der Anmeldename \xE2\x80\x9E" "command_Dora.Dietz\xE2\x80\x9C ist mit "
                 "\xE2\x80\x9E" "command_dora.dietz\xE2\x80\x9C in " + p + ", Zeile 3 verwechselbar.\n"
                 "Nichts importiert: 7 fehlerhafte Zeilen. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch einmal auf.\n");

    // Nothing of the list reached the server.
    bool found = true;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("roles"), server::superuser, school);
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('command_dora.dietz', "
                                          "'command_fritz', 'command_gina', 'command_hans')")));
        found = query.next() && query.value(0).toInt() != 0;
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM quimbel.classes")));
        found = found || !query.next() || query.value(0).toInt() != 1;
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("roles"));
    QVERIFY(!found);
}

QTEST_GUILESS_MAIN(SchoolAdminTest)
#include "tst_schooladmin.moc"
