// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"
#include "classlist.h"
#include "commandreport.h"
#include "passwordfile.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

namespace {

// init() drops and recreates this database before each case and each data row, so a case may leave
// any rows behind. The roles it creates must begin with "import_", or init() won't remove them.
const QString database = QStringLiteral("import_test");
// The fixture asks every role for its password in this database.
const QString passwordDatabase = QStringLiteral("password_test");
// These names appear in messages such as "schueler.csv, Zeile 4"; the contents are handed over as
// bytes and no file of either name is opened.
const QString pupilsFile = QStringLiteral("schueler.csv");
const QString teachersFile = QStringLiteral("lehrer.csv");
const QByteArray pupilsHead = "Klasse;Anmeldename;Anzeigename\n";
const QByteArray teachersHead = "Anmeldename;Anzeigename;Klassen\n";

// What the server holds of the import's roles and rows, as lines to compare.
QStringList serverState()
{
    // Roles come first, then pupils, then teachers, each group sorted by the server, so two states
    // can be compared as lists and a case can cut out a group with mid().
    QStringList lines;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("state"), server::superuser, database);
        QSqlQuery query(connection);
        // The doubled backslash reaches the server as `\_`, a literal underscore; a bare one would
        // match any character. A role gives one line for each group it is in and none without a
        // group, and a connection limit of -1, PostgreSQL's "no limit", is left out. The LEFT JOIN
        // keeps teachers without a class, whose line then ends in a space.
        const QStringList statements{
            QStringLiteral("SELECT 'role ' || r.rolname || ' ' || g.rolname || CASE WHEN r.rolcanlogin THEN ' login' ELSE '' END "
                           "|| CASE WHEN r.rolconnlimit >= 0 THEN ', ' || r.rolconnlimit || ' connections' ELSE '' END "
                           "FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid JOIN pg_roles g ON g.oid = m.roleid "
                           "WHERE r.rolname LIKE 'import\\_%' ORDER BY 1"),
            QStringLiteral("SELECT 'pupil ' || login || ' ' || coalesce(class_name, '(keine Klasse)') || ' ' || display_name "
                           "FROM quimbel.pupils ORDER BY 1"),
            QStringLiteral("SELECT 'teacher ' || t.login || ' ' || t.display_name || ' ' || "
                           "coalesce(string_agg(c.class_name, ',' ORDER BY c.class_name), '') "
                           "FROM quimbel.teachers t LEFT JOIN quimbel.teacher_classes c ON c.teacher = t.login "
                           "GROUP BY t.login, t.display_name ORDER BY 1"),
        };
        for (const QString& statement : statements) {
            // The error takes the place of the missing rows, so a comparison fails and shows it
            // instead of seeing an empty group.
            if (!query.exec(statement))
                lines.append(query.lastError().text());
            while (query.next())
                lines.append(query.value(0).toString());
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("state"));
    return lines;
}

// Reads the lists and imports them over one superuser connection, as the reader is also given the
// classes the server already has. The lists are read anew for each call, so an earlier import
// counts in the next one.
ImportOutcome importWith(const QByteArray& pupils, const QByteArray& teachers, const ImportOptions& options)
{
    ImportOutcome outcome;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, database);
        // Empty bytes mean that there is no teachers' list, which is told by a null file name and
        // leaves the teachers as they are. A list with nothing but its header is another matter:
        // with `fullList` it takes the classes from those not on it.
        const ClassList list = readClassList(pupilsFile, pupils, teachers.isEmpty() ? QString() : teachersFile, teachers,
                                             serverClasses(admin));
        outcome = importClassList(admin, list, options);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return outcome;
}

// Shorthand for importWith(). Left-out arguments mean no password file, pupils not listed keep
// their class, and no school year is named.
ImportOutcome importLists(const QByteArray& pupils, const QByteArray& teachers, const QString& passwordFile = {},
                          bool fullList = false, std::optional<int> schoolYear = std::nullopt)
{
    ImportOptions options;
    options.passwordFile = passwordFile;
    options.fullList = fullList;
    options.schoolYear = schoolYear;
    return importWith(pupils, teachers, options);
}

// Opens its own connection because it has to hand over a password, and goes to `passwordDatabase`,
// where the server asks for one. A host name that is a folder makes the client connect through the
// Unix socket in it.
bool logsInWith(const QString& role, const QString& password)
{
    bool open = false;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("password"));
        connection.setHostName(server::socketFolder());
        connection.setDatabaseName(passwordDatabase);
        connection.setUserName(role);
        connection.setPassword(password);
        open = connection.open();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("password"));
    return open;
}

