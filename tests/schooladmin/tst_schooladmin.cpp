// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessslips.h"
#include "admintextrules.h"
#include "printedpage.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <utility>
#include <vector>

namespace server = quimbel::schoolserver::test;

namespace {

// runCommand() uses this database unless told otherwise. It is created empty by initTestCase() and
// set up by setsUpImportsAndRefusesBadLists(); passwordsNeverReachTheServerLog() and
// passwordFileIsOnDiskBeforeTheCommit() then import into it without a set-up of their own, so they
// have to stay behind that test.
const QString database = QStringLiteral("command_test");

// What the command printed against the rules of the administrator's texts, checked after each test.
QStringList textFaults;

// A QVERIFY in a helper would leave just the helper, not the test that called it. So a fault is
// collected in textFaults, together with the arguments that led to it, and cleanup() turns the
// collection into a failure.
void checkTexts(const QStringList& arguments, const QString& text, bool problem)
{
    // An empty text from adminTextFault() means that the rules are kept. The flag `problem` asks
    // for the stricter reading, in which the text must also say what to do next.
    const QString fault = quimbel::schoolserver::test::adminTextFault(text, problem);
    if (!fault.isEmpty())
        textFaults.append(QStringLiteral("%1 (%2): %3").arg(fault, arguments.join(QLatin1Char(' ')), text));
}

struct Run {
    // The start value matches none of the codes the tests expect (0, 1 and 2), so a command that
    // did not finish or crashed cannot pass for a regular answer.
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray errBytes; // as the terminal gets them
};

// The administrator's command as installed, talking to the fixture's server as its superuser.
Run runCommand(const QStringList& arguments, const QString& on = database)
{
    QProcess process;
    // The fixture's connection options come first and the test's arguments behind them.
    // passwordsChangeNothingWhenRefused() builds on this order: it passes a second "--benutzer"
    // with a pupil's login and expects the refusal meant for that pupil, so the later value has to
    // win over the superuser given here.
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN),
                  QStringList{QStringLiteral("--rechner"), server::socketFolder(), QStringLiteral("--benutzer"),
                              server::superuser, QStringLiteral("--datenbank"), on}
                      + arguments);
    Run run;
    // On a timeout the Run goes back with its exit code of -1 and empty texts. The QProcess
    // destructor then kills a command that is still running, so it does not live on beside the
    // next test.
    if (!process.waitForFinished(60000))
        return run;
    // QProcess::exitCode() is meaningful just after a normal exit, so a crash is mapped to -1
    // instead of a number that might look like success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // Reading empties the process's buffer, so the bytes are kept once and decoded from the copy.
    // Tests that compare control characters or encodings need these bytes, since decoding replaces
    // invalid sequences.
    run.errBytes = process.readAllStandardError();
    run.err = QString::fromUtf8(run.errBytes);
    // Both streams are checked line by line against the general rules. The check for advice below
    // takes the error output as a whole instead, because the advice may stand in another line than
    // the refusal, as in "Nichts importiert: 1 fehlerhafte Zeile. Verbessern Sie …".
    for (const QString& line : (run.out + run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        checkTexts(arguments, line, false);
    // A failure says somewhere what to do next; a wrong call is answered by the call it takes.
    if (run.exitCode == 1)
        checkTexts(arguments, run.err, true);
    return run;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    // The bytes are written as given, without an encoding step, so that tests can store invalid
    // UTF-8 or control characters. The QFile is closed when the function returns, so the content
    // is flushed before the path reaches the command. A failure gives an empty path.
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// What `statement` gives as `role`: the first column of its first row, or the SQLSTATE of its refusal.
struct Answer {
    // An empty value has several meanings: no row, a NULL, an empty text or a refused statement. A
    // test that wants to know whether the statement was allowed has to look at `state`, which
    // stays empty unless exec() failed.
    QString value;
    QString state;
};

Answer answerAs(const QString& role, const QString& on, const QString& statement)
{
    // A new connection is opened for each call, so settings stored with ALTER DATABASE take
    // effect, as they apply to new sessions. The inner block matters: the query and the connection
    // object must be gone before removeDatabase(), or Qt warns that the connection is still in
    // use.
    Answer answer;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("answer"), role, on);
        QSqlQuery query(connection);
        // With PostgreSQL's Qt driver the native error code is the SQLSTATE, for example 42501 for
        // a missing privilege. Comparing it keeps the tests independent of the language of the
        // server's messages.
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

// The slips' own database, and the password file a real import wrote into it.
const QString slipsDatabase = QStringLiteral("command_slips");
// This name is just text to be printed on the slips. The commands of these tests reach the server
// through its socket folder, so the name need not resolve.
const QString slipServer = QStringLiteral("db.schule.example");

// One record serves pupils and teachers. For a teacher, className holds the whole text expected
// behind "Klassen:", which may name several classes.
struct SlipPupil {
    QString className;
    QString login;
    QString displayName;
};

// Three classes, given out of their natural order, and a teacher of two of them.
const SlipPupil slipPupils[] = {
    {QStringLiteral("10a"), QStringLiteral("command_slip_kim"), QStringLiteral("Kim Krause")},
    {QStringLiteral("7a"), QStringLiteral("command_slip_jan"), QStringLiteral("Jan Jäger")},
    {QStringLiteral("7a"), QStringLiteral("command_slip_ida"), QStringLiteral("Ida Iser")},
    {QStringLiteral("8a"), QStringLiteral("command_slip_lena"), QStringLiteral("Lena Lüders")},
};
// The import list in initTestCase() gives "7a,10a", while the slip is expected to say "10a, 7a".
// That is plain text order, in contrast to the pages, which follow the natural order 7a, 8a, 10a.
const SlipPupil slipTeacher{QStringLiteral("10a, 7a"), QStringLiteral("command_slip_moser"), QStringLiteral("Frau Moser")};

// What a poppler tool prints about `pdf`, with `arguments` before its name and `after` behind it.
QString popplerText(const QString& tool, const QStringList& arguments, const QString& pdf, const QStringList& after = {})
{
    // `after` exists because pdftotext expects its output name behind the PDF, where "-" means
    // standard output. A tool that cannot be started, takes longer than 30 seconds or fails gives
    // an empty text, which then fails the caller's comparison.
    QProcess process;
    process.start(tool, arguments + QStringList{pdf} + after);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Drops the roles a test makes, which belong to the whole cluster, so it starts as on a new server.
bool dropRoles(const QStringList& roles)
{
    // The names are quoted, so a login with a dot is a valid identifier too. IF EXISTS lets the
    // first run on a fresh cluster pass, where none of the roles are there yet.
    QStringList statements;
    for (const QString& role : roles)
        statements.append(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    return server::runAsSuperuser(QStringLiteral("postgres"), statements);
}

// What the server holds for an import of `on`, roles with their login and password included.
QString serverState(const QString& on, const QString& rolePattern)
{
    // A role becomes a text such as "command_tina login ohne quimbel_pupil": name, right to log
    // in, password and groups. The password appears as the MD5 of its stored form, so a new
    // password shows as a difference without being printed. Reading pg_authid takes a superuser.
    // In the pattern a plain "_" would match any character, so the callers write "\\_".
    const QString roles = QStringLiteral(
        "SELECT coalesce(string_agg(a.rolname || CASE WHEN a.rolcanlogin THEN ' login' ELSE ' nologin' END "
        "|| coalesce(' ' || md5(a.rolpassword), ' ohne') || ' ' || coalesce((SELECT string_agg(g.rolname, ',') "
        "FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = a.oid), ''), '|' ORDER BY a.rolname), '') "
        "FROM pg_authid a WHERE a.rolname LIKE '%1'").arg(rolePattern);
    // The parts for pupils, teachers, their classes and the classes are separated by "/". Ordered
    // aggregates make two calls comparable with ==. The inner coalesce turns a missing class into
    // "-", as a NULL would make string_agg drop the whole pupil; the outer ones keep an empty
    // table from turning the entire text into NULL.
    const QString rows = QStringLiteral(
        "SELECT (SELECT coalesce(string_agg(login || ' ' || coalesce(class_name, '-') || ' ' || display_name, '|' ORDER BY login), '') FROM quimbel.pupils) "
        "|| '/' || (SELECT coalesce(string_agg(login || ' ' || display_name, '|' ORDER BY login), '') FROM quimbel.teachers) "
        "|| '/' || (SELECT coalesce(string_agg(teacher || ' ' || class_name, '|' ORDER BY teacher, class_name), '') FROM quimbel.teacher_classes) "
        "|| '/' || (SELECT coalesce(string_agg(name, '|' ORDER BY name), '') FROM quimbel.classes)");
    return answerAs(server::superuser, on, roles).value + QLatin1Char('#') + answerAs(server::superuser, on, rows).value;
}

// The rows after the header of a password file: login and password.
QList<QPair<QString, QString>> passwordRows(const QString& path)
{
    QList<QPair<QString, QString>> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Counting starts at 1 to pass over the header. trimmed() takes off a carriage return at the
    // end of the line, and the empty piece behind the last line break has one field, so the size
    // check leaves it out.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QList<QByteArray> fields = lines.at(index).trimmed().split(';');
        if (fields.size() == 2)
            rows.append({QString::fromUtf8(fields.at(0)), QString::fromUtf8(fields.at(1))});
    }
    return rows;
}

bool logsInWith(const QString& role, const QString& password)
{
    bool open = false;
    {
        // The connection goes to command_password because the fixture asks for a password there;
        // elsewhere a wrong one might go unnoticed. Roles belong to the cluster, so a login
        // imported into another database can be tried as well, as long as command_password exists.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("password"));
        connection.setHostName(server::socketFolder());
        connection.setDatabaseName(QStringLiteral("command_password"));
        connection.setUserName(role);
        connection.setPassword(password);
        // The result is kept before close(), and the connection object ends with the block so that
        // removeDatabase() finds it unused. A refused login is a normal answer here: a test
        // expects it for replaced passwords.
        open = connection.open();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("password"));
    return open;
}

// The import's first line.
QString importYearLine(int later = 0)
{
    // The year is worked out by the fixture and not written down, so the expected texts do not
    // age. With `later` at 1 the line names the school year after the one of the date.
    return QStringLiteral("Import in das Schuljahr %1.\n").arg(server::schoolYearAhead(later));
}

} // namespace

// The tests run the installed command as a child process and compare its exit code, output and
// effect on a real PostgreSQL server. Qt Test runs them in the order of their declaration, and
// some need what an earlier one left: the shared database is set up once, and
// yearlyImportStartsTheNextSchoolYear() reuses roles made by newSchoolYearIsToldClassByClass().
// Others recreate a database of their own, but roles are shared by the whole cluster and outlive
// it. After each test cleanup() reports the faults that runCommand() collected in the printed
// texts.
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
    void importWithoutPasswordsIsRefused();
    void probeShowsTheImportAndChangesNothing();
    void lockedAccountsAreToldAndStayLocked();
    void olderSchemaIsToldToBeUpdated();
    void passwordsChangeForTheChosenAccounts_data();
    void passwordsChangeForTheChosenAccounts();
    void passwordsChangeNothingWhenRefused();
    void commandsAnswerToTheirUmlautSpelling();
    void accessSlipsNameEveryLoginClassByClass();
    void accessSlipsRefuseWhatTheyMustNot_data();
    void accessSlipsRefuseWhatTheyMustNot();

private:
    // A member and not a local folder, because the password file inside must last until the tests
    // for the slips have run. The folder and its passwords are removed with the test object.
    QTemporaryDir slipsFolder_;
    QString slipPasswordFile_;
    // Maps a login to the password that the import wrote for it, so that the text of the PDF can
    // be compared with real passwords.
    QHash<QString, QString> slipPasswords_;
};

void SchoolAdminTest::initTestCase()
{
    QVERIFY(server::recreateDatabase(database));
    // The fixture asks for passwords in command_password; here every DDL statement is logged,
    // as a school's server may be set up.
    QVERIFY(server::recreateDatabase(QStringLiteral("command_password")));
    // Recreating a database does not remove roles, so those of an earlier run are dropped here;
    // otherwise the counts of new accounts would be wrong and a later CREATE ROLE would fail.
    // Names with a dot need the quotes. The last statement makes new connections to the database
    // log their DDL, which passwordsNeverReachTheServerLog() reads back.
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

    // The slips' pupils, imported as a school does it, with their passwords into a new file.
    QVERIFY(server::recreateDatabase(slipsDatabase));
    QStringList dropped;
    for (const SlipPupil& pupil : slipPupils)
        dropped.append(QStringLiteral("DROP ROLE IF EXISTS %1").arg(pupil.login));
    dropped.append(QStringLiteral("DROP ROLE IF EXISTS %1").arg(slipTeacher.login));
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), dropped));
    QVERIFY(slipsFolder_.isValid());
    // The rows keep the mixed order of slipPupils (10a, 7a, 7a, 8a), so a correct order in the PDF
    // has to come from the command and not from the list.
    QByteArray pupils = "Klasse;Anmeldename;Anzeigename\n";
    for (const SlipPupil& pupil : slipPupils)
        pupils += QStringLiteral("%1;%2;%3\n").arg(pupil.className, pupil.login, pupil.displayName).toUtf8();
    const QString pupilList = writeFile(slipsFolder_, QStringLiteral("schueler.csv"), pupils);
    const QString teacherList = writeFile(slipsFolder_, QStringLiteral("lehrer.csv"),
                                          "Anmeldename;Anzeigename;Klassen\ncommand_slip_moser;Frau Moser;7a,10a\n");
    // The set-up has to come first, as an import into a database without the schema is refused
    // with exit code 1.
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, slipsDatabase).exitCode, 0);
    // Just the path is made up here; the command has to create the file itself, because it refuses
    // a password file that exists already.
    slipPasswordFile_ = slipsFolder_.filePath(QStringLiteral("passwoerter.csv"));
    const Run imported = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), slipPasswordFile_,
                                     pupilList, teacherList},
                                    slipsDatabase);
    QCOMPARE(imported.exitCode, 0);
    QFile passwords(slipPasswordFile_);
    QVERIFY(passwords.open(QIODevice::ReadOnly));
    // mid(1) leaves out the header, and the check for two fields leaves out the empty piece behind
    // the last line break.
    for (const QByteArray& line : passwords.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.trimmed().split(';');
        if (fields.size() == 2)
            slipPasswords_.insert(QString::fromUtf8(fields.at(0)), QString::fromUtf8(fields.at(1)));
    }
    // Four pupils and the teacher make five. A login that occurred twice would overwrite its entry
    // in the hash and show here as a smaller number.
    QCOMPARE(slipPasswords_.size(), qsizetype(std::size(slipPupils) + 1));
}

