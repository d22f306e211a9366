// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "admintextrules.h"
#include "classimport.h"
#include "classlist.h"
#include "dataprotection.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

namespace {

// runCommand(), superuserAnswer() and serverState() use this name unless a test passes another.
// init() drops and rebuilds the database before each test function and data row, so a test may
// delete or alter anything in it.
const QString database = QStringLiteral("dataprotection_test");

// Anna and Ben in 7a, taught by Frau Adler; Cem and Emil in 7b. Roles are the cluster's, so the
// names are this program's own.
const QByteArray pupilsList = "Klasse;Anmeldename;Anzeigename\n"
                              "7a;dp_anna;Anna Arndt\n"
                              "7a;dp_ben;Ben Böhm\n"
                              "7b;dp_cem;Cem Çelik\n"
                              "7b;dp_emil;Emil Ernst\n";
// Only 7a has a teacher. The information about Ben must therefore name Frau Adler, while 7b shows
// that a class without a teacher imports as well.
const QByteArray teachersList = "Anmeldename;Anzeigename;Klassen\n"
                                "dp_adler;Frau Adler;7a\n";

// Faults found in the command's texts gather here because QVERIFY returns without a value and so
// cannot stand in a helper that returns a Run. cleanup() turns what has gathered into a failure of
// the test that caused it.
QStringList textFaults;

// An exit code of -1 means the command did not start, ran out of time or crashed. The tests expect
// 0 (done), 1 (refused or failed) or 2 (called wrongly), so -1 can never pass for a result.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The administrator's command as installed, as the fixture's superuser, with `input` on its stdin.
Run runCommand(const QStringList& arguments, const QByteArray& input = {}, const QString& on = database)
{
    // Its destructor kills a process that is still running, so the early return after a timeout
    // leaves no command behind that could hold the database.
    QProcess process;
    // The connection options come first, then the command's own arguments. The socket folder takes
    // the place of a host name, so the connection stays on the test server.
    process.start(QStringLiteral(QUIMBEL_SCHOOLADMIN),
                  QStringList{QStringLiteral("--rechner"), server::socketFolder(), QStringLiteral("--benutzer"),
                              server::superuser, QStringLiteral("--datenbank"), on}
                      + arguments);
    // Closing the channel gives the command an end of input once `input` is written. Without it, a
    // deletion that waits for an answer would hang until the timeout; with an empty `input` it
    // reads the end at once, which deletionAsksFirst() uses as one of its answers.
    process.write(input);
    process.closeWriteChannel();
    Run run;
    // After 60 seconds, or if the program cannot be started, the Run goes back as it was made: -1
    // and two empty texts.
    if (!process.waitForFinished(60000))
        return run;
    // After a crash QProcess's exit code means nothing, so it is replaced by -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    // Both streams are checked line by line as one text. The deletion's question ends without a
    // line break, so when the answer is no, its last line is checked together with the first line
    // of the error text.
    for (const QString& line : (run.out + run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const QString fault = server::adminTextFault(line, false); !fault.isEmpty())
            textFaults << QStringLiteral("%1: %2").arg(fault, line);
    }
    // With exit code 1 the error text is checked a second time as a whole, with the flag set to
    // true. The usage text that comes with exit code 2 gets the check by lines alone.
    if (run.exitCode == 1) {
        if (const QString fault = server::adminTextFault(run.err, true); !fault.isEmpty())
            textFaults << QStringLiteral("%1: %2").arg(fault, run.err);
    }
    return run;
}

// The first column of every row `statement` gives as the superuser, joined by commas.
QString superuserAnswer(const QString& statement, const QString& on = database)
{
    // The values are collected outside the inner block, because the connection has to be gone
    // before it can be removed and the answer is still needed after that.
    QStringList values;
    {
        // The block ends the life of the connection and the query before removeDatabase(), which
        // Qt requires: removing a connection still in use leaves the query without a valid one.
        // The name "look" is free again for the next call.
        QSqlDatabase connection = server::openConnection(QStringLiteral("look"), server::superuser, on);
        QSqlQuery query(connection);
        // A failed statement becomes part of the answer, so a comparison with an expected value
        // fails and shows the server's reason. next() then gives false at once and the loop adds
        // nothing.
        if (!query.exec(statement))
            values << QStringLiteral("failed: ") + query.lastError().text();
        // A NULL reads as an empty string here, so it cannot be told from an empty text.
        while (query.next())
            values << query.value(0).toString();
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return values.join(QLatin1Char(','));
}

// Everything the server keeps about its pupils, roles included, leaving out `without`'s: for
// "nothing changed", and "nothing changed for anybody else".
QString serverState(const QString& on = database, const QString& without = QStringLiteral("-"))
{
    // The rows of four tables and the dp_ roles become one text that two calls can compare. The
    // ORDER BY inside each string_agg makes equal rows give equal text. concat_ws leaves out a
    // table without rows instead of turning the whole answer to NULL, and coalesce keeps a row
    // whose class is NULL, which string_agg would otherwise drop. Cem's counts, for example, start
    // with "dp_cem/7b/2/". The default "-" is no pupil's login, so nobody is left out.
    return superuserAnswer(
        QStringLiteral("SELECT concat_ws(' | ', "
                       "(SELECT string_agg(pupil || '/' || coalesce(made_in_class, '-') || '/' || saved_at::text, ' ' ORDER BY pupil, saved_at) "
                       " FROM quimbel.entries WHERE pupil <> '%1'), "
                       "(SELECT string_agg(pupil || '/' || made_in_class || '/' || entry_count || '/' || last_saved::text, ' ' ORDER BY pupil, made_in_class) "
                       " FROM quimbel.entry_counts WHERE pupil <> '%1'), "
                       "(SELECT string_agg(pupil || '/' || day || '/' || entries, ' ' ORDER BY pupil, day) FROM quimbel.daily_entries WHERE pupil <> '%1'), "
                       "(SELECT string_agg(login || '/' || coalesce(class_name, '-') || '/' || display_name, ' ' ORDER BY login) "
                       " FROM quimbel.pupils WHERE login <> '%1'), "
                       "(SELECT string_agg(rolname, ' ' ORDER BY rolname) FROM pg_catalog.pg_roles WHERE rolname LIKE 'dp\\_%' AND rolname <> '%1'))")
            .arg(without),
        on);
}

// An entry as an administrator's restore makes it: its pupil, its moment and its class named.
QString entryInsert(const QString& pupil, const QString& savedAt, const QString& madeInClass = QStringLiteral("NULL"),
                    const QString& counts = QStringLiteral("1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'"))
{
    // `madeInClass` and `counts` go in as SQL, not as text: a class needs its own quotes ('7b'),
    // NULL must have none. With NULL the server enters the class the pupil is in at that moment,
    // as the tests see with Anna's entries in 7a. The default counts are 1 to 4 right and none
    // wrong, so 10 points and 100 percent. The id is random, so a test that needs it must ask the
    // server.
    return QStringLiteral("INSERT INTO quimbel.entries (pupil, id, saved_at, made_in_class, right_1, right_2, right_3, right_4, "
                          "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) "
                          "VALUES ('%1', gen_random_uuid(), '%2', %3, %4)")
        .arg(pupil, savedAt, madeInClass, counts);
}

// Builds a school from an empty database: schema first, then the class list, which also brings the
// roles. It gives false as soon as one step fails, so callers wrap it in QVERIFY.
bool makeSchool(const QString& name, const QByteArray& pupils = pupilsList, const QByteArray& teachers = teachersList)
{
    if (!server::recreateDatabase(name))
        return false;
    bool done = false;
    {
        // As in superuserAnswer(), the block lets go of the connection before its name is removed.
        QSqlDatabase admin = server::openConnection(QStringLiteral("import"), server::superuser, name);
        const ClassList list = readClassList(QStringLiteral("schueler.csv"), pupils, QStringLiteral("lehrer.csv"), teachers);
        // The order matters: the import writes into tables the migration creates. && stops after a
        // failed migration, so the import never runs on a database without a schema.
        done = migrateSchema(admin).status == MigrationStatus::Done && importClassList(admin, list).status == ImportStatus::Done;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("import"));
    return done;
}

// Around the start of 1 August 2025 in German summer time (UTC+2): the last moment of July, the
// first of August, and half an hour into August, which is still July in UTC.
const QStringList schoolEntries{
    entryInsert(QStringLiteral("dp_anna"), QStringLiteral("2025-03-10 09:15:00+01")),
    entryInsert(QStringLiteral("dp_anna"), QStringLiteral("2025-07-31 23:59:59+02")),
    entryInsert(QStringLiteral("dp_anna"), QStringLiteral("2025-08-01 00:00:00+02")),
    entryInsert(QStringLiteral("dp_anna"), QStringLiteral("2025-08-01 00:30:00+02")),
    entryInsert(QStringLiteral("dp_ben"), QStringLiteral("2025-05-05 08:00:00+02")),
    entryInsert(QStringLiteral("dp_cem"), QStringLiteral("2025-06-01 12:00:00+02")),
    entryInsert(QStringLiteral("dp_cem"), QStringLiteral("2025-06-02 12:00:00+02")),
    // Emil moved to 7a in the spring and had one entry from 7b before.
    entryInsert(QStringLiteral("dp_emil"), QStringLiteral("2025-02-01 10:00:00+01"), QStringLiteral("'7b'")),
    entryInsert(QStringLiteral("dp_emil"), QStringLiteral("2025-04-01 10:00:00+02"), QStringLiteral("'7a'")),
    // Made while Emil was in no class.
    QStringLiteral("UPDATE quimbel.pupils SET class_name = NULL WHERE login = 'dp_emil'"),
    entryInsert(QStringLiteral("dp_emil"), QStringLiteral("2025-07-01 10:00:00+02")),
    QStringLiteral("UPDATE quimbel.pupils SET class_name = '7b' WHERE login = 'dp_emil'"),
    // The daily limit's counts, days in UTC.
    QStringLiteral("INSERT INTO quimbel.daily_entries VALUES ('dp_anna', '2025-07-31', 1), ('dp_anna', '2025-08-01', 2), "
                   "('dp_cem', '2025-06-02', 2)"),
};

// A CSV as csvwriter.h writes it, read back: lines at CRLF, fields at semicolons, quotes undone.
QList<QStringList> parseCsv(const QByteArray& bytes)
{
    // Lines are split before quotes are looked at, so this reads files whose fields hold no CRLF
    // of their own. A quote left open does not carry over to the next line either.
    QList<QStringList> rows;
    // The first three bytes are the UTF-8 byte order mark, which would otherwise stick to the
    // first field. They are dropped unseen, so the test checks for them itself.
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The CRLF at the end of the file leaves one last empty line, which becomes a row with one
    // empty field, just like the empty lines between sections.
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype index = 0; index < line.size(); ++index) {
            const QChar c = line.at(index);
            // Inside quotes, a doubled quote stands for one quote and both characters are
            // consumed. The field "a""b;c" with its outer quotes reads as a"b;c, and the semicolon
            // stays in it.
            if (quoted && c == QLatin1Char('"') && index + 1 < line.size() && line.at(index + 1) == QLatin1Char('"')) {
                field += c;
                ++index;
            } else if (c == QLatin1Char('"')) {
                // A single quote character opens or closes the quoted part and is not itself part
                // of the field.
                quoted = !quoted;
            } else if (c == QLatin1Char(';') && !quoted) {
                fields << field;
                field.clear();
            } else {
                field += c;
            }
        }
        // No semicolon follows the last field, so it is added after the loop. An empty line
        // therefore gives a list with one empty string, never an empty list; section() relies on
        // this to find a section's end.
        fields << field;
        rows << fields;
    }
    return rows;
}