// The file's rows as a spreadsheet reads them: byte-order mark, CRLF, semicolons, fields in
// double quotes where they hold one of those.
QList<QStringList> readCsvRows(const QString& path)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QByteArray bytes = file.readAll();
    // Without the byte-order mark the file counts as unreadable, so a writer that forgot it fails
    // the tests through missing rows.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return rows;
    const QString text = QString::fromUtf8(bytes.mid(3));
    // Past the end this gives a null character, which is neither a quote nor a line feed, so the
    // tests below need no bounds check.
    const auto next = [&text](qsizetype index) { return index + 1 < text.size() ? text.at(index + 1) : QChar(); };
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (quoted) {
            // Two quotes inside a quoted field stand for one: the bytes `"x""y"` give the field
            // `x"y`. The second is skipped, or it would be taken for the closing one.
            if (character == QLatin1Char('"') && next(index) == QLatin1Char('"')) {
                field += character;
                ++index;
            } else if (character == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += character;
            }
        } else if (character == QLatin1Char('"')) {
            quoted = true;
        } else if (character == QLatin1Char(';')) {
            row.append(field);
            // The next field starts empty; two semicolons in a row therefore give an empty field
            // and not a missing one.
            field.clear();
        } else if (character == QLatin1Char('\r') && next(index) == QLatin1Char('\n')) {
            // A row ends with CR and LF together. A single one of them becomes part of the field,
            // so a file with bare line feeds yields no row at all.
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            ++index;
        } else {
            field += character;
        }
    }
    // Text after the last CRLF isn't returned, so the last row counts only if its line is ended
    // too.
    return rows;
}

// Login and password of every row after the header.
QHash<QString, QString> readPasswords(const QString& path)
{
    QHash<QString, QString> passwords;
    const QList<QStringList> rows = readCsvRows(path);
    for (const QStringList& row : rows.mid(1)) {
        // Rows without exactly two fields are left out, and a login that came twice would keep its
        // last password; the callers notice either by the number of entries.
        if (row.size() == 2)
            passwords.insert(row.at(0), row.at(1));
    }
    return passwords;
}

} // namespace

// Runs imports against a real server and compares what serverState() and the outcome tell. Each
// case starts from the empty schema init() sets up and follows one pattern: bring about a state,
// import, then check the status, the report and the server. Where an import must fail, the state
// taken before it has to be there unchanged.
class ClassImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void importsAndImportsAgain();
    void newSchoolYear();
    void yearlyImportStartsTheNextSchoolYear();
    void schoolYearNames_data();
    void schoolYearNames();
    void namesFromTheServerAreQuotedVisibly();
    void badLinesImportNothing_data();
    void badLinesImportNothing();
    void randomPasswordsGoToOwnersFile();
    void unwritablePasswordFileImportsNothing();
    void plantedPasswordFileImportsNothing_data();
    void plantedPasswordFileImportsNothing();
    void passwordFileFailingWhileWrittenImportsNothing();
    void failedCommitTakesThePasswordFileAway();
    void passwordFileIsQuotedCsv();
    void probeTellsTheImportAndRollsItBack();
    void accountsWithoutPasswordAreRefusedWhenRequired();
};

void ClassImportTest::init()
{
    // Roles outlive a database: each case starts without the import's roles and with a new schema.
    QStringList drops;
    {
        // Connects to "postgres" because import_test is about to be recreated, which PostgreSQL
        // refuses while another session uses it.
        QSqlDatabase connection = server::openConnection(QStringLiteral("roles"), server::superuser, QStringLiteral("postgres"));
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE 'import\\_%'")));
        // The DROP statements are just collected here and run after recreateDatabase(): PostgreSQL
        // won't drop a role that still owns something or holds rights in a database.
        while (query.next())
            drops.append(QStringLiteral("DROP ROLE \"%1\"").arg(query.value(0).toString()));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("roles"));
    QVERIFY(server::recreateDatabase(database));
    // The name here has to stay the same as `passwordDatabase`. CREATE DATABASE can't run inside a
    // transaction, so these statements have to be executed one by one.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   drops + QStringList{QStringLiteral("DROP DATABASE IF EXISTS password_test"),
                                                       QStringLiteral("CREATE DATABASE password_test")}));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("migrate"), server::superuser, database);
        // The import needs the tables and the groups quimbel_pupil and quimbel_teacher; without a
        // finished migration each case would fail for a reason of its own.
        QCOMPARE(migrateSchema(admin).status, MigrationStatus::Done);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migrate"));
}