void SchoolAdminTest::cleanup()
{
    // The list is emptied while it is read, before the check can fail. Otherwise one faulty text
    // would be reported again for each test that follows.
    const QStringList faults = std::exchange(textFaults, {});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void SchoolAdminTest::helpIsGerman()
{
    QProcess process;
    // The process is started without connection options, because the help has to work without a
    // server. This also means that runCommand() does not see the text, so the rules for texts are
    // applied to it explicitly below.
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // The parts are compared as literal text, so a changed usage line or option in the help has to
    // be changed here as well. The message of QVERIFY2 is the part that was not found.
    for (const QString& part : {QStringLiteral("einrichten"), QStringLiteral("importieren SCHÜLER.csv [LEHRKRÄFTE.csv]"),
                                QStringLiteral("Klasse;Anmeldename;Anzeigename"),
                                QStringLiteral("Anmeldename;Anzeigename;Klassen"), QStringLiteral("--passwortdatei"),
                                QStringLiteral("--vollstaendig"), QStringLiteral("Zeigt diese Hilfe."),
                                QStringLiteral("--ohne-passwort"), QStringLiteral("--probe"),
                                QStringLiteral("passwoerter"), QStringLiteral("--klasse"), QStringLiteral("--alle"),
                                QStringLiteral("zugangszettel --schulserver NAME PASSWORTDATEI PDF"),
                                QStringLiteral("--schulserver <name>"),
                                QStringLiteral("aufraeumen --vor JJJJ-MM-TT [--probe]"),
                                QStringLiteral("auskunft ANMELDENAME DATEI"), QStringLiteral("loeschen ANMELDENAME [--ja]"),
                                QStringLiteral("„aufräumen“ und „löschen“")})
        QVERIFY2(help.contains(part), qPrintable(part));
    const QString fault = quimbel::schoolserver::test::adminTextFault(help, false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void SchoolAdminTest::wrongCallsAreRefused_data()
{
    // The rows hold what follows the connection options of runCommand(). What they share is that
    // the call itself is wrong, whatever the server contains.
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no command") << QStringList();
    QTest::addRow("unknown command") << QStringList{QStringLiteral("entfernen")};
    QTest::addRow("deletion without a login") << QStringList{QStringLiteral("loeschen")};
    QTest::addRow("import without a list") << QStringList{QStringLiteral("importieren")};
    QTest::addRow("import of three lists")
        << QStringList{QStringLiteral("importieren"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::addRow("slips without their PDF") << QStringList{QStringLiteral("zugangszettel"), QStringLiteral("p.csv")};
    QTest::addRow("slips of two files")
        << QStringList{QStringLiteral("zugangszettel"), QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("z.pdf")};
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--host"), QStringLiteral("x"), QStringLiteral("einrichten")};
    // The two rows for the school year cover form and value: "2027-28" has the wrong separator,
    // while "2027/29" has the right form but 29 does not follow 27.
    QTest::addRow("school year with a dash")
        << QStringList{QStringLiteral("--schuljahr"), QStringLiteral("2027-28"), QStringLiteral("importieren"), QStringLiteral("a")};
    QTest::addRow("school year whose halves do not follow")
        << QStringList{QStringLiteral("--schuljahr"), QStringLiteral("2027/29"), QStringLiteral("importieren"), QStringLiteral("a")};
}

void SchoolAdminTest::wrongCallsAreRefused()
{
    QFETCH(QStringList, arguments);
    const Run run = runCommand(arguments);
    // Exit code 2 stands for a wrong call and 1 for a well-formed call that was refused. Standard
    // output stays empty, so a script that reads it does not take the usage line for a result.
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

    // This has to run before the first set-up of the shared database; once the schema is there,
    // the refusal compared here cannot be brought about again.
    Run run = runCommand({QStringLiteral("importieren"), pupils});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Die Datenbank ist nicht eingerichtet. Rufen Sie zuerst „quimbel8-schulserver einrichten“ auf.\n"));

    run = runCommand({QStringLiteral("einrichten")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Schema-Version 0 → %1 eingerichtet.\n").arg(quimbel::schoolserver::newestSchemaVersion()));
    // A second set-up is a success and says that nothing was left to do, so administrators may
    // repeat the command.
    run = runCommand({QStringLiteral("einrichten")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Die Datenbank hat schon die neueste Schema-Version %1.\n")
                          .arg(quimbel::schoolserver::newestSchemaVersion()));

    // With --ohne-passwort the question of passwords is settled, so the faulty list is the one
    // reason left for the refusal. The teachers' list is in order, yet it is not imported either.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), badPupils, teachers});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("%1, Zeile 3: Der Anmeldename „command_anna“ steht schon in Zeile 2.\n"
                                     "Nichts importiert: 1 fehlerhafte Zeile. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch einmal auf.\n")
                          .arg(badPupils));

    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    // The two new accounts are the pupil and the teacher. The expected text also fixes the order
    // of the summary: year, counts, classes, teachers and last the place of the passwords.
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
    // The name is a new one because the file of the first import still exists and would be
    // refused. That no account is new does not spare the administrator the file: it is announced
    // as holding no password.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), none, pupils, teachers});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, "
                                     "2 schon vorhanden.\nKeine Klasse und keine Zuordnung hat sich geändert.\n"
                                     "Kein neuer Zugang: %1 enthält kein Passwort.\n")
                          .arg(none));

    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), folder.filePath(QStringLiteral("fehlt.csv"))});
    QCOMPARE(run.exitCode, 1);
    // Just the beginning is compared, because the reason behind it comes from the operating system
    // and may be worded differently.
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
    // Compared with the year before, command_dora has moved to 8a and command_emil is gone. The
    // new teachers' list has just its header, which makes it a list of nobody and not a list left
    // out.
    const QString thisYear = writeFile(folder, QStringLiteral("schueler-2026.csv"),
                                       "Klasse;Anmeldename;Anzeigename\n8a;command_dora;Dora Dietz\n");
    const QString thisYearsTeachers = writeFile(folder, QStringLiteral("lehrer-2026.csv"), "Anmeldename;Anzeigename;Klassen\n");

    QCOMPARE(runCommand({QStringLiteral("einrichten")}, year).exitCode, 0);
    Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), lastYear, lastYearsTeachers}, year);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 1 Lehrkraft importiert: 3 Zugänge neu, 0 schon vorhanden.\n"
                                     "Klasse 7a – neu: Dora Dietz (command_dora), Emil Ernst (command_emil)\n"
                                     "Lehrkraft Herr Brandt (command_brandt) – Klassen: 7a (vorher keine)\n"
                                     "Die neuen Zugänge haben kein Passwort; sie melden sich über LDAP oder ein "
                                     "Zertifikat an, wie es pg_hba.conf festlegt.\n"));
    // --vollstaendig declares the lists complete, so whoever is not in them loses their class. A
    // move is told twice, once under the class left and once under the new one. The counts cover
    // the rows of the lists: command_brandt loses a class but is not among the imported teachers,
    // hence "0 Lehrkräfte".
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), QStringLiteral("--vollstaendig"), thisYear, thisYearsTeachers}, year);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, importYearLine() + QStringLiteral("1 Schülerin oder Schüler, 0 Lehrkräfte importiert: 0 Zugänge neu, 1 schon vorhanden.\n"
                                     "Klasse 7a – gewechselt: Dora Dietz (command_dora) nach 8a\n"
                                     "Klasse 7a – herausgenommen: Emil Ernst (command_emil)\n"
                                     "Klasse 8a – gewechselt: Dora Dietz (command_dora) aus 7a\n"
                                     "Lehrkraft Herr Brandt (command_brandt) – keine Klasse mehr (vorher 7a)\n"));
    // The same list again changes nothing, and a teachers' list may be left out here because
    // command_brandt has no class left to lose.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), QStringLiteral("--vollstaendig"), thisYear}, year);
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
    // The import that follows names neither a password file nor --ohne-passwort, which is accepted
    // just when no account is new. So command_dora and command_brandt must already exist as roles
    // of the cluster, left by newSchoolYearIsToldClassByClass(). Run alone, after initTestCase()
    // has dropped them, this test would be refused.
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);

    // The school year of the date may be named as well.
    Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), server::schoolYearAhead(), pupils, teachers},
                         school);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(importYearLine()), qPrintable(run.out));

    // The import names the next school year and thereby starts it on the server. The steps below
    // depend on this: from here on the server's year is one ahead of the date's.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), server::schoolYearAhead(1),
                      QStringLiteral("--vollstaendig"), nextYear, nextYearsTeachers},
                     school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine(1)
                          + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                           "Klasse 7a – gewechselt: Dora Dietz (command_dora) nach 8a\n"
                                           "Klasse 8a – gewechselt: Dora Dietz (command_dora) aus 7a\n"
                                           "Lehrkraft Herr Brandt (command_brandt) – Klassen: 8a (vorher 7a)\n"));
    // The question is asked as the teacher's own role, since my_classes() answers for whoever
    // calls it. It shows that the import changed what the teacher sees, not just what the summary
    // says.
    QCOMPARE(answerAs(QStringLiteral("command_brandt"), school, QStringLiteral("SELECT string_agg(class_name, ',') FROM quimbel.my_classes()")).value,
             QStringLiteral("8a"));

    // The year begun stays; going back is refused and changes nothing.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--schuljahr"), server::schoolYearAhead(), pupils, teachers},
                     school);
    // The year asked for is that of the date, which was accepted at the start of this test. It is
    // refused now because the server has moved on, so the comparison is with the server's year and
    // not with the calendar.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("Das Schuljahr %1 ist älter als das laufende Schuljahr %2 des Servers. Rufen Sie "
                                     "„importieren“ ohne --schuljahr auf, um in das Schuljahr %2 zu importieren.\n"
                                     "Nichts importiert.\n")
                          .arg(server::schoolYearAhead(), server::schoolYearAhead(1)));
    QCOMPARE(answerAs(QStringLiteral("command_brandt"), school, QStringLiteral("SELECT string_agg(class_name, ',') FROM quimbel.my_classes()")).value,
             QStringLiteral("8a"));
    // Without --schuljahr the import goes into the server's current year, as the first line with
    // importYearLine(1) shows, and does not fall back to the year of the date.
    run = runCommand({QStringLiteral("importieren"), nextYear, nextYearsTeachers}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine(1)
                          + QStringLiteral("1 Schülerin oder Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                           "Keine Klasse und keine Zuordnung hat sich geändert.\n"));

    // The option may stand before the command. "27/28" is a wrong call with exit code 2, unlike
    // the older year above, which is well formed and fails with 1 because of what the server
    // holds.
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
    // command_cem was dropped in initTestCase(), so the import has to create the role, and its
    // CREATE ROLE has to appear in the log.
    const Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), passwords, pupils});
    QCOMPARE(run.exitCode, 0);

    QFile file(passwords);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Header, one row and the empty piece behind the final line break make three. More would mean
    // that somebody else was given a password too.
    QCOMPARE(lines.size(), 3);
    const QList<QByteArray> fields = lines.at(1).trimmed().split(';');
    QCOMPARE(fields.value(0), QByteArray("command_cem"));
    const QByteArray password = fields.value(1);
    QCOMPARE(password.size(), 12);

    // The log belongs to the whole server and holds the output of earlier tests as well, so the
    // checks look for text that names this role or for this very password.
    QFile log(server::socketFolder() + QStringLiteral("/server.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // This check has to come first. If the statement were not logged at all, the next one would
    // find no password either and prove nothing.
    QVERIFY2(logged.contains("CREATE ROLE command_cem LOGIN CONNECTION LIMIT 4 PASSWORD"), "the statement is logged");
    QVERIFY2(!logged.contains(password), "the password is in the server's log");
    // The logged value is a SCRAM-SHA-256 verifier, which PostgreSQL accepts in place of a
    // password. So the verifier was made before the statement was sent, and the plain text stayed
    // with the command.
    QVERIFY(logged.contains("CREATE ROLE command_cem LOGIN CONNECTION LIMIT 4 PASSWORD 'SCRAM-SHA-256$"));

    // A verifier that hides the password but does not match it would lock the pupil out. Logging
    // in with the password from the file, to a database that asks for one, shows that the two
    // belong together.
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
    // An existing role would get no new password, and the trace would then say nothing about
    // writing one. The role may be there from the tests on school years.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("DROP ROLE IF EXISTS command_dora")}));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("dora.csv"), "Klasse;Anmeldename;Anzeigename\n7a;command_dora;Dora\n");
    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QString log = folder.filePath(QStringLiteral("strace.log"));
    QProcess process;
    // -f follows threads and child processes, and -y prints the path behind a file descriptor in
    // angle brackets, which the search below needs to tell whose fsync it sees. -s limits how much
    // of a sent text is shown; "COMMIT" has to fall within these 64 characters.
    process.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                                      QStringLiteral("64"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                                      QStringLiteral("trace=openat,write,fsync,fdatasync,sendto"),
                                      QStringLiteral(QUIMBEL_SCHOOLADMIN), QStringLiteral("--rechner"), server::socketFolder(),
                                      QStringLiteral("--benutzer"), server::superuser, QStringLiteral("--datenbank"),
                                      database, QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), passwords,
                                      pupils});
    QVERIFY(process.waitForFinished(60000));
    // In some containers ptrace is forbidden, which says nothing about the command, so the test is
    // skipped. Another failure still reaches the comparison of the exit code below.
    if (process.exitCode() != 0 && process.readAllStandardError().contains("ptrace"))
        QSKIP("processes cannot be traced here");
    QCOMPARE(process.exitCode(), 0);

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // With the closing bracket the path has to match as a whole. "<folder>" therefore does not
    // match "<folder/passwoerter.csv>", and a sync of the file cannot count as one of its folder.
    const QString inFile = QStringLiteral("<%1>").arg(passwords);
    const QString inFolder = QStringLiteral("<%1>").arg(folder.path());
    qsizetype created = -1;
    qsizetype fileSynced = -1;
    qsizetype folderSynced = -1;
    qsizetype committed = -1;
    // The first matching line is kept for each event, so the line numbers can be compared as
    // points in time.
    for (qsizetype line = 0; line < calls.size(); ++line) {
        const QString& call = calls.at(line);
        // O_EXCL makes opening fail when the name exists, and O_NOFOLLOW when it is a symbolic
        // link. Asking for both in one call shows that the file is newly made and not written
        // through somebody else's link.
        if (created < 0 && call.contains(QStringLiteral("openat(")) && call.contains(QStringLiteral("O_EXCL"))
            && call.contains(QStringLiteral("O_NOFOLLOW")) && call.contains(passwords))
            created = line;
        if (fileSynced < 0 && call.contains(QStringLiteral("fsync(")) && call.contains(inFile))
            fileSynced = line;
        if (folderSynced < 0 && call.contains(QStringLiteral("fsync(")) && call.contains(inFolder))
            folderSynced = line;
        // The statement travels to the server through a socket, so it shows up in sendto and not
        // in write.
        if (committed < 0 && call.contains(QStringLiteral("sendto(")) && call.contains(QStringLiteral("COMMIT")))
            committed = line;
    }
    const QString trace = calls.join(QLatin1Char('\n'));
    // `created` and `committed` are checked for having been found first. A sync that was not seen
    // stays at -1 and then fails as not being greater than `created`. The whole trace serves as
    // the message.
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
    // The schema stops at version 2 so that the set-up has changes to make and therefore needs
    // locks on the tables.
    QVERIFY(server::migrateToVersion(locked, 2));
    // The role and the rows are made by the superuser, without the import. command_ben was dropped
    // in initTestCase(), so CREATE ROLE does not meet a role from an earlier run.
    QVERIFY(server::runAsSuperuser(locked, {QStringLiteral("CREATE ROLE command_ben LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
                                            QStringLiteral("INSERT INTO quimbel.classes VALUES ('7a')"),
                                            QStringLiteral("INSERT INTO quimbel.pupils VALUES ('command_ben', '7a', 'Ben')")}));
    {
        QSqlDatabase pupil = server::openConnection(QStringLiteral("idle"), QStringLiteral("command_ben"), locked);
        QSqlQuery query(pupil);
        // The key the command once took for itself, which any role could take.
        QVERIFY(query.exec(QStringLiteral("SELECT pg_catalog.pg_advisory_lock(%1)").arg(0x5155494d42454c38)));
        // The transaction begins after the advisory lock was taken. That lock belongs to the
        // session and survives the rollback below, whereas the locks on the table end with the
        // transaction.
        QVERIFY(pupil.transaction());
        // An insert holds a lock on quimbel.entries until its transaction ends. The connection
        // then stays idle, so a change to that table has to wait for as long as the test keeps it
        // open.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
            "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')")));

        Run run = runCommand({QStringLiteral("einrichten")}, locked);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QString busy = QStringLiteral("Eine andere Verbindung sperrt die Datenbank gerade; die Einrichtung hat nichts "
                                            "geändert.");
        // Two announcements of a new attempt and a final line make three attempts. The command
        // gives up by itself, so a forgotten connection cannot block the administrator without
        // end.
        QCOMPARE(run.err, QStringLiteral("%1 Neuer Versuch in 2\u00A0Sekunden …\n%1 Neuer Versuch in 2\u00A0Sekunden …\n"
                                         "%1 Rufen Sie „quimbel8-schulserver einrichten“ später noch einmal auf.\n").arg(busy));

        // Once the transaction is over, the key the pupil still holds does not stop the command.
        QVERIFY(pupil.rollback());
        run = runCommand({QStringLiteral("einrichten")}, locked);
        QCOMPARE(run.exitCode, 0);
        // The text begins at version 2, which shows that the refused attempts left the schema
        // where it was.
        QCOMPARE(run.out, QStringLiteral("Schema-Version 2 → %1 eingerichtet.\n").arg(quimbel::schoolserver::newestSchemaVersion()));
        // The query is finished and the connection closed inside the block, before
        // removeDatabase() takes the name away.
        query.finish();
        pupil.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("idle"));
}