// The rows of the section that `title` opens, its heading first, up to the next empty line.
QList<QStringList> section(const QList<QStringList>& rows, const QString& title)
{
    // A title that does not occur gives an empty list, so the comparison in the test fails. If it
    // occurs twice, the rows of both sections are returned together, and that fails as well.
    QList<QStringList> found;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // The whole row must be the title alone. A heading cell with the same word, such as
        // "Einträge" among the columns of the counts, does not open a section.
        if (rows.at(index) != QStringList{title})
            continue;
        for (qsizetype row = index + 1; row < rows.size() && rows.at(row) != QStringList{QString()}; ++row)
            found << rows.at(row);
    }
    return found;
}

} // namespace

// Qt Test runs the private slots one after another, with init() and cleanup() around each test
// function and each of its data rows; a slot ending in _data fills the rows for the slot of the
// same name. Most tests run the installed command as its own process and compare exit code, both
// outputs and the database before and after. The last one calls the functions behind the commands
// directly, because there the login of the connection is what matters.
class DataProtectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanUpTellsEachClassAndProbeChangesNothing();
    void cleanUpRefusesDaysItCannotMean_data();
    void cleanUpRefusesDaysItCannotMean();
    void wrongCallsAreRefused_data();
    void wrongCallsAreRefused();
    void failureMidwayLeavesEverything_data();
    void failureMidwayLeavesEverything();
    void informationHoldsEverythingTheServerKeeps();
    void informationIsRefusedForUnknownLoginsAndExistingFiles();
    void deletionAsksFirst();
    void deletionKeepsARoleTheClusterStillNeeds();
    void pupilsAndTeachersCannotRunTheCommands_data();
    void pupilsAndTeachersCannotRunTheCommands();
};