void ClassImportTest::importsAndImportsAgain()
{
    const ImportOutcome first = importLists(
        pupilsHead + "7a;import_anna;Anna Arndt\n7a;import_ben;Ben Böhm\n7b;import_cem;Cem Çelik\n",
        teachersHead + "import_albers;Frau Albers;7a, 7b\n");
    QCOMPARE(first.status, ImportStatus::Done);
    // Three pupils and one teacher: the counts take both lists together.
    QCOMPARE(first.createdLogins, 4);
    QCOMPARE(first.updatedLogins, 0);
    QCOMPARE(serverState(), (QStringList{
        "role import_albers quimbel_teacher login, 4 connections",
        "role import_anna quimbel_pupil login, 4 connections",
        "role import_ben quimbel_pupil login, 4 connections",
        "role import_cem quimbel_pupil login, 4 connections",
        "pupil import_anna 7a Anna Arndt",
        "pupil import_ben 7a Ben Böhm",
        "pupil import_cem 7b Cem Çelik",
        "teacher import_albers Frau Albers 7a,7b",
    }));

    // Next year's list: Ben moves up, Anna is renamed, Frau Albers keeps 7b only, a newcomer.
    const ImportOutcome again = importLists(
        pupilsHead + "7a;import_anna;Anna Albrecht\n8a;import_ben;Ben Böhm\n7a;import_dora;Dora Dietz\n",
        teachersHead + "import_albers;Frau Albers;7b\n");
    QCOMPARE(again.status, ImportStatus::Done);
    // Dora is new; Anna, Ben and Frau Albers were there already. Cem is not on the list and is
    // counted nowhere.
    QCOMPARE(again.createdLogins, 1);
    QCOMPARE(again.updatedLogins, 3);
    // Cem keeps his role and his class, because this import is not told that the list is the full
    // one. Frau Albers is listed with 7b alone and loses 7a: for a listed teacher the list
    // replaces the classes.
    QCOMPARE(serverState(), (QStringList{
        "role import_albers quimbel_teacher login, 4 connections",
        "role import_anna quimbel_pupil login, 4 connections",
        "role import_ben quimbel_pupil login, 4 connections",
        "role import_cem quimbel_pupil login, 4 connections",
        "role import_dora quimbel_pupil login, 4 connections",
        "pupil import_anna 7a Anna Albrecht",
        "pupil import_ben 8a Ben Böhm",
        "pupil import_cem 7b Cem Çelik",
        "pupil import_dora 7a Dora Dietz",
        "teacher import_albers Frau Albers 7b",
    }));
}

void ClassImportTest::newSchoolYear()
{
    const ImportOutcome first = importLists(
        pupilsHead + "7a;import_anna;Anna Arndt\n7a;import_ben;Ben Böhm\n7b;import_cem;Cem Çelik\n",
        teachersHead + "import_albers;Frau Albers;7a\nimport_brandt;Herr Brandt;7b\nimport_ehlers;Frau Ehlers;7a, 7b\n");
    QCOMPARE(first.status, ImportStatus::Done);
    // Classes come first, then teachers. On a first import each teacher had no class before, which
    // the report says as "vorher keine".
    QCOMPARE(first.changes, (QStringList{
        "Klasse 7a – neu: Anna Arndt (import_anna), Ben Böhm (import_ben)",
        "Klasse 7b – neu: Cem Çelik (import_cem)",
        "Lehrkraft Frau Albers (import_albers) – Klassen: 7a (vorher keine)",
        "Lehrkraft Herr Brandt (import_brandt) – Klassen: 7b (vorher keine)",
        "Lehrkraft Frau Ehlers (import_ehlers) – Klassen: 7a, 7b (vorher keine)",
    }));

    // Next year: Ben moves to 7b, Cem has left, Dora is new; Frau Albers now teaches 7b, Herr
    // Brandt is not on the teachers' list any more, Frau Ehlers keeps her classes.
    const ImportOutcome next = importLists(
        pupilsHead + "7a;import_anna;Anna Arndt\n7b;import_ben;Ben Böhm\n7a;import_dora;Dora Dietz\n",
        teachersHead + "import_albers;Frau Albers;7b\nimport_ehlers;Frau Ehlers;7b, 7a\n", {}, true);
    QCOMPARE(next.status, ImportStatus::Done);
    // A pupil who moves is told twice, once in the class left and once in the class entered. Anna
    // is missing because nothing changed for her, and Frau Ehlers because "7b, 7a" names the same
    // classes as "7a, 7b": the order in the list doesn't count.
    QCOMPARE(next.changes, (QStringList{
        "Klasse 7a – neu: Dora Dietz (import_dora)",
        "Klasse 7a – gewechselt: Ben Böhm (import_ben) nach 7b",
        "Klasse 7b – gewechselt: Ben Böhm (import_ben) aus 7a",
        "Klasse 7b – herausgenommen: Cem Çelik (import_cem)",
        "Lehrkraft Frau Albers (import_albers) – Klassen: 7b (vorher 7a)",
        "Lehrkraft Herr Brandt (import_brandt) – keine Klasse mehr (vorher 7b)",
    }));
    // After the lines of the seven roles: who is in which class, who teaches which.
    QCOMPARE(serverState().mid(7), (QStringList{
        "pupil import_anna 7a Anna Arndt",
        "pupil import_ben 7b Ben Böhm",
        "pupil import_cem (keine Klasse) Cem Çelik",
        "pupil import_dora 7a Dora Dietz",
        "teacher import_albers Frau Albers 7b",
        "teacher import_brandt Herr Brandt ",
        "teacher import_ehlers Frau Ehlers 7a,7b",
    }));

    // Without the full list a pupil not on it keeps the class; without a teachers' list every
    // teacher keeps theirs. Nothing changed is told as such by the command.
    const ImportOutcome partial = importLists(pupilsHead + "7b;import_anna;Anna Arndt\n", {});
    // An empty second list and no `fullList`: Ben and Dora aren't on this list and must keep the
    // class they had.
    QCOMPARE(partial.status, ImportStatus::Done);
    QCOMPARE(partial.changes, (QStringList{
        "Klasse 7a – gewechselt: Anna Arndt (import_anna) nach 7b",
        "Klasse 7b – gewechselt: Anna Arndt (import_anna) aus 7a",
    }));
    QCOMPARE(serverState().mid(7, 4), (QStringList{
        "pupil import_anna 7b Anna Arndt",
        "pupil import_ben 7b Ben Böhm",
        "pupil import_cem (keine Klasse) Cem Çelik",
        "pupil import_dora 7a Dora Dietz",
    }));
    // Seven roles and four pupils make eleven lines, which leaves the three teachers.
    QCOMPARE(serverState().mid(11).size(), 3);
    QCOMPARE(serverState().last(), QStringLiteral("teacher import_ehlers Frau Ehlers 7a,7b"));

    // A pupil taken out comes back with the next list as new in their class.
    const ImportOutcome back = importLists(pupilsHead + "7b;import_cem;Cem Çelik\n", {});
    // Cem had no class since the full list, so there is none to name as the one he came from: he
    // is told as new although his role and his row exist.
    QCOMPARE(back.changes, QStringList{"Klasse 7b – neu: Cem Çelik (import_cem)"});
    // The same list a second time changes nothing, and an empty report is still a success.
    const ImportOutcome same = importLists(pupilsHead + "7b;import_cem;Cem Çelik\n", {});
    QCOMPARE(same.status, ImportStatus::Done);
    QVERIFY(same.changes.isEmpty());
}