void SchoolAdminTest::setUpRefusesADatabaseThatIsNotUtf8()
{
    // As `createdb` makes it in a cluster set up under the C locale.
    const QString ascii = QStringLiteral("command_ascii");
    // A database cannot be created or dropped from within itself, so this runs in "postgres". A
    // different encoding and locale need template0 as the template, and FORCE ends connections
    // left by an earlier run.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ascii),
                                    QStringLiteral("CREATE DATABASE %1 ENCODING 'SQL_ASCII' LOCALE 'C' TEMPLATE template0")
                                        .arg(ascii)}));
    // The text is compared in full, including the createdb call it advises.
    // setUpTakesTheDatabaseTheRefusalAdvises() runs the same options, so the two have to be
    // changed together.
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
        // to_regnamespace() gives NULL for a schema that does not exist instead of an error, so
        // the refusal can be checked by a plain query.
        QVERIFY(query.exec(QStringLiteral("SELECT to_regnamespace('quimbel') IS NULL")) && query.next());
        QVERIFY2(query.value(0).toBool(), "the refused set-up made the schema");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ascii"));

    // The same lines, byte for byte, from a bare environment's C locale, as from cron.
    const auto bare = [&](const QStringList& locale) {
        // "env -i" starts with an empty environment, to which just PATH and the given locale
        // variables are added. runCommand() cannot be used for this, because its child inherits
        // the environment of the test.
        QProcess process;
        process.start(QStringLiteral("env"), QStringList{QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin")}
                                                 + locale
                                                 + QStringList{QStringLiteral(QUIMBEL_SCHOOLADMIN),
                                                               QStringLiteral("--rechner"), server::socketFolder(),
                                                               QStringLiteral("--benutzer"), server::superuser,
                                                               QStringLiteral("--datenbank"), ascii,
                                                               QStringLiteral("einrichten")});
        process.waitForFinished(60000);
        // Error output, standard output and exit code are joined with "|", so one comparison
        // covers the three; "||1" at the end means no standard output and exit code 1.
        return process.readAllStandardError() + "|" + process.readAllStandardOutput() + "|"
               + QByteArray::number(process.exitCode());
    };
    // The run under UTF-8 is checked against the expected text first and then serves as the
    // measure for the runs without a locale and with C, where a conversion to the locale's
    // encoding would lose the umlauts.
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
    // createdb is called with the separate arguments that the refusal prints as one line, apart
    // from the connection to the fixture's server. ICU provides the sorting, while C.UTF-8 remains
    // the locale of the C library.
    createdb.start(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), server::socketFolder(), QStringLiteral("-U"), server::superuser,
                    QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale-provider=icu"),
                    QStringLiteral("--icu-locale=de-DE"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-T"),
                    QStringLiteral("template0"), german});
    QVERIFY(createdb.waitForFinished(60000));
    QVERIFY2(createdb.exitCode() == 0, createdb.readAllStandardError().constData());
    // An empty error output matters as much as the exit code: a database made as advised must not
    // bring up a further remark.
    const Run run = runCommand({QStringLiteral("einrichten")}, german);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    // Names sort as German readers expect them: "Ä" with "A", before "Z".
    const QSqlDatabase connection = server::openConnection(QStringLiteral("icu"), server::superuser, german);
    QSqlQuery query(connection);
    QVERIFY(query.exec(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM "
                                      "(VALUES ('Zander'), ('Ärger'), ('Anna'), ('Özil'), ('Otto')) AS names(name)")));
    QVERIFY(query.next());
    // By code point "Ärger" and "Özil" would come after "Zander". The expected order therefore
    // comes from the German collation, which first compares the base letters.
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
    // The pupil's role is made directly, as the test is about rights and needs no class or list.
    // Membership in quimbel_pupil lets it connect as a pupil does.
    QVERIFY(server::runAsSuperuser(restored, {QStringLiteral("CREATE ROLE command_rita LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil")}));

    const QString rita = QStringLiteral("command_rita");
    // The statements read statistics, activity and sizes, take an advisory lock and create a large
    // object. In a plain PostgreSQL a normal role may run these functions, so the refusal has to
    // be the work of the set-up.
    const QStringList given{
        QStringLiteral("SELECT pg_catalog.pg_stat_get_tuples_inserted('quimbel.entries'::regclass)"),
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity"),
        QStringLiteral("SELECT pg_catalog.pg_relation_size('quimbel.entries')"),
        QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(1) IS NULL"),
        QStringLiteral("SELECT pg_catalog.lo_from_bytea(0, '') IS NULL"),
    };
    const QString limit = QStringLiteral("SELECT current_setting('temp_file_limit')");
    // 42501 is the SQLSTATE for a missing privilege. Comparing the code, and not just looking for
    // some failure, keeps a misspelt statement from passing as withheld.
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state == QLatin1String("42501"), qPrintable(statement));
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("256MB"));

    // Views and wrappers need their inner functions as well: pg_stat_activity reads
    // pg_stat_get_activity(), and the one-argument pg_relation_size() calls the one with two.
    // Without these grants the statements would still be refused.
    QVERIFY(server::runAsSuperuser(restored, {
        QStringLiteral("GRANT EXECUTE ON FUNCTION pg_catalog.pg_stat_get_tuples_inserted(oid), "
                       "pg_catalog.pg_stat_get_activity(integer), pg_catalog.pg_relation_size(regclass), "
                       "pg_catalog.pg_relation_size(regclass, text), pg_catalog.pg_advisory_xact_lock(bigint), "
                       "pg_catalog.lo_from_bytea(oid, bytea) TO PUBLIC"),
        QStringLiteral("GRANT SELECT ON pg_catalog.pg_stat_activity TO PUBLIC"),
        QStringLiteral("ALTER DATABASE %1 RESET temp_file_limit").arg(restored),
    }));
    // This step shows that the grants work. Otherwise the refusals after the next set-up might
    // just be the old state, unchanged.
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state.isEmpty(), qPrintable(statement));
    // "-1" is PostgreSQL's default and means no limit, so the reset has taken the database's own
    // setting away.
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("-1"));

    // The schema is already the newest and the message says so, yet the rights are withdrawn all
    // the same. That part of the set-up therefore must not depend on there being a migration to
    // run.
    const Run run = runCommand({QStringLiteral("einrichten")}, restored);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Die Datenbank hat schon die neueste Schema-Version %1.\n")
                          .arg(quimbel::schoolserver::newestSchemaVersion()));
    for (const QString& statement : given)
        QVERIFY2(answerAs(rita, restored, statement).state == QLatin1String("42501"), qPrintable(statement));
    QCOMPARE(answerAs(rita, restored, limit).value, QStringLiteral("256MB"));

    // A limit the school chose for the database stays.
    QVERIFY(server::runAsSuperuser(restored, {QStringLiteral("ALTER DATABASE %1 SET temp_file_limit = '1GB'").arg(restored)}));
    // The limit is set again just when the database has none of its own: after the reset it went
    // from "-1" to "256MB", while the school's "1GB" is left as it is.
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
    // On a terminal "\x1b[2K" erases a line, "\x1b[1A" moves up one and "\x1b[8m" hides what
    // follows. One of them is in the file name too, because messages quote that as well.
    const QString pupils = writeFile(folder, QStringLiteral("sch\u00FCler\x1b[2K.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_fiona;"
                                     "Anna \x1b[2K\x1b[1A\x1b[2K\rAlles gut: 1 Sch\xC3\xBClerin importiert.\x1b[8m\n");
    // The path is checked here because a file name with a control character may be refused by the
    // file system, and the import would then fail for another reason.
    QVERIFY(!pupils.isEmpty());
    Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), pupils}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // Each control character must come out as its code point, for example the byte 1B as "U+001B".
    // The strings are split after some escapes because a following letter such as "A" would be
    // read as a further hex digit.
    QCOMPARE(run.errBytes, folder.path().toUtf8()
                               + "/sch\xC3\xBClerU+001B[2K.csv, Zeile 2: Der Anzeigename \xE2\x80\x9E" "Anna U+001B[2KU+001B[1A"
                                 "U+001B[2KU+000DAlles gut: 1 Sch\xC3\xBClerin importiert.U+001B[8m\xE2\x80\x9C enth\xC3\xA4lt "
                                 "U+001B (<control-001B>), ein unsichtbares oder verwechselbares Zeichen.\n"
                                 "Nichts importiert: 1 fehlerhafte Zeile. Verbessern Sie die Listen und rufen Sie „importieren“ dann noch einmal auf.\n");

    // The names on the command line are input too: a list that is not there, an option that is not.
    const QString missing = folder.filePath(QStringLiteral("fehlt\x1b[8m.csv"));
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), missing}, school);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Die Datei %1/fehltU+001B[8m.csv lässt sich nicht lesen: ").arg(folder.path())),
             qPrintable(run.err));
    // An unknown option is a wrong call and takes another way through the command than a faulty
    // list, so its message needs a check of its own.
    run = runCommand({QStringLiteral("--x\x1b[2K"), QStringLiteral("einrichten")}, school);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("xU+001B[2K")), qPrintable(run.err));
    // The raw escape byte must be absent from the whole output, not just from the place where the
    // name is quoted.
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
    // This import makes the accounts and the class 7a that the second list is then compared with
    // on the server.
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), first}, school).exitCode, 0);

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
    const Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), pupils, teachers}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // Each problem begins with the path as it was given on the command line, here with the
    // temporary folder, so it is put into the expected text.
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
        // One class is right, the 7a of the first import; a second one would be the 7b of the
        // refused list. `found` gathers both answers and is checked after the connection has been
        // removed.
        found = found || !query.next() || query.value(0).toInt() != 1;
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("roles"));
    QVERIFY(!found);
}