// Leaves the same school before each test, whatever the last one did or where it stopped. The
// order is fixed: databases, roles, import, entries.
void DataProtectionTest::init()
{
    // The statements run from the postgres database because a database cannot be dropped over a
    // connection to itself. FORCE ends sessions that are still open. The databases go before the
    // roles, since PostgreSQL refuses to drop a role that still owns something or holds rights in
    // one of them.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database),
                                    QStringLiteral("DROP DATABASE IF EXISTS dataprotection_other WITH (FORCE)"),
                                    QStringLiteral("DROP DATABASE IF EXISTS dataprotection_second WITH (FORCE)")}));
    // Roles belong to the cluster and outlive the database. A role left by the last test would
    // otherwise still be there when the import runs.
    for (const char* login : {"dp_anna", "dp_ben", "dp_cem", "dp_emil", "dp_adler"})
        QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("DROP ROLE IF EXISTS %1").arg(QLatin1String(login))}));
    QVERIFY(makeSchool(database));
    // The list must run in its order: Emil's class is set to NULL before his July entry, so that
    // it gets no class, and back to 7b afterwards. Together it makes ten entries: four of Anna's,
    // one of Ben's, two of Cem's and three of Emil's.
    QVERIFY(server::runAsSuperuser(database, schoolEntries));
}