void ClassImportTest::yearlyImportStartsTheNextSchoolYear()
{
    // The school year of today's date in Berlin; it begins on 1 August.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin"))).date();
    // A school year is known by its first year: 31 July 2026 gives 2025, 1 August 2026 gives 2026.
    const int thisYear = today.month() >= 8 ? today.year() : today.year() - 1;
    // Puts all assignments into one sorted string, so a single comparison covers teacher, class
    // and year and would also show an assignment too many.
    const QString assignments = QStringLiteral(
        "SELECT string_agg(teacher || ' ' || class_name || ' ' || school_year, ', ' ORDER BY teacher, class_name) "
        "FROM quimbel.teacher_classes");
    const auto read = [](const QString& statement) {
        QString value;
        {
            QSqlDatabase connection = server::openConnection(QStringLiteral("read"), server::superuser, database);
            QSqlQuery query(connection);
            // A failed query gives its error text as the value, which then shows up in the
            // comparison.
            value = query.exec(statement) && query.next() ? query.value(0).toString() : query.lastError().text();
            connection.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("read"));
        return value;
    };

    const ImportOutcome first = importLists(pupilsHead + "7a;import_anna;Anna Arndt\n",
                                            teachersHead + "import_albers;Frau Albers;7a\n");
    QCOMPARE(first.status, ImportStatus::Done);
    // No year was named, and on an empty schema the import takes the one of today's date.
    QCOMPARE(first.schoolYear, thisYear);
    QCOMPARE(read(assignments), QStringLiteral("import_albers 7a %1").arg(thisYear));

    // The next year's lists before 1 August: the assignments are of that year from now on.
    const ImportOutcome next = importLists(pupilsHead + "8a;import_anna;Anna Arndt\n",
                                           teachersHead + "import_albers;Frau Albers;7a\nimport_brandt;Herr Brandt;8a\n",
                                           {}, true, thisYear + 1);
    QCOMPARE(next.status, ImportStatus::Done);
    QCOMPARE(next.schoolYear, thisYear + 1);
    // arg() replaces both places marked %1, so both assignments must carry the new year: Frau
    // Albers's existing 7a as well as Herr Brandt's new 8a.
    QCOMPARE(read(assignments), QStringLiteral("import_albers 7a %1, import_brandt 8a %1").arg(thisYear + 1));
    const QStringList state = serverState();

    // Going back is refused before anything is written; the year begun stays the current one.
    const ImportOutcome back = importLists(pupilsHead + "7a;import_anna;Anna Arndt\n7a;import_cem;Cem Çelik\n",
                                           teachersHead + "import_albers;Frau Albers;7a\n", {}, true, thisYear);
    // These lists would create Cem and move Anna back. Neither may happen, not even in part, so
    // the count of new logins and the whole state are compared as well.
    QCOMPARE(back.status, ImportStatus::Failed);
    QCOMPARE(back.message, olderSchoolYearText(schoolYearName(thisYear), schoolYearName(thisYear + 1)));
    QCOMPARE(back.createdLogins, 0);
    QCOMPARE(serverState(), state);
    // Without a named year the import goes by the year begun on the server and not by today's
    // date, which would give `thisYear` and be refused as older. The server's own function has to
    // agree.
    const ImportOutcome unnamed = importLists(pupilsHead + "8a;import_anna;Anna Arndt\n", {});
    QCOMPARE(unnamed.status, ImportStatus::Done);
    QCOMPARE(unnamed.schoolYear, thisYear + 1);
    QCOMPARE(read(QStringLiteral("SELECT quimbel.current_school_year()")), QString::number(thisYear + 1));
}