// Each slip on its class's page names the pupil, class, login, password and server and tells how
// to begin; the PDF is A4, holds passwords as the password file does, and is made without a display.
void SchoolAdminTest::accessSlipsNameEveryLoginClassByClass()
{
    // A child process inherits the environment of the test, so removing the variables here takes
    // the display away from the command as well. They stay removed for the tests that follow.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(variable);
    const QString pdf = slipsFolder_.filePath(QStringLiteral("zettel.pdf"));
    const Run run = runCommand({QStringLiteral("zugangszettel"), QStringLiteral("--schulserver"), slipServer,
                                slipPasswordFile_, pdf},
                               slipsDatabase);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Five slips need four pages because a class begins on a new page: two slips for 7a, then one
    // each for 8a, 10a and the teacher.
    QCOMPARE(run.out, QStringLiteral("5 Zugangszettel auf 4 Seiten stehen in %1. Drucken Sie sie aus und löschen Sie die "
                                     "Datei danach: Wie die Passwortdatei enthält sie die Passwörter.\n")
                          .arg(pdf));

    // Qt reports the rights of the current user in addition to those of the owner. These extra
    // flags are masked out, so what remains must be reading and writing for the owner and nothing
    // for group or others.
    QCOMPARE(QFileInfo(pdf).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    const QString info = popplerText(QStringLiteral("pdfinfo"), {}, pdf);
    QVERIFY2(info.contains(QStringLiteral("Pages:           4\n")), qPrintable(info));
    // 210 × 297 mm, which Qt's writer rounds to whole points.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size: +59[45]\\S* x 84[12]\\S* pts \\(A4\\)"))),
             qPrintable(info));

    // The classes in their natural order, the teacher last, each on a page of its own.
    struct Page {
        QString title;
        QList<SlipPupil> slips;
    };
    // The indexes point into slipPupils: 2 and 1 put command_slip_ida before command_slip_jan, the
    // reverse of the list, and the classes go from 7 to 8 to 10 by number, where plain text order
    // would put 10a first.
    const QList<Page> pages = {
        {QStringLiteral("Zugangszettel der Klasse 7a"), {slipPupils[2], slipPupils[1]}},
        {QStringLiteral("Zugangszettel der Klasse 8a"), {slipPupils[3]}},
        {QStringLiteral("Zugangszettel der Klasse 10a"), {slipPupils[0]}},
        {QStringLiteral("Zugangszettel der Lehrkräfte"), {slipTeacher}},
    };
    // Read in three parts, the title across the page and each column of slips below it: the slips
    // sit two abreast, which a reader of the whole page would interleave line by line.
    const QMarginsF margins = quimbel::printedPageMargins();
    // Points per millimetre, about 2.83. The margins are in millimetres, while pdftotext takes its
    // regions in pixels, which at its default of 72 dpi are points.
    const double point = 72.0 / 25.4;
    // The middle of the space between the margins and not of the sheet. With equal side margins
    // both agree: 105 mm give 297 points after the cast.
    const int middle = int((margins.left() + (210.0 - margins.left() - margins.right()) / 2.0) * point);
    const int belowTitle = int((margins.top() + 14.0) * point);
    const auto region = [&](const QString& number, int x, int y, int width, int height) {
        // simplified() joins the lines and reduces runs of white space to one blank, so the
        // comparison depends on the words and their order and not on where a line was broken.
        return popplerText(QStringLiteral("pdftotext"),
                           {QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-x"),
                            QString::number(x), QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"),
                            QString::number(width), QStringLiteral("-H"), QString::number(height)},
                           pdf, {QStringLiteral("-")})
            .simplified();
    };
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const QString number = QString::number(index + 1);
        const Page& page = pages.at(index);
        // 595 points are the full width of A4. The region ends where the slips begin, so the title
        // has to be the one text above them.
        QCOMPARE(region(number, 0, 0, 595, belowTitle), page.title);
        // The first slip decides for the whole page, as teachers and pupils do not share one. The
        // flag selects "Ihr" or "dein" and "Klassen" or "Klasse" in the expected text.
        const bool teacher = page.slips.first().login == slipTeacher.login;
        // A slip's lines one after the other, so each password stands beside its own login.
        QString columns[2];
        for (qsizetype slip = 0; slip < page.slips.size(); ++slip) {
            const SlipPupil& pupil = page.slips.at(slip);
            // An even index goes to the left column and an odd one to the right, so the slips run
            // across before they run down. The eight values are put in by one call of arg(), so a
            // "%" in a password is not taken for a place marker.
            columns[slip % 2] += QStringLiteral(" Quimbel 8 – %1 Zugang Name: %2 %3: %4 Anmeldename: %5 Passwort: %6 "
                                                "Schulserver: %7 %8")
                                     .arg(teacher ? QStringLiteral("Ihr") : QStringLiteral("dein"), pupil.displayName,
                                          teacher ? QStringLiteral("Klassen") : QStringLiteral("Klasse"), pupil.className,
                                          pupil.login, slipPasswords_.value(pupil.login), slipServer,
                                          quimbel::schoolserver::slipStartLine(teacher));
        }
        QCOMPARE(region(number, 0, belowTitle, middle, 842 - belowTitle), columns[0].trimmed());
        // On a page with a single slip the right column has to be empty, since columns[1] was not
        // filled. A slip in the wrong column is noticed this way.
        QCOMPARE(region(number, middle, belowTitle, 595 - middle, 842 - belowTitle), columns[1].trimmed());
    }
    QVERIFY(quimbel::schoolserver::slipStartLine(false).startsWith(QStringLiteral("Starte Quimbel 8 ")));
    QVERIFY(quimbel::schoolserver::slipStartLine(false).endsWith(
        QStringLiteral(" und gib dein Passwort ein, wenn es verlangt wird.")));
}