// Runs after each test function and data row, also when the test has failed.
void DataProtectionTest::cleanup()
{
    // The list is emptied before QVERIFY2 can return, so a fault counts against one test and not
    // against those that follow.
    const QStringList faults = std::exchange(textFaults, {});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The same day is named three times: as a trial, for real, and once more when nothing is left. The
// trial must announce the same numbers that the real run then deletes.
void DataProtectionTest::cleanUpTellsEachClassAndProbeChangesNothing()
{
    const QString before = serverState();
    Run run = runCommand({QStringLiteral("aufraeumen"), QStringLiteral("--vor"), QStringLiteral("2025-08-01"),
                          QStringLiteral("--probe")});
    // The error text is compared before the exit code here, so that a failing run shows its
    // message and not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Entries count for the class they were made in, not for the pupil's class today. For 7a that
    // is two of Anna's, one of Ben's and Emil's from April, so 4; for 7b two of Cem's and Emil's
    // from February, so 3; Emil's from July has no class. Of the ten entries 8 go, and Anna's two
    // from August stay.
    QCOMPARE(run.out, QStringLiteral("7a: 4 Einträge würden gelöscht\n"
                                     "7b: 3 Einträge würden gelöscht\n"
                                     "ohne Klasse: 1 Eintrag würde gelöscht\n"
                                     "Probe: Insgesamt 8 Einträge vor dem 01.08.2025 würden gelöscht; gelöscht ist nichts. "
                                     "Rufen Sie den Befehl ohne --probe auf, um zu löschen.\n"));
    QCOMPARE(serverState(), before);

    // The umlaut spelling is the same command.
    run = runCommand({QStringLiteral("aufräumen"), QStringLiteral("--vor"), QStringLiteral("2025-08-01")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The same numbers as in the trial, now in the past tense. The closing sentence names the
    // counts too, which the queries below check.
    QCOMPARE(run.out, QStringLiteral("7a: 4 Einträge gelöscht\n"
                                     "7b: 3 Einträge gelöscht\n"
                                     "ohne Klasse: 1 Eintrag gelöscht\n"
                                     "Insgesamt 8 Einträge vor dem 01.08.2025 gelöscht, mit ihren Zählungen.\n"));
    // What began on 1 August in German time stays, half an hour into it too, though still July in UTC.
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT pupil || ' ' || to_char(saved_at AT TIME ZONE 'Europe/Berlin', "
                                            "'YYYY-MM-DD HH24:MI') FROM quimbel.entries ORDER BY saved_at")),
             QStringLiteral("dp_anna 2025-08-01 00:00,dp_anna 2025-08-01 00:30"));
    // The counts follow: Anna's two from August, nobody else's; the daily counts of the days before are gone.
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT pupil || ' ' || made_in_class || ' ' || entry_count || ' ' || "
                                            "to_char(last_saved AT TIME ZONE 'Europe/Berlin', 'YYYY-MM-DD HH24:MI') "
                                            "FROM quimbel.entry_counts ORDER BY 1")),
             QStringLiteral("dp_anna 7a 2 2025-08-01 00:30"));
    // Days in this table are UTC days and are compared as days: Anna's row for 31 July and Cem's
    // for 2 June go, the row for 1 August stays.
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT pupil || ' ' || day FROM quimbel.daily_entries ORDER BY 1")),
             QStringLiteral("dp_anna 2025-08-01"));

    // Anna's two August entries are still there, but none lies before the day. Finding nothing is
    // no error: the exit code stays 0.
    run = runCommand({QStringLiteral("aufraeumen"), QStringLiteral("--vor"), QStringLiteral("2025-08-01")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Keine Einträge vor dem 01.08.2025: Es gibt nichts zu löschen.\n"));
}

void DataProtectionTest::cleanUpRefusesDaysItCannotMean_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("refusal");
    // The sentence is the same for each malformed day; %1 takes the argument as it was typed, in
    // German quotation marks.
    const QString form = QStringLiteral("%1 ist kein Tag der Form JJJJ-MM-TT. Geben Sie den Tag so an, für den 1. August "
                                        "2025 etwa „--vor 2025-08-01“.\n");
    QTest::addRow("German order") << QStringLiteral("1.8.2025") << form.arg(QStringLiteral("„1.8.2025“"));
    QTest::addRow("without leading zeros") << QStringLiteral("2025-8-1") << form.arg(QStringLiteral("„2025-8-1“"));
    // The form is right but the calendar has no such day, so matching digits and hyphens would not
    // be enough to refuse it.
    QTest::addRow("no such day") << QStringLiteral("2025-02-30") << form.arg(QStringLiteral("„2025-02-30“"));
    QTest::addRow("a word") << QStringLiteral("gestern") << form.arg(QStringLiteral("„gestern“"));
    // The day at the front is valid; the rest after it must still make the argument invalid.
    QTest::addRow("with a time") << QStringLiteral("2025-08-01T00:00") << form.arg(QStringLiteral("„2025-08-01T00:00“"));
    // The school's day is asked for, not written down, so that "tomorrow" lies in the future
    // whenever the test runs.
    const QDate today = schoolToday();
    // The argument goes in as an ISO date, while the refusal names both days in the German form.
    QTest::addRow("tomorrow") << today.addDays(1).toString(Qt::ISODate)
                              << QStringLiteral("Der %1 liegt nach dem heutigen %2: Es würden auch Einträge gelöscht, die "
                                                "noch nicht entstanden sind. Geben Sie einen Tag bis heute an.\n")
                                     .arg(today.addDays(1).toString(QStringLiteral("dd.MM.yyyy")),
                                          today.toString(QStringLiteral("dd.MM.yyyy")));
}

void DataProtectionTest::cleanUpRefusesDaysItCannotMean()
{
    QFETCH(QString, day);
    QFETCH(QString, refusal);
    const QString before = serverState();
    const Run run = runCommand({QStringLiteral("aufraeumen"), QStringLiteral("--vor"), day});
    // Exit code 1 and not 2: the call has the right shape, but its value is refused. The reason
    // stands on stderr alone, and stdout stays empty.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, refusal);
    QCOMPARE(serverState(), before);
    // Today itself is a day the school may name: everything before it goes.
    QVERIFY(readCleanUpDay(schoolToday().toString(Qt::ISODate), schoolToday()).day.has_value());
}

// Each row is a call whose shape is wrong: an argument missing, one too many, or an option that
// belongs to another command. The logins and the day in them are valid, so nothing but the shape
// can be the reason for the refusal.
void DataProtectionTest::wrongCallsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("clean-up without a day") << QStringList{QStringLiteral("aufraeumen")};
    QTest::addRow("clean-up with a login") << QStringList{QStringLiteral("aufraeumen"), QStringLiteral("--vor"),
                                                          QStringLiteral("2025-08-01"), QStringLiteral("dp_anna")};
    QTest::addRow("information without a file") << QStringList{QStringLiteral("auskunft"), QStringLiteral("dp_anna")};
    // Login and file are both there, as this command needs them; --vor alone makes the call wrong.
    QTest::addRow("information with a day")
        << QStringList{QStringLiteral("auskunft"), QStringLiteral("--vor"), QStringLiteral("2025-08-01"),
                       QStringLiteral("dp_anna"), QStringLiteral("a.csv")};
    // No login, in the umlaut spelling; the next row uses the other spelling, so both reach the
    // same check.
    QTest::addRow("deletion without a login") << QStringList{QStringLiteral("löschen")};
    QTest::addRow("deletion of two logins") << QStringList{QStringLiteral("loeschen"), QStringLiteral("dp_anna"),
                                                           QStringLiteral("dp_ben")};
}

void DataProtectionTest::wrongCallsAreRefused()
{
    QFETCH(QStringList, arguments);
    const QString before = serverState();
    const Run run = runCommand(arguments);
    // A wrong call has an exit code of its own, which a script can tell from a refusal (1).
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // Just the beginning of the usage text is compared, so its list of commands can grow without
    // touching this test.
    QVERIFY(run.err.startsWith(QStringLiteral("Aufruf: quimbel8-schulserver")));
    QCOMPARE(serverState(), before);
}