void ClassImportTest::schoolYearNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstYear"); // 0: no school year
    QTest::addRow("this form") << QStringLiteral("2027/28") << 2027;
    // The second half is the following year modulo 100: 2099 + 1 ends in 00.
    QTest::addRow("over a century") << QStringLiteral("2099/00") << 2099;
    QTest::addRow("halves that do not follow") << QStringLiteral("2027/29") << 0;
    QTest::addRow("the second year in full") << QStringLiteral("2027/2028") << 0;
    QTest::addRow("a dash") << QStringLiteral("2027-28") << 0;
    QTest::addRow("two digits") << QStringLiteral("27/28") << 0;
    QTest::addRow("a space before") << QStringLiteral(" 2027/28") << 0;
    // In a regular expression `$` also matches before a final line break, so a pattern ended that
    // way would let this name through.
    QTest::addRow("a line break after") << QStringLiteral("2027/28\n") << 0;
    // The halves do follow each other here, so it must be the year itself that is refused.
    QTest::addRow("before the trainer") << QStringLiteral("1999/00") << 0;
    // Full-width digits are digits by Unicode's classes, and a test such as QChar::isDigit()
    // accepts them; the form allows 0 to 9.
    QTest::addRow("other digits") << QStringLiteral("２０２７/２８") << 0;
}

void ClassImportTest::schoolYearNames()
{
    QFETCH(QString, name);
    QFETCH(int, firstYear);
    const std::optional<int> read = schoolYearFromName(name);
    QCOMPARE(read.value_or(0), firstYear);
    // A name that was read must come out the same when written again, so there is one spelling for
    // each year. Refused names have no year to write.
    if (read)
        QCOMPARE(schoolYearName(*read), name);
}

void ClassImportTest::namesFromTheServerAreQuotedVisibly()
{
    // Rows written before the import refused such names, or by hand with psql: the report quotes
    // them, and must not hand their escape sequences to the administrator's terminal.
    QVERIFY(server::runAsSuperuser(database, {
        QStringLiteral("CREATE ROLE import_ida LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
        QStringLiteral("CREATE ROLE import_kurz LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_teacher"),
        QStringLiteral("INSERT INTO quimbel.classes VALUES (E'7\\u001b[8ma')"),
        QStringLiteral("INSERT INTO quimbel.pupils VALUES ('import_ida', E'7\\u001b[8ma', E'Ida\\u001b[2K\\rAlles gut')"),
        QStringLiteral("INSERT INTO quimbel.teachers VALUES ('import_kurz', E'Herr \\u202eKurz')"),
        QStringLiteral("INSERT INTO quimbel.teacher_classes VALUES ('import_kurz', E'7\\u001b[8ma')"),
    }));
    // The teachers' list has a header and no entries. Together with `fullList` this takes the
    // class from import_kurz, and so brings the name and class written above into the report.
    const ImportOutcome outcome = importLists(pupilsHead + "8a;import_ida;Ida Illner\n7b;import_jan;Jan Jahn\n", teachersHead,
                                              {}, true);
    QCOMPARE(outcome.status, ImportStatus::Done);
    // Control characters appear as their code points: ESC becomes "U+001B" and the right-to-left
    // override "U+202E". The stored class name is quoted in three of the lines, as the class left,
    // the class someone came from and a teacher's former class. Ida's old display name isn't
    // quoted, since the list brings a new one.
    QCOMPARE(outcome.changes, (QStringList{
        "Klasse 7U+001B[8ma – gewechselt: Ida Illner (import_ida) nach 8a",
        "Klasse 7b – neu: Jan Jahn (import_jan)",
        "Klasse 8a – gewechselt: Ida Illner (import_ida) aus 7U+001B[8ma",
        "Lehrkraft Herr U+202EKurz (import_kurz) – keine Klasse mehr (vorher 7U+001B[8ma)",
    }));
}

void ClassImportTest::badLinesImportNothing_data()
{
    QTest::addColumn<QStringList>("before");   // superuser statements that set the scene
    QTest::addColumn<QByteArray>("pupils");
    QTest::addColumn<QByteArray>("teachers");
    QTest::addColumn<QStringList>("expected");

    const QByteArray goodPupils = pupilsHead + "7a;import_anna;Anna\n7a;import_ben;Ben\n";
    QTest::addRow("login twice")
        << QStringList() << goodPupils + "7b;import_anna;Anna Albrecht\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 4: Der Anmeldename „import_anna“ steht schon in Zeile 2."};
    QTest::addRow("empty field")
        << QStringList() << goodPupils + "7b;import_cem;\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 4: Das Feld „Anzeigename“ ist leer."};
    // The class is looked for in the pupils' list and on the server; neither has 9z here, while 7a
    // of the same field is fine and gets no message.
    QTest::addRow("unknown class")
        << QStringList() << goodPupils << teachersHead + "import_albers;Frau Albers;7a,9z\n"
        << QStringList{"lehrer.csv, Zeile 2: Die Klasse „9z“ gibt es nicht."};
    // The literal is split after \xC7 because the "e" that follows is a hexadecimal digit and
    // would be read as part of the escape. The byte is "Ç" in Latin-1 and, followed by "e", no
    // valid UTF-8.
    QTest::addRow("broken encoding")
        << QStringList() << goodPupils + "7b;import_cem;\xC7" "elik\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 4: Die Zeile ist kein gültiges UTF-8; speichern Sie die Liste als „CSV UTF-8“."};
    // The list itself has no fault; this one shows only when its logins are compared with the
    // server's roles. Taking the role over would turn someone else's login into a pupil's.
    QTest::addRow("login that is another role of the server")
        << QStringList{QStringLiteral("CREATE ROLE import_ben LOGIN")} << goodPupils << QByteArray()
        << QStringList{"schueler.csv, Zeile 3: „import_ben“ gibt es auf dem Server schon als Rolle, die nicht in der "
                       "Gruppe quimbel_pupil ist."};
    // With a limit of its own: roles are the cluster's, and a first set-up that another test
    // program runs meanwhile gives every login of the groups without one the import's limit.
    QTest::addRow("teacher listed as a pupil")
        << QStringList{QStringLiteral("CREATE ROLE import_ben LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_teacher")}
        << goodPupils << QByteArray()
        << QStringList{"schueler.csv, Zeile 3: „import_ben“ gibt es auf dem Server schon als Rolle, die nicht in der "
                       "Gruppe quimbel_pupil ist."};
}