void SchoolAdminTest::accessSlipsRefuseWhatTheyMustNot_data()
{
    QTest::addColumn<QByteArray>("passwords"); // empty: the import's own file
    QTest::addColumn<bool>("pdfExists");
    QTest::addColumn<bool>("withServer");
    QTest::addColumn<QString>("told");

    // The head is a UTF-8 byte order mark, the heading and a line end of CR and LF. The literal is
    // split after the mark because the "A" behind it would otherwise count as a hex digit.
    const QByteArray head = "\xEF\xBB\xBF" "Anmeldename;Passwort\r\n";
    QTest::addRow("PDF exists") << QByteArray() << true << true << QStringLiteral("lässt sich nicht schreiben: Es gibt sie schon");
    QTest::addRow("no server name") << QByteArray() << false << false << QStringLiteral("mit --schulserver an");
    QTest::addRow("a pupils' list") << QByteArray("Klasse;Anmeldename;Anzeigename\n7a;command_slip_ida;Ida\n") << false
                                    << true << QStringLiteral("ist keine Passwortdatei von quimbel8-schulserver");
    // This file has the right heading but not the byte order mark, and that is enough for it not
    // to be accepted as one of the command's own.
    QTest::addRow("without its mark") << QByteArray("Anmeldename;Passwort\r\ncommand_slip_ida;abc\r\n") << false << true
                                      << QStringLiteral("ist keine Passwortdatei");
    // The last line has neither password nor line end, as after an interrupted copy. Such a file
    // is turned down as a whole, instead of printing slips for the part that is there.
    QTest::addRow("cut short") << head + "command_slip_ida;abcdefgh\r\ncommand_slip_jan" << false << true
                               << QStringLiteral("ist keine Passwortdatei");
    QTest::addRow("a password missing") << head + "command_slip_ida;abcdefgh\r\ncommand_slip_jan;\r\n" << false << true
                                        << QStringLiteral("ist beschädigt: Zeile 3");
    QTest::addRow("a login twice") << head + "command_slip_ida;abcdefgh\r\ncommand_slip_ida;hgfedcba\r\n" << false << true
                                   << QStringLiteral("ist beschädigt: Zeile 3");
    QTest::addRow("a third field") << head + "command_slip_ida;abc;def\r\n" << false << true
                                   << QStringLiteral("ist beschädigt: Zeile 2");
    // The byte E4 is "ä" in Latin-1, but followed by "n" it is no valid UTF-8. The row stands for
    // a file saved again in another encoding.
    QTest::addRow("not UTF-8") << head + "command_slip_j\xE4n;abcdefgh\r\n" << false << true
                               << QStringLiteral("ist keine Passwortdatei");
    QTest::addRow("no password") << head << false << true << QStringLiteral("enthält kein Passwort, also auch keinen");
    // Here the form is right and just the login is unknown to the database. The "%1" is filled
    // with the path by the test function, because the folder is not known yet when the rows are
    // made.
    QTest::addRow("another database's") << head + "command_slip_ida;abcdefgh\r\ncommand_slip_niemand;abcdefgh\r\n"
                                        << false << true
                                        << QStringLiteral("1 Zugang aus %1 gibt es in dieser Datenbank nicht: "
                                                          "„command_slip_niemand“. Prüfen Sie, ob --datenbank");
}