void DataProtectionTest::failureMidwayLeavesEverything_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("arguments");
    // Each command's last table refuses, after the entries are already deleted in the transaction.
    QTest::addRow("clean-up") << QStringLiteral("daily_entries")
                              << QStringList{QStringLiteral("aufraeumen"), QStringLiteral("--vor"), QStringLiteral("2025-08-01")};
    // --ja answers the question beforehand. Without it the run would end at the empty input and
    // never come to the deletion that has to fail.
    QTest::addRow("deletion") << QStringLiteral("pupils")
                              << QStringList{QStringLiteral("loeschen"), QStringLiteral("--ja"), QStringLiteral("dp_cem")};
}

void DataProtectionTest::failureMidwayLeavesEverything()
{
    QFETCH(QString, table);
    QFETCH(QStringList, arguments);
    // The trigger raises an error before a DELETE on the table, and being one per statement it
    // does so even if no row matches. It binds the superuser as well. The error ends the whole
    // transaction, so entries deleted earlier in it must come back. Function and trigger disappear
    // with the database in the next init().
    QVERIFY(server::runAsSuperuser(
        database, {QStringLiteral("CREATE FUNCTION public.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$BEGIN RAISE EXCEPTION 'Die Platte ist voll'; END$$"),
                   QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON quimbel.%1 FOR EACH STATEMENT "
                                  "EXECUTE FUNCTION public.refuse()").arg(table)}));
    // Taken after the trigger is in place, so that just the command lies between the two states.
    const QString before = serverState();
    const Run run = runCommand(arguments);
    // A failure on the server counts as 1, like a refusal, and not as a wrong call.
    QCOMPARE(run.exitCode, 1);
    // The server's reason in its own words, then the next step.
    QVERIFY2(run.err.startsWith(QStringLiteral("Der Server hat „%1“ abgelehnt: ").arg(arguments.at(0))), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Die Platte ist voll")), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(QStringLiteral(" Beheben Sie, was der Server meldet, und rufen Sie „%1“ dann noch einmal auf.\n")
                                  .arg(arguments.at(0))),
             qPrintable(run.err));
    // If the command deleted in several transactions, the entries would be missing here although
    // the last table refused.
    QCOMPARE(serverState(), before);
    // Makes sure the two equal states were real ones: Cem's two entries from 7b are in the text,
    // which an empty answer or a failed query would not contain.
    QVERIFY(serverState().contains(QStringLiteral("dp_cem/7b/2")));
}