void ClassImportTest::badLinesImportNothing()
{
    QFETCH(QStringList, before);
    QFETCH(QByteArray, pupils);
    QFETCH(QByteArray, teachers);
    QFETCH(QStringList, expected);

    if (!before.isEmpty())
        QVERIFY(server::runAsSuperuser(database, before));
    // Taken after the statements in `before`, so the roles they create belong to the state that
    // must stay.
    const QStringList stateBefore = serverState();
    const ImportOutcome outcome = importLists(pupils, teachers);
    QCOMPARE(outcome.status, ImportStatus::BadLines);
    QStringList problems;
    for (const ListProblem& problem : outcome.problems)
        problems.append(problem.describe());
    // The whole list of problems is compared: a refusal too many fails like a missing one.
    QCOMPARE(problems, expected);
    QCOMPARE(serverState(), stateBefore);
}

void ClassImportTest::randomPasswordsGoToOwnersFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passwoerter.csv"));
    const ImportOutcome outcome = importLists(pupilsHead + "7a;import_anna;Anna\n7a;import_ben;Ben\n",
                                              teachersHead + "import_albers;Frau Albers;7a\n", path);
    QCOMPARE(outcome.status, ImportStatus::Done);
    // Qt reports the current user's rights in addition to the owner's, so those two flags are
    // masked out. What is left must be reading and writing for the owner; a right for the group or
    // others fails the comparison.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // value(0) gives an empty row if the file couldn't be read, where at(0) would stop the
    // program.
    QCOMPARE(readCsvRows(path).value(0), (QStringList{QStringLiteral("Anmeldename"), QStringLiteral("Passwort")}));
    const QHash<QString, QString> passwords = readPasswords(path);
    // Anna, Ben and Frau Albers: new teachers get a password like new pupils.
    QCOMPARE(passwords.size(), 3);
    for (auto entry = passwords.cbegin(); entry != passwords.cend(); ++entry) {
        QCOMPARE(entry.value().size(), 12);
        QVERIFY2(logsInWith(entry.key(), entry.value()), qPrintable(entry.key()));
        // The counter-check: the password without its last character must be refused. If the
        // server didn't ask for passwords here, the line above would pass with any file.
        QVERIFY2(!logsInWith(entry.key(), entry.value().chopped(1)), qPrintable(entry.key()));
    }
    QVERIFY(passwords.value(QStringLiteral("import_anna")) != passwords.value(QStringLiteral("import_ben")));

    // Again with a newcomer: only the new login gets a password; the others keep theirs.
    const QString secondPath = folder.filePath(QStringLiteral("neu.csv"));
    QCOMPARE(importLists(pupilsHead + "7a;import_anna;Anna\n7a;import_ben;Ben\n7a;import_cem;Cem\n", {}, secondPath).status,
             ImportStatus::Done);
    const QHash<QString, QString> newcomers = readPasswords(secondPath);
    // Anna and Ben are on this list again but have accounts already; a new password for them would
    // make the one they were given useless, which the last line rules out for Anna.
    QCOMPARE(newcomers.keys(), QStringList{QStringLiteral("import_cem")});
    QVERIFY(logsInWith(QStringLiteral("import_cem"), newcomers.value(QStringLiteral("import_cem"))));
    QVERIFY(logsInWith(QStringLiteral("import_anna"), passwords.value(QStringLiteral("import_anna"))));
}