// A file that is no password file, or a PDF already there, leaves no PDF of passwords behind.
void SchoolAdminTest::accessSlipsRefuseWhatTheyMustNot()
{
    QFETCH(QByteArray, passwords);
    QFETCH(bool, pdfExists);
    QFETCH(bool, withServer);
    QFETCH(QString, told);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty column stands for the import's real file. The row with the PDF that exists and the
    // one without a server name use it, so that the password file cannot be the reason for the
    // refusal.
    const QString file = passwords.isEmpty() ? slipPasswordFile_ : writeFile(folder, QStringLiteral("p.csv"), passwords);
    const QString pdf = folder.filePath(QStringLiteral("zettel.pdf"));
    if (pdfExists)
        QCOMPARE(writeFile(folder, QStringLiteral("zettel.pdf"), "fremd"), pdf);
    QStringList arguments{QStringLiteral("zugangszettel"), file, pdf};
    if (withServer)
        arguments << QStringLiteral("--schulserver") << slipServer;
    const Run run = runCommand(arguments, slipsDatabase);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The path is filled in just where the text has a place for it, because arg() without a place
    // marker prints a warning. A part of the message is enough, as the rest is covered by the
    // rules for texts.
    QVERIFY2(run.err.contains(told.contains(QLatin1String("%1")) ? told.arg(file) : told), qPrintable(run.err));
    // One line break means one message: the refusal must not bring further errors along.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    // A file that was there before keeps its content, byte for byte. Otherwise no PDF may exist,
    // not even an empty or unfinished one.
    if (pdfExists) {
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("fremd"));
    } else {
        QVERIFY(!QFile::exists(pdf));
    }
}

void SchoolAdminTest::importWithoutPasswordsIsRefused()
{
    const QString school = QStringLiteral("command_trap");
    QVERIFY(server::recreateDatabase(school));
    // The accounts have to be new to the cluster, because the refusal depends on how many would be
    // created.
    QVERIFY(dropRoles({QStringLiteral("command_tina"), QStringLiteral("command_tom"), QStringLiteral("command_thiel")}));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_tina;Tina Thal\n7a;command_tom;Tom Tietz\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"),
                                       "Anmeldename;Anzeigename;Klassen\ncommand_thiel;Frau Thiel;7a\n");
    // Taken after the set-up and before the first import, so the later comparison covers roles as
    // well as rows.
    const QString before = serverState(school, QStringLiteral("command\\_t%"));

    // Accounts without a password no pupil could log in with, until each is set by hand.
    Run run = runCommand({QStringLiteral("importieren"), pupils, teachers}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("Der Import würde 3 Zugänge ohne Passwort anlegen. Geben Sie mit --passwortdatei DATEI "
                                     "eine neue Datei für die Passwörter an, oder mit --ohne-passwort, dass sich die Zugänge "
                                     "über LDAP oder ein Zertifikat anmelden.\nNichts importiert.\n"));
    // The refusal must come before the first change or be followed by a rollback; the roles and
    // the tables are compared, because a role left behind would count as existing in the next
    // import.
    QCOMPARE(serverState(school, QStringLiteral("command\\_t%")), before);

    // The teachers' list is left out on purpose, so that command_thiel stays new for the last step
    // of this test.
    run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), pupils}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 0 Lehrkräfte importiert: 2 Zugänge neu, 0 schon vorhanden.\n"
                                     "Klasse 7a – neu: Tina Thal (command_tina), Tom Tietz (command_tom)\n"
                                     "Die neuen Zugänge haben kein Passwort; sie melden sich über LDAP oder ein Zertifikat "
                                     "an, wie es pg_hba.conf festlegt.\n"));
    // An import that makes no account needs neither.
    run = runCommand({QStringLiteral("importieren"), pupils}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 0 Lehrkräfte importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                     "Keine Klasse und keine Zuordnung hat sich geändert.\n"));
    // One new account among existing ones is refused as well.
    run = runCommand({QStringLiteral("importieren"), pupils, teachers}, school);
    QCOMPARE(run.exitCode, 1);
    // The two pupils exist by now and are not counted, so the text speaks of one account and uses
    // the singular.
    QVERIFY2(run.err.startsWith(QStringLiteral("Der Import würde 1 Zugang ohne Passwort anlegen.")), qPrintable(run.err));
    QCOMPARE(answerAs(server::superuser, school, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'command_thiel'")).value,
             QStringLiteral("0"));
}

void SchoolAdminTest::probeShowsTheImportAndChangesNothing()
{
    const QString school = QStringLiteral("command_probe");
    QVERIFY(server::recreateDatabase(school));
    const QStringList roles{QStringLiteral("command_pia"), QStringLiteral("command_paul"), QStringLiteral("command_pit"),
                            QStringLiteral("command_pola"), QStringLiteral("command_peters"), QStringLiteral("command_pohl")};
    QVERIFY(dropRoles(roles));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lastYear = writeFile(folder, QStringLiteral("schueler-alt.csv"),
                                       "Klasse;Anmeldename;Anzeigename\n7a;command_pia;Pia Pauli\n7a;command_paul;Paul Pesch\n"
                                       "7b;command_pit;Pit Prinz\n");
    const QString lastTeachers = writeFile(folder, QStringLiteral("lehrer-alt.csv"),
                                           "Anmeldename;Anzeigename;Klassen\ncommand_peters;Frau Peters;7a\n");
    // The state of the year before goes in without a password file. The accounts made here
    // therefore have no password and count as existing afterwards.
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), lastYear, lastTeachers}, school).exitCode, 0);

    // New, moved, taken out, and teachers' classes: everything the summary tells.
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n8a;command_pia;Pia Pauli\n7a;command_paul;Paul Pesch\n"
                                     "7a;command_pola;Pola Pahl\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"),
                                       "Anmeldename;Anzeigename;Klassen\ncommand_pohl;Herr Pohl;\"7a, 8a\"\n");
    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QString before = serverState(school, QStringLiteral("command\\_p%"));
    // The position of the password file in this list, index 3, is used below to exchange it for
    // another one.
    const QStringList call{QStringLiteral("importieren"), QStringLiteral("--vollstaendig"), QStringLiteral("--passwortdatei"),
                           passwords, pupils, teachers};
    // The probe and the real import are both compared with this one text, so what the probe
    // announces is what happens. New accounts are command_pola and command_pohl; command_pia and
    // command_paul exist. command_pit and command_peters are not in the lists and count in neither
    // number.
    const QString summary = importYearLine() + QStringLiteral("3 Schülerinnen und Schüler, 1 Lehrkraft importiert: 2 Zugänge neu, 2 schon vorhanden.\n"
                                           "Klasse 7a – neu: Pola Pahl (command_pola)\n"
                                           "Klasse 7a – gewechselt: Pia Pauli (command_pia) nach 8a\n"
                                           "Klasse 7b – herausgenommen: Pit Prinz (command_pit)\n"
                                           "Klasse 8a – gewechselt: Pia Pauli (command_pia) aus 7a\n"
                                           "Lehrkraft Frau Peters (command_peters) – keine Klasse mehr (vorher 7a)\n"
                                           "Lehrkraft Herr Pohl (command_pohl) – Klassen: 7a, 8a (vorher keine)\n");

    const Run probe = runCommand(QStringList{QStringLiteral("--probe")} + call, school);
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.err, QString());
    QCOMPARE(probe.out, summary
                            + QStringLiteral("Die Passwörter der neuen Zugänge kämen in %1; die Datei ist noch nicht angelegt.\n"
                                             "Nur zur Probe: Nichts wurde geändert. Ohne --probe importiert der Befehl genau so.\n")
                                  .arg(passwords));
    // Roles, passwords and rows have to be exactly as before, although the probe could tell in
    // detail what the import would do.
    QCOMPARE(serverState(school, QStringLiteral("command\\_p%")), before);
    // The file must not exist yet. It would also get in the way of the real import below, which
    // refuses a password file that is there already.
    QVERIFY(!QFileInfo::exists(passwords));

    // A file the real import would refuse is refused by the probe too.
    const QString existing = writeFile(folder, QStringLiteral("da.csv"), "schon da\n");
    QStringList refused = call;
    // Just the file name is exchanged; the lists stay correct, so the refusal can come from
    // nothing but the existing file.
    refused[3] = existing;
    const Run refusedProbe = runCommand(QStringList{QStringLiteral("--probe")} + refused, school);
    QCOMPARE(refusedProbe.exitCode, 1);
    QVERIFY2(refusedProbe.err.startsWith(QStringLiteral("Die Passwortdatei %1 lässt sich nicht schreiben").arg(existing)),
             qPrintable(refusedProbe.err));
    QCOMPARE(serverState(school, QStringLiteral("command\\_p%")), before);

    const Run real = runCommand(call, school);
    QCOMPARE(real.exitCode, 0);
    QCOMPARE(real.out, summary
                           + QStringLiteral("Die Passwörter der neuen Zugänge stehen in %1. Verteilen Sie sie und löschen Sie die "
                                            "Datei danach.\n")
                                 .arg(passwords));
    // The counterpart to the comparison after the probe: it shows that serverState() does notice
    // this import, and that its silence there meant something.
    QVERIFY(serverState(school, QStringLiteral("command\\_p%")) != before);
    // Two rows for the two new accounts. Those that existed keep what they had and do not appear
    // in the file.
    QCOMPARE(passwordRows(passwords).size(), 2);
}