void DataProtectionTest::informationHoldsEverythingTheServerKeeps()
{
    // A name a spreadsheet would run as a formula, and entries with every column of their own.
    QVERIFY(server::runAsSuperuser(
        database, {QStringLiteral("UPDATE quimbel.pupils SET display_name = '=HYPERLINK(\"x\";\"Ben\")' WHERE login = 'dp_ben'"),
                   entryInsert(QStringLiteral("dp_ben"), QStringLiteral("2026-12-16 05:10:00+01"), QStringLiteral("'7a'"),
                               QStringLiteral("3, 0, 0, 0, 1, 0, 0, 0, 3, 75, 'gut-'")),
                   entryInsert(QStringLiteral("dp_ben"), QStringLiteral("2026-12-17 14:00:00+01"), QStringLiteral("'7a'"),
                               QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'ungenügend'")),
                   QStringLiteral("INSERT INTO quimbel.daily_entries VALUES ('dp_ben', '2026-12-16', 5)")}));
    // The folder and the file with the pupil's data are removed when the test ends, also when it
    // ends early.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("auskunft-ben.csv"));
    const QString before = serverState();
    const Run run = runCommand({QStringLiteral("auskunft"), QStringLiteral("dp_ben"), path});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Three entries: Ben's from May out of schoolEntries and the two inserted above. The message
    // shows the name as stored, without the apostrophe the file puts before it.
    QCOMPARE(run.out, QStringLiteral("Die Auskunft über =HYPERLINK(\"x\";\"Ben\") (dp_ben) steht in %1: der Zugang und "
                                     "3 Einträge. Geben Sie die Datei nur der Person, die gefragt hat, und löschen Sie sie "
                                     "danach.\n").arg(path));
    textFaults.clear(); // the name's own quotes are the pupil's, not the command's
    QCOMPARE(serverState(), before);

    // Qt reports the rights of the file's owner and of the user running the test separately. The
    // user's bits are masked out, and what is left must be exactly reading and writing for the
    // owner: a right for the group or for others would fail the comparison.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The byte order mark tells spreadsheets that the file is UTF-8; without it some would garble
    // the umlauts.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Once the CRLFs are removed no line feed may be left, so no line ends in a bare one.
    QVERIFY(!bytes.contains("\n\n") && !QString::fromUtf8(bytes).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));
    const QList<QStringList> rows = parseCsv(bytes);
    // value() gives an empty list when the row does not exist, so a file that is too short fails
    // the comparison and does not stop the program.
    QCOMPARE(rows.value(0), (QStringList{QStringLiteral("Auskunft des Schulservers von Quimbel 8 über"), QStringLiteral("dp_ben")}));
    QCOMPARE(rows.value(1), (QStringList{QStringLiteral("Datenbank"), database}));

    // The apostrophe before the equals sign makes a spreadsheet take the name as text and not run
    // it as a formula. The quotes and the semicolon in the name also show that the field was
    // quoted properly, because otherwise it would fall into two.
    QCOMPARE(section(rows, QStringLiteral("Zugang")),
             (QList<QStringList>{{QStringLiteral("Anmeldename"), QStringLiteral("Anzeigename"), QStringLiteral("Klasse jetzt"),
                                  QStringLiteral("Zugang vorhanden"), QStringLiteral("Zugang gesperrt")},
                                 {QStringLiteral("dp_ben"), QStringLiteral("'=HYPERLINK(\"x\";\"Ben\")"), QStringLiteral("7a"),
                                  QStringLiteral("ja"), QStringLiteral("nein")}}));

    const QList<QStringList> entries = section(rows, QStringLiteral("Einträge"));
    // One heading and three entries. The size is checked first because at(0) needs a row to be
    // there.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0), (QStringList{QStringLiteral("Kennung"), QStringLiteral("Gespeichert am"), QStringLiteral("Angekommen am"),
                                         QStringLiteral("Klasse"), QStringLiteral("Schuljahr"), QStringLiteral("Graph zeichnen richtig"),
                                         QStringLiteral("Graph zeichnen falsch"), QStringLiteral("Funktionsgleichung richtig"),
                                         QStringLiteral("Funktionsgleichung falsch"), QStringLiteral("Steigung richtig"),
                                         QStringLiteral("Steigung falsch"), QStringLiteral("y-Achsenabschnitt richtig"),
                                         QStringLiteral("y-Achsenabschnitt falsch"), QStringLiteral("Gesamtpunktzahl"),
                                         QStringLiteral("Prozent"), QStringLiteral("Note")}));
    // The ids are random and have to be asked for. Sorted by saved_at, they stand in the same
    // order as the expected rows below.
    const QStringList ids = superuserAnswer(QStringLiteral("SELECT id FROM quimbel.entries WHERE pupil = 'dp_ben' ORDER BY saved_at"))
                                .split(QLatin1Char(','));
    // Arrival moments as the server's clock set them, in German time as the CSV writes moments.
    const QStringList arrivals = superuserAnswer(QStringLiteral("SELECT to_char(received_at AT TIME ZONE 'Europe/Berlin', "
                                                                "'YYYY-MM-DD HH24:MI:SS') FROM quimbel.entries "
                                                                "WHERE pupil = 'dp_ben' ORDER BY saved_at"))
                                     .split(QLatin1Char(','));
    // Entries restored or inserted without a school year are the server's current one.
    const QString year = server::schoolYearAhead();
    // The table keeps the four right counts first and then the four wrong ones, while the file
    // pairs them by exercise. The insert "3, 0, 0, 0, 1, 0, 0, 0" therefore reads 3, 1, 0, 0, 0,
    // 0, 0, 0 here. Percentages have two decimals and a comma, so 75 becomes 75,00. Moments are in
    // German time, and the entry without any answers is listed too.
    const QList<QStringList> expected{
        {ids.value(0), QStringLiteral("2025-05-05 08:00:00"), arrivals.value(0), QStringLiteral("7a"), year, QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0"),
         QStringLiteral("10"), QStringLiteral("100,00"), QStringLiteral("sehr gut")},
        {ids.value(1), QStringLiteral("2026-12-16 05:10:00"), arrivals.value(1), QStringLiteral("7a"), year, QStringLiteral("3"), QStringLiteral("1"),
         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("3"), QStringLiteral("75,00"), QStringLiteral("gut-")},
        {ids.value(2), QStringLiteral("2026-12-17 14:00:00"), arrivals.value(2), QStringLiteral("7a"), year, QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("ungenügend")},
    };
    // mid(1) leaves out the heading, which was compared above.
    QCOMPARE(entries.mid(1), expected);

    // All three entries fall into one class and one school year, so there is one row, with the
    // newest moment as the last entry.
    QCOMPARE(section(rows, QStringLiteral("Anzahl der Einträge je Klasse und Schuljahr")),
             (QList<QStringList>{{QStringLiteral("Klasse"), QStringLiteral("Schuljahr"), QStringLiteral("Einträge"),
                                  QStringLiteral("Letzter Eintrag")},
                                 {QStringLiteral("7a"), year, QStringLiteral("3"), QStringLiteral("2026-12-17 14:00:00")}}));
    // The file gives the stored count and does not count the entries again: 5 was inserted for
    // that day, although a single entry was saved on it. The entries of other days have no row
    // here, because an insert as a restore makes it adds none.
    QCOMPARE(section(rows, QStringLiteral("Hochgeladene Einträge je Tag (für die Tagesgrenze, UTC)")),
             (QList<QStringList>{{QStringLiteral("Tag"), QStringLiteral("Einträge")},
                                 {QStringLiteral("2026-12-16"), QStringLiteral("5")}}));
    QCOMPARE(section(rows, QStringLiteral("Lehrkräfte, die die Einträge aus ihren Klassen sehen")),
             (QList<QStringList>{{QStringLiteral("Klasse"), QStringLiteral("Lehrkraft")},
                                 {QStringLiteral("7a"), QStringLiteral("Frau Adler")}}));
    // Nothing of a classmate's.
    QVERIFY(!bytes.contains("dp_anna") && !bytes.contains("Anna"));
}