void ClassImportTest::unwritablePasswordFileImportsNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList before = serverState();
    // The folder "fehlt" doesn't exist, so the file can't be created. The import must then create
    // no logins, as nobody would ever learn their passwords.
    const ImportOutcome outcome = importLists(pupilsHead + "7a;import_anna;Anna\n", {},
                                              folder.filePath(QStringLiteral("fehlt/passwoerter.csv")));
    QCOMPARE(outcome.status, ImportStatus::Failed);
    // Just the beginning is compared, since the file's path and the reason follow.
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Die Passwortdatei ")), qPrintable(outcome.message));
    QCOMPARE(serverState(), before);
}

void ClassImportTest::plantedPasswordFileImportsNothing_data()
{
    // What a pupil may have left at the path the administrator names (in /tmp, say).
    QTest::addColumn<QString>("planted"); // "file", "link" to a file of theirs, "dangling" link
    QTest::addRow("an existing file") << QStringLiteral("file");
    QTest::addRow("a link to another file") << QStringLiteral("link");
    QTest::addRow("a link to nothing yet") << QStringLiteral("dangling");
}

void ClassImportTest::plantedPasswordFileImportsNothing()
{
    QFETCH(QString, planted);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QString target = folder.filePath(QStringLiteral("beim-schueler.csv"));
    // The blocks end the life of the file object, which closes it and writes its content out
    // before the import starts. For "dangling" the link is made without its target.
    if (planted == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alt\n");
    } else {
        if (planted == QLatin1String("link")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alt\n");
        }
        QVERIFY(QFile::link(target, path));
    }
    const QStringList before = serverState();
    const ImportOutcome outcome = importLists(pupilsHead + "7a;import_anna;Anna\n", {}, path);
    QCOMPARE(outcome.status, ImportStatus::Failed);
    // The same message for all three: a link counts as existing even if it leads nowhere.
    QCOMPARE(outcome.message, QStringLiteral("Die Passwortdatei %1 lässt sich nicht schreiben: Es gibt sie schon (oder "
                                             "eine Verknüpfung dieses Namens). Wählen Sie einen neuen Namen.")
                                  .arg(path));
    QCOMPARE(serverState(), before);
    // Where an import that didn't refuse would have written: into the file itself, or through the
    // link into its target. An existing one must still hold its old content, and for "dangling"
    // the target must not have come into being.
    const QString written = planted == QLatin1String("file") ? path : target;
    QFile file(written);
    if (planted == QLatin1String("dangling")) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("alt\n"));
    }
}

void ClassImportTest::passwordFileFailingWhileWrittenImportsNothing()
{
    // A disk that fills while the file is written: the file is begun, its write fails.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QStringList before = serverState();
    rlimit previous{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, as on a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The byte-order mark and the header line take 3 + 22 = 25 bytes, so 16 are exceeded with the
    // first line already. Lowering the soft limit alone allows raising it again without
    // privileges. The server is a process of its own and keeps its limits.
    small.rlim_cur = 16;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ImportOutcome outcome = importLists(pupilsHead + "7a;import_anna;Anna\n7a;import_ben;Ben\n", {}, path);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and handler are put back before the first check: a failing QCOMPARE leaves the
    // function at once, and the cases after it would run with the limit of 16 bytes.
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(outcome.status, ImportStatus::Failed);
    QCOMPARE(outcome.message, QStringLiteral("Die Passwortdatei %1 lässt sich nicht schreiben: Der Platz reicht nicht. Geben Sie "
                                             "Platz frei oder wählen Sie einen anderen Ordner.").arg(path));
    // The file had been begun, so the import has to remove it as well as report the failure.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(serverState(), before);
}

void ClassImportTest::failedCommitTakesThePasswordFileAway()
{
    // A check the server makes only at the commit: the file was written, the logins are not there.
    QVERIFY(server::runAsSuperuser(database, {
        QStringLiteral("CREATE FUNCTION public.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RAISE EXCEPTION 'abgelehnt beim Abschluss'; END$$"),
        QStringLiteral("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON quimbel.pupils DEFERRABLE INITIALLY DEFERRED "
                       "FOR EACH ROW EXECUTE FUNCTION public.refuse()"),
    }));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passwoerter.csv"));
    const QStringList before = serverState();
    // The trigger is deferred, so the insert itself goes through and the refusal arrives with the
    // COMMIT. By then the password file is complete, and it has to be taken away again because it
    // would list passwords for logins that don't exist.
    const ImportOutcome outcome = importLists(pupilsHead + "7a;import_anna;Anna\n", {}, path);
    QCOMPARE(outcome.status, ImportStatus::Failed);
    QVERIFY2(outcome.message.startsWith(QStringLiteral("Der Import lässt sich nicht abschließen: ")), qPrintable(outcome.message));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(serverState(), before);
}

void ClassImportTest::passwordFileIsQuotedCsv()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("passwoerter.csv"));
    // Calls the writer directly, as these values could not come from an import; an empty text
    // means success. They cover a separator, a quote, and characters at the beginning that a
    // spreadsheet may take for the start of a formula.
    QCOMPARE(writePasswordFile(path, {{QStringLiteral("a;b"), QStringLiteral("x\"y")},
                                      {QStringLiteral("=2+5"), QStringLiteral("-1")},
                                      {QStringLiteral("@c"), QStringLiteral("+d")}}),
             QString());
    QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // `a;b` and `x"y` are quoted, the latter with its quote doubled. `=2+5`, `@c` and `+d` get an
    // apostrophe in front, while `-1` stays as it is. The literal is split after \xBF because the
    // "A" would be read as part of the escape.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF" "Anmeldename;Passwort\r\n\"a;b\";\"x\"\"y\"\r\n'=2+5;-1\r\n'@c;'+d\r\n"));
    // To the reader above the apostrophe is an ordinary character, so it stays in the field.
    QCOMPARE(readCsvRows(path), (QList<QStringList>{{"Anmeldename", "Passwort"}, {"a;b", "x\"y"}, {"'=2+5", "-1"}, {"'@c", "'+d"}}));
}