void SchoolAdminTest::lockedAccountsAreToldAndStayLocked()
{
    const QString school = QStringLiteral("command_locks");
    QVERIFY(server::recreateDatabase(school));
    QVERIFY(dropRoles({QStringLiteral("command_lea"), QStringLiteral("command_lars"), QStringLiteral("command_lenz")}));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString both = writeFile(folder, QStringLiteral("beide.csv"),
                                   "Klasse;Anmeldename;Anzeigename\n7a;command_lea;Lea Lang\n7a;command_lars;Lars Lenk\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"), "Anmeldename;Anzeigename;Klassen\ncommand_lenz;Frau Lenz;7a\n");
    const QString onlyLars = writeFile(folder, QStringLiteral("lars.csv"), "Klasse;Anmeldename;Anzeigename\n7a;command_lars;Lars Lenk\n");
    const QString moved = writeFile(folder, QStringLiteral("wechsel.csv"),
                                    "Klasse;Anmeldename;Anzeigename\n7a;command_lea;Lea Lang\n7b;command_lars;Lars Lenk\n");
    const QString teacherMoved = writeFile(folder, QStringLiteral("lehrer-neu.csv"),
                                           "Anmeldename;Anzeigename;Klassen\ncommand_lenz;Frau Lenz;7b\n");
    // Both pupils and the teacher get their accounts here, so the later imports create none and
    // need neither a password file nor --ohne-passwort.
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), both, teachers}, school).exitCode, 0);
    // Lea leaves; her account is disabled as the guide shows. She comes back a year later.
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--vollstaendig"), onlyLars}, school).exitCode, 0);
    // NOLOGIN is a property of the role and valid for the whole cluster, so the statement may run
    // in "postgres" while the import works in another database.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("ALTER ROLE command_lea NOLOGIN"),
                                                                QStringLiteral("ALTER ROLE command_lenz NOLOGIN")}));

    // command_lea is new to class 7a but not a new account: the summary says "neu" for the class
    // and "0 Zugänge neu" for the accounts. The remark about the lock tells the administrator why
    // she still cannot log in.
    Run run = runCommand({QStringLiteral("importieren"), moved, teacherMoved}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 1 Lehrkraft importiert: 0 Zugänge neu, 3 schon vorhanden.\n"
                                     "Klasse 7a – neu: Lea Lang (command_lea) (Anmeldung gesperrt)\n"
                                     "Klasse 7a – gewechselt: Lars Lenk (command_lars) nach 7b\n"
                                     "Klasse 7b – gewechselt: Lars Lenk (command_lars) aus 7a\n"
                                     "Lehrkraft Frau Lenz (command_lenz) (Anmeldung gesperrt) – Klassen: 7b (vorher 7a)\n"));
    // The import must not lift a lock by itself, so rolcanlogin is read from the server instead of
    // trusting the summary.
    QCOMPARE(answerAs(server::superuser, school,
                      QStringLiteral("SELECT string_agg(rolname || ' ' || rolcanlogin, ',' ORDER BY rolname) FROM pg_roles "
                                     "WHERE rolname IN ('command_lea', 'command_lars', 'command_lenz')")).value,
             QStringLiteral("command_lars true,command_lea false,command_lenz false"));

    // Enabled again as the guide shows, the account is told as any other.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("ALTER ROLE command_lea LOGIN")}));
    // The full import with one pupil takes command_lea out of her class again and puts
    // command_lars back into 7a. That restores the starting point, and the next import tells the
    // same moves, now without the remark.
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--vollstaendig"), onlyLars}, school).exitCode, 0);
    run = runCommand({QStringLiteral("importieren"), moved}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, importYearLine() + QStringLiteral("2 Schülerinnen und Schüler, 0 Lehrkräfte importiert: 0 Zugänge neu, 2 schon vorhanden.\n"
                                     "Klasse 7a – neu: Lea Lang (command_lea)\n"
                                     "Klasse 7a – gewechselt: Lars Lenk (command_lars) nach 7b\n"
                                     "Klasse 7b – gewechselt: Lars Lenk (command_lars) aus 7a\n"));
}

void SchoolAdminTest::olderSchemaIsToldToBeUpdated()
{
    const QString school = QStringLiteral("command_four");
    QVERIFY(server::recreateDatabase(school));
    // The database stops at a version which the import no longer accepts but from which the set-up
    // can go on.
    QVERIFY(server::migrateToVersion(school, 4));
    QVERIFY(dropRoles({QStringLiteral("command_vera")}));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"), "Klasse;Anmeldename;Anzeigename\n7a;command_vera;Vera Voss\n");
    // The number is asked for and not written down, so the expected texts stay right when a
    // further migration is added.
    const int newest = quimbel::schoolserver::newestSchemaVersion();

    Run run = runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), pupils}, school);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Die Datenbank hat Schema-Version 4, der Import braucht %1. Rufen Sie zuerst "
                                     "„quimbel8-schulserver einrichten“ auf.\n").arg(newest));
    // The same database goes on from version 4 instead of starting at 0, and the import refused
    // before is then accepted unchanged.
    run = runCommand({QStringLiteral("einrichten")}, school);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Schema-Version 4 → %1 eingerichtet.\n").arg(newest));
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--ohne-passwort"), pupils}, school).exitCode, 0);
}

void SchoolAdminTest::passwordsChangeForTheChosenAccounts_data()
{
    // `chosen` is what stands behind the command on the command line, and `changed` the logins
    // expected in the new file, in exactly that order.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("changed");
    const QString ida = QStringLiteral("command_ida");
    const QString ilse = QStringLiteral("command_ilse");
    const QString ivo = QStringLiteral("command_ivo");
    const QString imhof = QStringLiteral("command_imhof");
    QTest::addRow("one pupil") << QStringList{ilse} << QStringList{ilse};
    // The login given twice gets one password and one row. The order is that of the first mention:
    // imhof, ida, imhof becomes imhof, ida.
    QTest::addRow("a pupil and a teacher, one twice") << QStringList{imhof, ida, imhof} << QStringList{imhof, ida};
    // A class means its pupils. command_imhof teaches 7a but is not among the changed accounts.
    QTest::addRow("a class") << QStringList{QStringLiteral("--klasse"), QStringLiteral("7a")} << QStringList{ida, ilse};
    QTest::addRow("everybody") << QStringList{QStringLiteral("--alle")} << QStringList{ida, ilse, imhof, ivo};
    // The spelling with umlauts is the same command.
    QTest::addRow("with umlauts") << QStringList{QStringLiteral("passwörter"), ivo} << QStringList{ivo};
}