void DataProtectionTest::informationIsRefusedForUnknownLoginsAndExistingFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("auskunft.csv"));
    // The login is in no list and no role has it. The refusal names the command as it was typed.
    Run run = runCommand({QStringLiteral("auskunft"), QStringLiteral("dp_niemand"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Über „dp_niemand“ hält diese Datenbank nichts. Prüfen Sie den Anmeldenamen (wie in der "
                                     "Schülerliste) und --datenbank und rufen Sie „auskunft“ dann noch einmal auf.\n"));
    // A refused request must not leave a file behind, not even an empty one. The second half also
    // needs the path to be free, so that the file it finds is its own.
    QVERIFY(!QFile::exists(path));

    // A file with known content takes the path, so that overwriting or cutting it short would
    // show.
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("alt");
    // Closing writes the three bytes to the disk before the command, another process, looks at the
    // path.
    existing.close();
    run = runCommand({QStringLiteral("auskunft"), QStringLiteral("dp_anna"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Die Auskunftsdatei %1 lässt sich nicht schreiben: Es gibt sie schon (oder eine "
                                     "Verknüpfung dieses Namens). Wählen Sie einen neuen Namen.\n").arg(path));
    // Opened again and read from the start: the content is what it was before the call.
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("alt"));
}

void DataProtectionTest::deletionAsksFirst()
{
    // The question ends after a space without a line break, since the answer is typed on the same
    // line. This text must come out the same each time, and before the final message when the
    // answer is yes.
    const QString plan = QStringLiteral("Gelöscht werden von Ben Böhm (dp_ben), Klasse 7a: 1 Eintrag, die Zählungen dazu, die "
                                        "Zeile in der Klassenliste und der Zugang.\nGeben Sie „ja“ ein, um zu löschen: ");
    const QString before = serverState();
    // The state without Ben is taken while he still exists. Compared with the state after the
    // deletion, it shows that nobody else lost anything.
    const QString beforeOthers = serverState(database, QStringLiteral("dp_ben"));
    // A no, an empty line, an answer that merely begins with yes, and the end of the input without
    // an answer. None of them is the bare "ja" the question asks for, so each must leave
    // everything in place.
    for (const QByteArray& answer : {QByteArray("nein\n"), QByteArray("\n"), QByteArray("Ja, bitte\n"), QByteArray()}) {
        const Run run = runCommand({QStringLiteral("loeschen"), QStringLiteral("dp_ben")}, answer);
        // Declining counts as 1, so a script does not take it for a completed deletion.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, plan);
        QCOMPARE(run.err, QStringLiteral("Nichts gelöscht. Rufen Sie „loeschen“ noch einmal auf und antworten Sie „ja“, wenn "
                                         "Sie löschen wollen.\n"));
        QCOMPARE(serverState(), before);
    }
    // Ben is in the text to begin with; otherwise the check further down that he is gone would
    // prove nothing.
    QVERIFY(before.contains(QStringLiteral("dp_ben")));

    const Run run = runCommand({QStringLiteral("löschen"), QStringLiteral("dp_ben")}, "ja\n");
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The question is printed here as well, followed by the result on the same line, as the answer
    // on stdin adds no line break to the output.
    QCOMPARE(run.out, plan + QStringLiteral("Gelöscht: 1 Eintrag von „dp_ben“ und der Zugang.\n"
                                            "Auf den Rechnern der Schule bleiben der Verlauf und das Ergebnis: Löschen Sie im "
                                            "Konto der Schülerin oder des Schülers ~/.local/share/quimbel8/ und Ergebnis.dat "
                                            "(Anleitung, Abschnitt 12).\n"));
    const QString after = serverState();
    // The text includes the dp_ roles, so this covers Ben's role as well as his rows.
    QVERIFY2(!after.contains(QStringLiteral("dp_ben")), qPrintable(after));
    // Everyone else's data is as it was.
    QCOMPARE(after, serverState(database, QStringLiteral("dp_ben")));
    // Compares with the state from before the deletion. The line above it merely shows that no row
    // of Ben's is left.
    QCOMPARE(after, beforeOthers);
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'dp_ben'")), QStringLiteral("0"));

    // Rows and role are both gone, so the login is unknown now. While the role alone remains, the
    // call still works, as the next test shows.
    const Run again = runCommand({QStringLiteral("loeschen"), QStringLiteral("--ja"), QStringLiteral("dp_ben")});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QStringLiteral("Über „dp_ben“ hält diese Datenbank nichts. Prüfen Sie den Anmeldenamen (wie in der "
                                       "Schülerliste) und --datenbank und rufen Sie „loeschen“ dann noch einmal auf.\n"));
}

void DataProtectionTest::deletionKeepsARoleTheClusterStillNeeds()
{
    // Cem owns a table in another database of the cluster; Anna is a pupil of a second school's
    // database too.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE dataprotection_other")}));
    // PostgreSQL does not drop a role that owns an object in any database of the cluster, so this
    // table is enough to keep Cem's role.
    QVERIFY(server::runAsSuperuser(QStringLiteral("dataprotection_other"),
                                   {QStringLiteral("CREATE TABLE notes (line text)"),
                                    QStringLiteral("ALTER TABLE notes OWNER TO dp_cem")}));
    // The second school lists Anna under the role that already exists in the cluster. Its list of
    // teachers has a heading and no rows.
    QVERIFY(makeSchool(QStringLiteral("dataprotection_second"), "Klasse;Anmeldename;Anzeigename\n9c;dp_anna;Anna Arndt\n",
                       "Anmeldename;Anzeigename;Klassen\n"));

    Run run = runCommand({QStringLiteral("loeschen"), QStringLiteral("--ja"), QStringLiteral("dp_cem")});
    QCOMPARE(run.err, QString());
    // A role that is kept is no failure: the pupil's data is deleted, and the message says what
    // remains.
    QCOMPARE(run.exitCode, 0);
    // The sentence appears twice in the output, in the plan and in the result. arg() fills both
    // places marked %1 with it.
    const QString kept = QStringLiteral("Der Zugang „dp_cem“ bleibt, denn die Rolle besitzt Objekte in der Datenbank „dataprotection_other“.");
    QCOMPARE(run.out, QStringLiteral("Gelöscht werden von Cem Çelik (dp_cem), Klasse 7b: 2 Einträge, die Zählungen dazu und die "
                                     "Zeile in der Klassenliste. %1\n"
                                     "Gelöscht: 2 Einträge von „dp_cem“. %1 Die Schülerin oder der Schüler kann sich weiter "
                                     "anmelden, aber keine Einträge mehr senden. Klären Sie, wer die Rolle noch braucht (eine "
                                     "andere Datenbank von Quimbel 8 mit „loeschen“ dort), und rufen Sie „loeschen“ dann noch "
                                     "einmal auf: Es löscht den Zugang, sobald ihn nichts mehr braucht.\n"
                                     "Auf den Rechnern der Schule bleiben der Verlauf und das Ergebnis: Löschen Sie im Konto der "
                                     "Schülerin oder des Schülers ~/.local/share/quimbel8/ und Ergebnis.dat (Anleitung, "
                                     "Abschnitt 12).\n")
                          .arg(kept));
    // The slash matters: in the tables' part of the text it follows the login, while the list of
    // roles has the bare name. Cem's rows must be gone, but his role may still be listed.
    QVERIFY(!serverState().contains(QStringLiteral("dp_cem/")));
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'dp_cem'")), QStringLiteral("1"));

    // Once the other database no longer needs it, the same call takes the role.
    QVERIFY(server::runAsSuperuser(QStringLiteral("dataprotection_other"), {QStringLiteral("DROP TABLE notes")}));
    // Nothing but the role is left of Cem now, and that is enough for the command to find him.
    run = runCommand({QStringLiteral("loeschen"), QStringLiteral("--ja"), QStringLiteral("dp_cem")});
    QCOMPARE(run.exitCode, 0);
    // With the row in the class list gone there is no display name and no class, so the plan names
    // the login alone and counts 0 entries.
    QVERIFY2(run.out.startsWith(QStringLiteral("Gelöscht werden von „dp_cem“: 0 Einträge, die Zählungen dazu und der Zugang.\n"
                                               "Gelöscht: 0 Einträge von „dp_cem“ und der Zugang.\n")),
             qPrintable(run.out));
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'dp_cem'")), QStringLiteral("0"));

    // The second school still lists Anna: her role stays, and that school's data too.
    run = runCommand({QStringLiteral("loeschen"), QStringLiteral("--ja"), QStringLiteral("dp_anna")});
    // Here the role owns nothing elsewhere; the reason to keep it is that another school's
    // database lists the login.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Der Zugang „dp_anna“ bleibt, denn die Datenbank „dataprotection_second“ von "
                                             "Quimbel 8 führt den Zugang auch.")),
             qPrintable(run.out));
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'dp_anna'")), QStringLiteral("1"));
    // Asked in the second database: the deletion worked in the first one alone, and Anna is still
    // in 9c there.
    QCOMPARE(superuserAnswer(QStringLiteral("SELECT class_name FROM quimbel.pupils WHERE login = 'dp_anna'"),
                             QStringLiteral("dataprotection_second")),
             QStringLiteral("9c"));
}