void ClassImportTest::probeTellsTheImportAndRollsItBack()
{
    // Gives the probe something to change: it will move Anna, take Cem out of his class and Frau
    // Albers off hers, and add Dora and Herr Brandt.
    QCOMPARE(importLists(pupilsHead + "7a;import_anna;Anna Arndt\n7a;import_ben;Ben Böhm\n7b;import_cem;Cem Çelik\n",
                         teachersHead + "import_albers;Frau Albers;7a\n")
                 .status,
             ImportStatus::Done);
    const QStringList before = serverState();
    const QByteArray pupils = pupilsHead + "8a;import_anna;Anna Arndt\n7a;import_ben;Ben Böhm\n7a;import_dora;Dora Dietz\n";
    const QByteArray teachers = teachersHead + "import_brandt;Herr Brandt;7a, 8a\n";
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString passwords = folder.filePath(QStringLiteral("passwoerter.csv"));
    ImportOptions options;
    options.passwordFile = passwords;
    options.fullList = true;
    options.probe = true;

    // The password file is named for the probe too, so its absence afterwards shows that a probe
    // writes none.
    const ImportOutcome probe = importWith(pupils, teachers, options);
    QCOMPARE(probe.status, ImportStatus::Done);
    QCOMPARE(serverState(), before);
    QVERIFY(!QFileInfo::exists(passwords));

    // The same options with the probe switched off. Since the probe left the server as it was, the
    // real import starts from the same state, and both must tell the same counts and changes.
    options.probe = false;
    const ImportOutcome real = importWith(pupils, teachers, options);
    QCOMPARE(real.status, ImportStatus::Done);
    QCOMPARE(probe.createdLogins, real.createdLogins);
    QCOMPARE(probe.updatedLogins, real.updatedLogins);
    QCOMPARE(probe.changes, real.changes);
    QCOMPARE(real.changes, (QStringList{
        "Klasse 7a – neu: Dora Dietz (import_dora)",
        "Klasse 7a – gewechselt: Anna Arndt (import_anna) nach 8a",
        "Klasse 7b – herausgenommen: Cem Çelik (import_cem)",
        "Klasse 8a – gewechselt: Anna Arndt (import_anna) aus 7a",
        "Lehrkraft Frau Albers (import_albers) – keine Klasse mehr (vorher 7a)",
        "Lehrkraft Herr Brandt (import_brandt) – Klassen: 7a, 8a (vorher keine)",
    }));
    // Two accounts are new, Dora's and Herr Brandt's, so the real import did write the file the
    // probe had left out.
    QCOMPARE(readPasswords(passwords).keys().size(), 2);
    QVERIFY(serverState() != before);
}

void ClassImportTest::accountsWithoutPasswordAreRefusedWhenRequired()
{
    ImportOptions options;
    options.passwordRequired = true;
    // `passwordRequired` is set without a password file, so both new accounts would be without a
    // password. The message gives their number.
    const ImportOutcome refused = importWith(pupilsHead + "7a;import_anna;Anna Arndt\n7a;import_ben;Ben Böhm\n", {}, options);
    QCOMPARE(refused.status, ImportStatus::Failed);
    QVERIFY2(refused.message.startsWith(QStringLiteral("Der Import würde 2 Zugänge ohne Passwort anlegen.")),
             qPrintable(refused.message));
    // init() left no roles of the import and empty tables, so an empty state means that the
    // refusal came before anything was kept.
    QCOMPARE(serverState(), QStringList());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    options.passwordFile = folder.filePath(QStringLiteral("passwoerter.csv"));
    QCOMPARE(importWith(pupilsHead + "7a;import_anna;Anna Arndt\n", {}, options).status, ImportStatus::Done);
    // Only the accounts it would create need a password: the existing ones go through without one.
    options.passwordFile.clear();
    // Anna exists since the import before and is moved to 7b, so no account is created and
    // `passwordRequired` finds nothing to refuse.
    QCOMPARE(importWith(pupilsHead + "7b;import_anna;Anna Arndt\n", {}, options).status, ImportStatus::Done);
}

QTEST_GUILESS_MAIN(ClassImportTest)
#include "tst_classimport.moc"