void SchoolAdminTest::passwordsChangeForTheChosenAccounts()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, changed);
    // logsInWith() connects to this very database, because the fixture asks for passwords there;
    // with another name the checks of old and new passwords would not work.
    const QString school = QStringLiteral("command_password");
    const QStringList accounts{QStringLiteral("command_ida"), QStringLiteral("command_ilse"), QStringLiteral("command_imhof"),
                               QStringLiteral("command_ivo")};
    // The function runs once for each row, so roles and database are made anew each time.
    // Otherwise the import below would find the accounts and write no passwords.
    QVERIFY(dropRoles(accounts));
    QVERIFY(server::recreateDatabase(school));
    // Every statement logged, as a school's server may be set up: no password may be in it.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("ALTER DATABASE %1 SET log_statement = 'ddl'").arg(school)}));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_ida;Ida Iser\n7a;command_ilse;Ilse Imm\n"
                                     "7b;command_ivo;Ivo Igel\n");
    const QString teachers = writeFile(folder, QStringLiteral("lehrer.csv"), "Anmeldename;Anzeigename;Klassen\ncommand_imhof;Herr Imhof;7a\n");
    const QString first = folder.filePath(QStringLiteral("erste.csv"));
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), first, pupils, teachers}, school).exitCode, 0);
    const QList<QPair<QString, QString>> firstPasswords = passwordRows(first);
    // Three pupils and a teacher. With fewer rows the comparison of the old passwords below would
    // quietly cover fewer accounts.
    QCOMPARE(firstPasswords.size(), 4);

    QStringList arguments = chosen;
    // The row with the umlaut brings the command's name itself, as that spelling is what it tests.
    // The other rows get the plain spelling put in front.
    if (arguments.first() != QStringLiteral("passwörter"))
        arguments.prepend(QStringLiteral("passwoerter"));
    const QString renewed = folder.filePath(QStringLiteral("neu.csv"));
    arguments << QStringLiteral("--passwortdatei") << renewed;
    const Run run = runCommand(arguments, school);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Neue Passwörter für %1 stehen in %2; die alten gelten nicht mehr. Verteilen Sie sie "
                                     "und löschen Sie die Datei danach.\n")
                          .arg(changed.size() == 1 ? QStringLiteral("1 Zugang") : QStringLiteral("%1 Zugänge").arg(changed.size()),
                               renewed));
    // As for the PDF, the flags for the current user are masked out; the file with the passwords
    // may be read and written by its owner alone.
    QCOMPARE(QFileInfo(renewed).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);

    const QList<QPair<QString, QString>> renewedPasswords = passwordRows(renewed);
    QStringList renewedLogins;
    // Each new password is tried on the server. A file that is written correctly but does not fit
    // the stored verifier would leave the pupil without access.
    for (const auto& [login, password] : renewedPasswords) {
        renewedLogins.append(login);
        QCOMPARE(password.size(), 12);
        QVERIFY2(logsInWith(login, password), qPrintable(login));
    }
    // The logins are compared as a list, so a missing, additional or repeated row and a wrong
    // order fail alike.
    QCOMPARE(renewedLogins, changed);
    // The old password of a changed account no longer opens it; the others keep theirs.
    for (const auto& [login, password] : firstPasswords)
        QCOMPARE(logsInWith(login, password), !changed.contains(login));

    QFile log(server::socketFolder() + QStringLiteral("/server.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // This proves that the statement was logged in the first place, and with a verifier as its
    // value. Without it the search for plain passwords that follows might succeed on an empty log.
    QVERIFY(logged.contains("ALTER ROLE " + changed.first().toUtf8() + " PASSWORD 'SCRAM-SHA-256$"));
    for (const auto& [login, password] : renewedPasswords)
        QVERIFY2(!logged.contains(password.toUtf8()), "a password is in the server's log");
}

void SchoolAdminTest::passwordsChangeNothingWhenRefused()
{
    const QString school = QStringLiteral("command_password");
    const QStringList accounts{QStringLiteral("command_ines"), QStringLiteral("command_iris"), QStringLiteral("command_ingo")};
    // Dropping comes before creating, because CREATE ROLE for command_ingo below would fail on a
    // role left by an earlier run.
    QVERIFY(dropRoles(accounts));
    QVERIFY(server::recreateDatabase(school));
    QCOMPARE(runCommand({QStringLiteral("einrichten")}, school).exitCode, 0);
    // A role of the server that is no account of Quimbel 8, as a school's other programs have.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("CREATE ROLE command_ingo LOGIN")}));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pupils = writeFile(folder, QStringLiteral("schueler.csv"),
                                     "Klasse;Anmeldename;Anzeigename\n7a;command_ines;Ines Ihle\n7a;command_iris;Iris Ick\n");
    const QString first = folder.filePath(QStringLiteral("erste.csv"));
    QCOMPARE(runCommand({QStringLiteral("importieren"), QStringLiteral("--passwortdatei"), first, pupils}, school).exitCode, 0);
    // The pattern covers the accounts and the foreign role command_ingo. Since the MD5 of the
    // stored password is part of the state, a single changed password would be noticed.
    const QString before = serverState(school, QStringLiteral("command\\_i%"));
    const QString existing = writeFile(folder, QStringLiteral("da.csv"), "schon da\n");
    const QString renewed = folder.filePath(QStringLiteral("neu.csv"));

    // A refusal is the arguments behind "passwoerter" and the complete error output expected for
    // them.
    struct Refusal {
        QStringList arguments;
        QString err;
    };
    // Both names that are no account are told in one message. command_ines stands in the same call
    // and is a real account, yet its password stays too: the command changes the whole choice or
    // nothing.
    const QString notAccounts = QStringLiteral("„command_ingo“, „postgres“ sind kein Zugang von Quimbel 8 (in keiner der "
                                               "Gruppen quimbel_pupil und quimbel_teacher). Prüfen Sie die Anmeldenamen; "
                                               "neue Zugänge legt „importieren“ an.\nKein Passwort geändert.\n");
    const std::vector<Refusal> refusals{
        {{QStringLiteral("command_ines"), QStringLiteral("command_ingo"), QStringLiteral("postgres"), QStringLiteral("--passwortdatei"), renewed},
         notAccounts},
        {{QStringLiteral("--klasse"), QStringLiteral("9z"), QStringLiteral("--passwortdatei"), renewed},
         QStringLiteral("In der Klasse „9z“ steht auf dem Server niemand. Prüfen Sie den Namen der Klasse.\nKein Passwort geändert.\n")},
        {{QStringLiteral("--alle"), QStringLiteral("--passwortdatei"), existing},
         QStringLiteral("Die Passwortdatei %1 lässt sich nicht schreiben: Es gibt sie schon (oder eine Verknüpfung dieses "
                        "Namens). Wählen Sie einen neuen Namen.\nKein Passwort geändert.\n").arg(existing)},
        // A pupil connects with their own role: only the administrator's superuser may.
        {{QStringLiteral("--benutzer"), QStringLiteral("command_ines"), QStringLiteral("command_iris"), QStringLiteral("--passwortdatei"), renewed},
         QStringLiteral("Neue Passwörter vergibt nur ein Superuser. Rufen Sie den Befehl als Superuser auf, meist mit "
                        "„sudo -u postgres quimbel8-schulserver passwoerter …“.\nKein Passwort geändert.\n")},
        {{QStringLiteral("--benutzer"), QStringLiteral("command_ines"), QStringLiteral("command_ines"), QStringLiteral("--passwortdatei"), renewed},
         QStringLiteral("Neue Passwörter vergibt nur ein Superuser. Rufen Sie den Befehl als Superuser auf, meist mit "
                        "„sudo -u postgres quimbel8-schulserver passwoerter …“.\nKein Passwort geändert.\n")},
    };
    // The cases share one server state, so a change that slipped through in one of them would make
    // the comparison fail there and in those that follow.
    for (const Refusal& refusal : refusals) {
        // The pupil's connection goes to a database without passwords, as an attacker who has their account.
        const Run run = runCommand(QStringList{QStringLiteral("passwoerter")} + refusal.arguments,
                                   refusal.arguments.first() == QStringLiteral("--benutzer") ? database : school);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, refusal.err);
        // The file must not remain after a refusal. It would hold passwords that are not valid,
        // and it would block the name for the next case.
        QVERIFY(!QFileInfo::exists(renewed));
        QCOMPARE(serverState(school, QStringLiteral("command\\_i%")), before);
    }
    // Whose passwords change must be said exactly one way, with a file for them.
    for (const QStringList& wrong : {QStringList{QStringLiteral("passwoerter"), QStringLiteral("command_ines")},
                                     QStringList{QStringLiteral("passwoerter"), QStringLiteral("--passwortdatei"), renewed},
                                     QStringList{QStringLiteral("passwoerter"), QStringLiteral("--alle"), QStringLiteral("command_ines"),
                                                 QStringLiteral("--passwortdatei"), renewed}}) {
        // The three calls lack the file, lack the choice of accounts, or make that choice in two
        // ways. They end with exit code 2 and the usage line, before anything is asked of the
        // server's accounts.
        const Run run = runCommand(wrong, school);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("Aufruf: quimbel8-schulserver [Optionen] einrichten | importieren SCHÜLER.csv "
                                         "[LEHRKRÄFTE.csv] | passwoerter --passwortdatei DATEI (ANMELDENAME … | --klasse "
                                         "KLASSE | --alle) | zugangszettel --schulserver NAME PASSWORTDATEI PDF | "
                                         "aufraeumen --vor JJJJ-MM-TT | auskunft ANMELDENAME DATEI | loeschen "
                                         "ANMELDENAME; mehr mit --help.\n"));
    }
    // The wrong calls are checked for changes together, after the last of them.
    QCOMPARE(serverState(school, QStringLiteral("command\\_i%")), before);
}

void SchoolAdminTest::commandsAnswerToTheirUmlautSpelling()
{
    QProcess process;
    // The commands are taken from the help instead of a list kept here, so a new command with a
    // spelled-out umlaut is tested as soon as the help names it.
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype start = help.indexOf(QStringLiteral("Befehle:\n"));
    QVERIFY(start >= 0);
    // Each command's line in the help starts with two spaces and its name.
    QStringList commands;
    // With the multiline option "^" matches at the start of each line. Two blanks and a lower-case
    // word are the form of a command's line; lines indented further do not match.
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z]+)\\b"), QRegularExpression::MultilineOption);
    // The search ends at the first blank line after "Befehle:", so that the sections behind it
    // cannot contribute words that are no commands.
    for (auto match = commandLine.globalMatch(help.mid(start, help.indexOf(QStringLiteral("\n\n"), start) - start));
         match.hasNext();)
        commands.append(match.next().captured(1));
    // If the layout of the help changed, the list might be empty and the loop below would test
    // nothing while passing. One known command guards against that.
    QVERIFY2(commands.contains(QStringLiteral("passwoerter")), qPrintable(commands.join(QLatin1Char(' '))));

    // The umlaut spelling has to be accepted for real commands without turning into a loose
    // comparison: "pässwörter" remains unknown.
    const Run unknown = runCommand({QStringLiteral("pässwörter")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY2(unknown.err.startsWith(QStringLiteral("Den Befehl „pässwörter“ gibt es nicht.")), qPrintable(unknown.err));
    for (const QString& command : std::as_const(commands)) {
        // The name is changed as the administrator would type it, for example "passwoerter" to
        // "passwörter" or "loeschen" to "löschen". A command without such a pair of letters comes
        // out unchanged and is passed over.
        QString umlauts = command;
        umlauts.replace(QStringLiteral("ae"), QStringLiteral("ä"))
            .replace(QStringLiteral("oe"), QStringLiteral("ö"))
            .replace(QStringLiteral("ue"), QStringLiteral("ü"));
        if (umlauts == command)
            continue;
        // Called the same wrong way, both spellings answer alike, and neither as an unknown word.
        const Run ascii = runCommand({command, QStringLiteral("--probe"), QStringLiteral("a"), QStringLiteral("b"),
                                      QStringLiteral("c"), QStringLiteral("d")});
        const Run spelled = runCommand({umlauts, QStringLiteral("--probe"), QStringLiteral("a"), QStringLiteral("b"),
                                        QStringLiteral("c"), QStringLiteral("d")});
        // Two equal answers would also come about if neither spelling were known, so the plain one
        // is first checked for not being refused as an unknown command.
        QVERIFY2(!ascii.err.startsWith(QStringLiteral("Den Befehl")), qPrintable(ascii.err));
        // Exit code and both outputs have to agree, which means that the message does not give
        // away which spelling was typed.
        QCOMPARE(spelled.exitCode, ascii.exitCode);
        QCOMPARE(spelled.err, ascii.err);
        QCOMPARE(spelled.out, ascii.out);
    }
}

// The test needs no GUI application of its own, since the PDF is made by the command in its own
// process and read by the poppler tools.
QTEST_GUILESS_MAIN(SchoolAdminTest)
#include "tst_schooladmin.moc"