void DataProtectionTest::pupilsAndTeachersCannotRunTheCommands_data()
{
    // Both kinds of login are tried, since pupils and teachers hold different rights on the
    // tables.
    QTest::addColumn<QString>("role");
    QTest::addRow("pupil") << QStringLiteral("dp_anna");
    QTest::addRow("teacher") << QStringLiteral("dp_adler");
}

// Each command's core, run with a pupil's or a teacher's own login: the server's rights refuse it,
// the command tells the administrator's way, and nothing changes or leaves the server.
void DataProtectionTest::pupilsAndTeachersCannotRunTheCommands()
{
    QFETCH(QString, role);
    const QString before = serverState();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("auskunft.csv"));
    {
        // The connection uses the role's own login, so the server's rights decide and not a check
        // in the command. The block releases the connection before its name is removed.
        QSqlDatabase connection = server::openConnection(QStringLiteral("attacker"), role, database);
        QVERIFY(connection.isOpen());
        // The last argument chooses between deleting (false) and the trial (true). Both must fail,
        // because even the trial's numbers would tell something about other pupils.
        const CleanUpOutcome cleaned = cleanUpBefore(connection, schoolToday(), false);
        QCOMPARE(cleaned.status, DataStatus::Failed);
        QVERIFY2(cleaned.message.contains(QStringLiteral("Rufen Sie den Befehl als Superuser auf")), qPrintable(cleaned.message));
        // A failed call must not report entries as deleted.
        QCOMPARE(cleaned.total(), 0);
        const CleanUpOutcome probed = cleanUpBefore(connection, schoolToday(), true);
        QCOMPARE(probed.status, DataStatus::Failed);

        const InformationOutcome told = writePupilInformation(connection, QStringLiteral("dp_ben"), path);
        QCOMPARE(told.status, DataStatus::Failed);
        QVERIFY2(told.message.contains(QStringLiteral("Rufen Sie den Befehl als Superuser auf")), qPrintable(told.message));
        // The refusal has to come without a file, not even one that is empty or holds part of the
        // data.
        QVERIFY(!QFile::exists(path));
        // Not even about oneself: a pupil's own entries come back only through the trainer.
        QCOMPARE(writePupilInformation(connection, role, path).status, DataStatus::Failed);
        QVERIFY(!QFile::exists(path));

        // The plan alone would already tell Ben's name, class and number of entries, so it is
        // refused too.
        QCOMPARE(planPupilDeletion(connection, QStringLiteral("dp_ben")).status, DataStatus::Failed);
        const DeletionPlan deleted = deletePupil(connection, QStringLiteral("dp_ben"));
        QCOMPARE(deleted.status, DataStatus::Failed);
        QVERIFY2(deleted.message.contains(QStringLiteral("Rufen Sie den Befehl als Superuser auf")), qPrintable(deleted.message));
        // Deleting one's own data is refused as well. For the teacher's row this is a login that
        // is not in the list of pupils.
        QCOMPARE(deletePupil(connection, role).status, DataStatus::Failed);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("attacker"));
    // Read as the superuser, since the role itself might not see everything that could have
    // changed.
    QCOMPARE(serverState(), before);
}

QTEST_GUILESS_MAIN(DataProtectionTest)
#include "tst_dataprotection.moc"
