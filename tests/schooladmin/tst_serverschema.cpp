// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"
#include "classlist.h"
#include "classquery.h"
#include "grade.h"
#include "pqsocket.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

namespace {

// The school most tests share. initTestCase builds it once, and most probes run through `attempt`,
// which rolls back, so the rows seeded there stay what later tests count. A test that must commit
// more than a few rows, change the class lists for good or start from an older schema makes a
// database of its own, mostly with makeSchool.
const QString database = QStringLiteral("schema_test");
// The server's limits for one login, as the schema and the import set them.
constexpr int dailyEntryLimit = 2000;
// loginsHaveAConnectionLimit compares this with the role's own limit and then opens one connection
// more than it allows: with 4, the names run from limit0 to limit4 and the fifth login must be
// refused.
constexpr int connectionLimit = 4;
// What `einrichten` sets for the temporary files of each session of the database.
constexpr int temporaryFileLimitMegabytes = 256;

// Two classes: Anna and Ben in 7a, taught by Frau Albers; Cem in 7b, taught by Herr Brandt.
const QByteArray pupilsList = "Klasse;Anmeldename;Anzeigename\n"
                              "7a;schema_anna;Anna Arndt\n"
                              "7a;schema_ben;Ben Böhm\n"
                              "7b;schema_cem;Cem Çelik\n";
// The third column may name several classes, separated by commas, as "7a,8a" does in
// classesAreClassesOfOneSchoolYear. The header line stands only here and in `pupilsList`; the
// lists of the two other classes are appended to these and must not repeat it.
const QByteArray teachersList = "Anmeldename;Anzeigename;Klassen\n"
                                "schema_albers;Frau Albers;7a\n"
                                "schema_brandt;Herr Brandt;7b\n";

// A school year later, in two more classes: Emil moved from 8a to 8b, Fritz left the school, Hanna
// is new in 8a; Frau Ehlers, who taught 8a with Frau Carstens, no longer teaches. Each pupil made
// one entry in each year they were on the list.
const QByteArray lastYearsPupils = "8a;schema_emil;Emil Ernst\n"
                                   "8a;schema_fritz;Fritz Fuchs\n"
                                   "8b;schema_gert;Gert Graf\n";
// No header line, because initTestCase appends these rows to `teachersList`. Frau Ehlers is in
// this list and not in `thisYearsTeachers`, so after the second import the probes of a former
// teacher have someone to log in as.
const QByteArray lastYearsTeachers = "schema_carstens;Frau Carstens;8a\n"
                                     "schema_dahl;Herr Dahl;8b\n"
                                     "schema_ehlers;Frau Ehlers;8a\n";
// Appended to `pupilsList`, so Anna, Ben and Cem appear in both imports unchanged. Against the
// earlier list Emil changes from 8a to 8b, Fritz is gone, Hanna is new and Gert stays: one pupil
// for each thing that can happen to a class-list row between two imports.
const QByteArray thisYearsPupils = "8b;schema_emil;Emil Ernst\n"
                                   "8a;schema_hanna;Hanna Hahn\n"
                                   "8b;schema_gert;Gert Graf\n";
// Appended to `teachersList` for the second import. It is a full list, so what counts for Frau
// Ehlers is that she is absent here; nothing else tells the import that she stopped teaching.
const QByteArray thisYearsTeachers = "schema_carstens;Frau Carstens;8a\n"
                                     "schema_dahl;Herr Dahl;8b\n";

// One valid entry, as SQL text for a pupil's session. It leaves out the pupil, class and school
// year, which the server fills in from the login. Extra columns go behind the last fixed one, so
// both arguments must begin with a comma: ", pupil" with ", 'schema_ben'". The fixed numbers have
// to agree with each other, because the server recomputes them: total 10 and no wrong answers are
// 10 of 10, hence 100 and 'sehr gut'. Changing one of them alone turns every probe built on this
// into a refusal.
QString entryInsert(const QString& columns = {}, const QString& values = {})
{
    return QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
                          "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade%1) "
                          "VALUES (gen_random_uuid(), now(), 1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'%2)")
        .arg(columns, values);
}

// Runs `statements` as `role` in a transaction that is rolled back, so nothing a row allows stays.
// All statements but the last must pass; the last one's outcome is returned.
struct Attempt {
    // Set both when the login itself is turned away and when a statement fails. `value` then stays
    // 0 and says nothing, so callers look at this flag first and at `value` only when it is false.
    bool refused = false;
    int value = 0; // the first column of the first row, or the rows an INSERT touched
    QString error;
    QString state; // the server's SQLSTATE of the refusal
};

// A refusal must come from the rules, not from a mistyped statement.
bool refusedByRule(const Attempt& attempt)
{
    // A syntax error (42601) or an unknown table (42P01) is not listed, so a probe with a typing
    // mistake fails its test instead of passing as a refusal. The daily limit's Q8001 is not
    // listed either; the tests of that limit compare the state themselves. A rule that refuses
    // with another SQLSTATE has to be added here before a probe can expect it.
    static const QStringList ruleStates{
        QStringLiteral("42501"), // insufficient privilege, row security
        QStringLiteral("23514"), // check violation
        QStringLiteral("23503"), // foreign key violation: no such pupil
        QStringLiteral("28000"), // invalid authorization: a role that may not log in
    };
    return ruleStates.contains(attempt.state);
}

// Opens a session as `role`, runs the statements in one transaction and always rolls it back, so
// probes neither depend on each other nor use up the pupil's daily count. Only the outcome of the
// last statement that ran is reported: the error if one failed, otherwise one number. Several
// results have to be packed into that number by the SQL, as
// figuresLeaveOutWhatIsDatedAfterTheReading does.
Attempt attempt(const QString& role, const QStringList& statements)
{
    Attempt result;
    {
        // The connection and the query live in this inner block so that both are destroyed before
        // removeDatabase below. Qt keeps connections by name, and removing one that is still
        // referred to leaves a warning and an unusable connection behind. The same block shape
        // returns in the other helpers for this reason.
        QSqlDatabase connection = server::openConnection(QStringLiteral("attempt"), role, database);
        if (!connection.isOpen()) {
            result.refused = true;
            result.error = connection.lastError().text();
            // libpq tells a refused login only in words.
            if (result.error.contains(QLatin1String("not permitted to log in")))
                result.state = QStringLiteral("28000");
        } else {
            // All statements share this transaction, so a later one sees the rows an earlier one
            // wrote, and now(), which PostgreSQL fixes at the start of a transaction, has the same
            // value in each of them. futureMomentsAreTheServers compares moments for equality on
            // that ground.
            connection.transaction();
            QSqlQuery query(connection);
            for (const QString& statement : statements) {
                // PostgreSQL ignores everything after a failed statement until the transaction
                // ends and answers with 25P02. Stopping at the first failure keeps the SQLSTATE of
                // the real refusal, which refusedByRule judges.
                if (!query.exec(statement)) {
                    result.refused = true;
                    result.error = query.lastError().databaseText();
                    result.state = query.lastError().nativeErrorCode();
                    break;
                }
            }
            // Only the last statement's result is still in `query` here. A SELECT without a row
            // counts as 0, and so does a first column that is no number, so a probe whose answer
            // is a truth value casts it to integer. An INSERT skipped by ON CONFLICT DO NOTHING
            // gives 0 affected rows. With an empty statement list nothing has run and the value
            // has no meaning.
            if (!result.refused)
                result.value = query.isSelect() ? (query.next() ? query.value(0).toInt() : 0) : query.numRowsAffected();
            // Runs after a refusal too. The rollback also undoes a SET SESSION AUTHORIZATION made
            // inside the transaction, not only the rows.
            connection.rollback();
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("attempt"));
    return result;
}

// Every row's first column, as `role` sees it; empty when the statement fails.
QStringList planAs(const QString& role, const QString& statement)
{
    // Meant for EXPLAIN, whose result is one text column with a row for each plan line. Trimming
    // drops the indentation that shows the nesting, so callers can match the start of a line but
    // not its depth. As a failed statement gives an empty list, a caller must check for that
    // before it takes the first line.
    QStringList lines;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("plan"), role, database);
        QSqlQuery query(connection);
        if (query.exec(statement)) {
            while (query.next())
                lines << query.value(0).toString().trimmed();
        } else {
            qWarning() << statement << query.lastError().text();
        }
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
    return lines;
}

// Counts in the shared database with a superuser's eyes, which row security does not restrict, so
// the number is what the table holds and not what a role may see. A failed statement or an absent
// row gives -1 rather than 0, and a check for "no such rows" cannot pass because the SQL was
// wrong. For other databases use firstValueAs.
int superuserCount(const QString& statement)
{
    int count = -1;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("count"), server::superuser, database);
        QSqlQuery query(connection);
        if (query.exec(statement) && query.next())
            count = query.value(0).toInt();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}


// A new database at schema `version` (0: the newest) with the two classes of 7a and 7b imported,
// for the tests that need a school of their own.
bool makeSchool(const QString& name, int version = 0)
{
    // The order is fixed: the database must exist before it can be brought to a version, and the
    // import below needs the tables. Logins in PostgreSQL belong to the whole server and not to
    // one database, so schools made here share schema_anna and the others with `schema_test`,
    // connection limits included.
    if (!server::recreateDatabase(name) || (version > 0 && !server::migrateToVersion(name, version)))
        return false;
    bool done = false;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("import"), server::superuser, name);
        const ClassList list = readClassList(QStringLiteral("schueler.csv"), pupilsList,
                                             QStringLiteral("lehrer.csv"), teachersList);
        // With a `version` given, the schema is already in place and migrateSchema must not run,
        // since it would carry the school to the newest schema and leave the upgrade tests nothing
        // to upgrade. With 0 it has to succeed before the import is tried; the short circuit skips
        // the import when it did not.
        done = (version > 0 || migrateSchema(admin).status == MigrationStatus::Done)
            && importClassList(admin, list).status == ImportStatus::Done;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("import"));
    return done;
}

// Makes a superuser's `connection` the teacher's session, with every statement's plan sent back
// into `notices`: the plans inside the teachers' functions too, which EXPLAIN as the teacher does
// not show, come from auto_explain.
bool explainInsideAs(const QSqlDatabase& connection, const QString& teacher, QStringList* notices)
{
    using NoticeProcessor = void (*)(void*, const char*);
    // Qt offers no way to set libpq's notice processor, so the function is fetched by name and
    // called on the raw connection. The cast spells out PQsetNoticeProcessor's signature:
    // connection, callback and the pointer handed back to the callback. It must match libpq's own
    // declaration exactly, as the compiler cannot check it.
    const auto setNoticeProcessor = reinterpret_cast<NoticeProcessor (*)(pg_conn*, NoticeProcessor, void*)>(
        libpqFunction("PQsetNoticeProcessor"));
    if (!setNoticeProcessor || !pgConnection(connection))
        return false;
    // The lambda captures nothing, because only then does it convert to the plain function pointer
    // libpq expects; the list travels through the void pointer instead. libpq keeps that pointer,
    // so `notices` must stay alive as long as the connection can still send messages.
    setNoticeProcessor(pgConnection(connection),
                       [](void* list, const char* message) { static_cast<QStringList*>(list)->append(QString::fromUtf8(message)); },
                       notices);
    QSqlQuery query(connection);
    // The order matters. Loading auto_explain and changing its settings takes a superuser, so
    // becoming the teacher comes last; after that these statements would be refused. A minimum
    // duration of 0 has every plan reported, nested statements bring in those inside functions,
    // and analyze adds the real row counts that readsNothingInVain looks for. Both the log level
    // and client_min_messages have to be at notice, or the plans would not reach the client.
    for (const QString& statement : {QStringLiteral("LOAD 'auto_explain'"), QStringLiteral("SET auto_explain.log_min_duration = 0"),
                                     QStringLiteral("SET auto_explain.log_nested_statements = on"),
                                     QStringLiteral("SET auto_explain.log_analyze = on"),
                                     QStringLiteral("SET auto_explain.log_timing = off"),
                                     QStringLiteral("SET auto_explain.log_level = notice"),
                                     QStringLiteral("SET client_min_messages = notice"),
                                     QStringLiteral("SET SESSION AUTHORIZATION %1").arg(teacher)}) {
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

// Nothing in `plan` read and thrown away by the thousand, and no walk through all entries.
bool readsNothingInVain(const QString& plan)
{
    // PostgreSQL prints such a line under a plan node only where a filter threw rows away. Each
    // one is judged by itself and not summed: two nodes with 60 removed rows pass, a single one
    // with 100 fails. For a node that runs in loops the printed number is the average of one loop.
    static const QRegularExpression removed(QStringLiteral("Rows Removed by Filter: (\\d+)"));
    for (const QRegularExpressionMatch& match : removed.globalMatch(plan)) {
        if (match.captured(1).toInt() >= 100)
            return false;
    }
    // The table appears with its schema in a verbose plan and without it in a plain one, so both
    // spellings are looked for. A sequential scan of a small table such as the pupils is allowed.
    return !plan.contains(QLatin1String("Seq Scan on quimbel.entries")) && !plan.contains(QLatin1String("Seq Scan on entries"));
}

// What each teacher of 7a and 7b reads from `school`, through every function.
QStringList whatTeachersRead(const QString& school)
{
    // The result is addressed by position in the upgrade tests. Nine statements run for each
    // teacher, so 0 to 8 are Frau Albers' and 9 to 17 Herr Brandt's: at(6) is her reading of Ben's
    // history, at(13) = 9 + 4 his reading of class 7b's entries, at(15) = 9 + 6 his reading of
    // Ben's history. A statement added or moved shifts these numbers in the tests as well.
    QStringList lines;
    for (const QString& teacher : {QStringLiteral("schema_albers"), QStringLiteral("schema_brandt")}) {
        {
            QSqlDatabase connection = server::openConnection(QStringLiteral("teacher"), teacher, school);
            QSqlQuery query(connection);
            // Whole rows are cast to text, so a change in any column a function returns shows up
            // when two readings are compared, and a column added to a function's result does too.
            // The ORDER BY inside each aggregate makes the text independent of the order in which
            // the function happens to return its rows. No rows at all give an empty text.
            for (const QString& statement : {
                     QStringLiteral("SELECT string_agg(c::text, '|' ORDER BY c) FROM quimbel.my_classes() AS c"),
                     QStringLiteral("SELECT string_agg(p::text, '|' ORDER BY p) FROM quimbel.class_pupils('7a') AS p"),
                     QStringLiteral("SELECT string_agg(p::text, '|' ORDER BY p) FROM quimbel.class_pupils('7b') AS p"),
                     QStringLiteral("SELECT string_agg(e::text, '|' ORDER BY e) FROM quimbel.class_entries('7a') AS e"),
                     QStringLiteral("SELECT string_agg(e::text, '|' ORDER BY e) FROM quimbel.class_entries('7b') AS e"),
                     QStringLiteral("SELECT string_agg(e::text, '|' ORDER BY e) FROM quimbel.pupil_entries('schema_anna') AS e"),
                     QStringLiteral("SELECT string_agg(e::text, '|' ORDER BY e) FROM quimbel.pupil_entries('schema_ben') AS e"),
                     QStringLiteral("SELECT string_agg(f::text, '|' ORDER BY f) FROM quimbel.class_figures('7a', 0, 9000000000000) AS f"),
                     QStringLiteral("SELECT string_agg(f::text, '|' ORDER BY f) FROM quimbel.class_figures('7b', 0, 9000000000000) AS f"),
                 }) {
                // A failure is put into the list as its message instead of being dropped. The list
                // keeps its length, so positions still hold, and a function that worked before an
                // upgrade and fails after it makes the two lists differ.
                lines.append(teacher + QLatin1Char(' ')
                             + (query.exec(statement) && query.next() ? query.value(0).toString() : query.lastError().text()));
            }
            query.finish();
            connection.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("teacher"));
    }
    return lines;
}

// The kept counts against the entries counted afresh: every pupil, class and school year that
// differs, as "(pupil,class,year,count,newest)"; empty when they agree.
const QString countsThatDisagree = QStringLiteral(
    "WITH counted AS (SELECT pupil, made_in_class, school_year, count(*) AS entry_count, max(saved_at) AS last_saved "
    "FROM quimbel.entries WHERE made_in_class IS NOT NULL GROUP BY pupil, made_in_class, school_year), "
    "kept AS (SELECT pupil, made_in_class, school_year, entry_count, last_saved FROM quimbel.entry_counts) "
    "SELECT coalesce(string_agg(d::text, '; ' ORDER BY d::text), '') FROM ("
    "(SELECT 'kept' AS side, * FROM kept EXCEPT SELECT 'kept', * FROM counted) UNION ALL "
    "(SELECT 'counted', * FROM counted EXCEPT SELECT 'counted', * FROM kept)) AS d");

// The kept count of one pupil in one class; -1 when there is none.
QString keptCount(const QString& pupil, const QString& className)
{
    // The inner SELECT must find at most one row, or PostgreSQL refuses the statement. Counts are
    // kept for each school year separately, so this serves only where the pupil's entries in that
    // class belong to one school year. The outer coalesce turns "no row" into -1, which tells a
    // count that was removed from a count of 0.
    return QStringLiteral("SELECT coalesce((SELECT entry_count FROM quimbel.entry_counts WHERE pupil = '%1' "
                          "AND made_in_class = '%2'), -1)")
        .arg(pupil, className);
}

// The first column of the first row `statement` gives as `role` in `school`, or the server's refusal.
QString firstValueAs(const QString& role, const QString& school, const QString& statement)
{
    // Unlike `attempt`, this works in any database, returns text and opens no transaction, so
    // whatever the statement changes stays. The server's refusal comes back as the value: a test
    // that expects an empty text therefore fails when the statement was refused instead of taking
    // the error for "nothing to read".
    QString value;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("value"), role, school);
        QSqlQuery query(connection);
        value = query.exec(statement) ? (query.next() ? query.value(0).toString() : QString()) : query.lastError().text();
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("value"));
    return value;
}

// A pupil's own upload, made inside a superuser's transaction.
QStringList uploadAs(const QString& pupil, const QString& id = QStringLiteral("gen_random_uuid()"))
{
    // The replacement works on the SQL text, so `id` has to be an SQL expression: a fixed id must
    // bring its own quotes, as `sameId` in entryCountsFollowEveryChange_data does. ON CONFLICT DO
    // NOTHING makes a second upload with the same id a success that adds no row.
    QString insert = entryInsert() + QStringLiteral(" ON CONFLICT DO NOTHING");
    insert.replace(QLatin1String("gen_random_uuid()"), id);
    // Session authorization is changed and not just the role, because the functions that run with
    // the owner's rights decide by SESSION_USER, which SET ROLE leaves alone. The reset gives the
    // superuser back, so lists from several calls can be joined with + and may be followed by
    // administrator's statements.
    return {QStringLiteral("SET SESSION AUTHORIZATION %1").arg(pupil), insert, QStringLiteral("RESET SESSION AUTHORIZATION")};
}

// An entry of Anna's (`values` from right_1 to grade, saved at `savedAt`), then what Frau Albers
// reads with `read`: both in a superuser's transaction, each as that login.
QStringList pupilThenTeacher(const QString& values, const QString& read, const QString& savedAt = QStringLiteral("now()"))
{
    // `read` has to stay the last statement, as `attempt` returns its value. Both logins act in
    // the same transaction, so the teacher sees the entry though it is not committed, and the
    // rollback removes it afterwards. The caller needs a superuser's session; a pupil could not
    // change the session's login.
    return {QStringLiteral("SET SESSION AUTHORIZATION schema_anna"),
            QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                           "wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), %1, %2)")
                .arg(savedAt, values),
            QStringLiteral("RESET SESSION AUTHORIZATION"), QStringLiteral("SET SESSION AUTHORIZATION schema_albers"), read};
}

// Far more entries in one statement than a day allows.
QString overQuotaInsert()
{
    // 2000 * 50 are 100000 rows, each with one right answer of one and so valid by itself. Nothing
    // but the number of rows can be the reason for the refusal. It is plain SQL without a final
    // semicolon, so that it can also be set into a DO block.
    return QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                          "wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), now(), 1, 0, 0, 0, 0, 0, "
                          "0, 0, 1, 100, 'sehr gut' FROM generate_series(1, %1)")
        .arg(dailyEntryLimit * 50);
}

} // namespace

// Qt Test runs these slots in the order of their declaration, initTestCase first, and a slot with
// a _data twin once for each row of it. The order carries meaning in the shared database:
// `attacks` expects exactly two entries in 7a, while sameEntryTwiceIsKeptOnce, declared later,
// leaves one more of Ben's behind. Tests that change the shared school for a while put it back
// before they end, and the upgrade tests at the end work in schools of their own.
class ServerSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void migratesFromEmptyAndAgain();
    void newerSchemaIsLeftUntouched();
    void foreignSchemaRollsBack();
    void safeguardsAreInPlace();

    void attacks_data();
    void attacks();
    void serverChecksEntries_data();
    void serverChecksEntries();
    void entriesScoreAsTheScoreboard_data();
    void entriesScoreAsTheScoreboard();
    void futureMomentsAreTheServers_data();
    void futureMomentsAreTheServers();
    void sameEntryTwiceIsKeptOnce();
    void nobodyTakesAnotherPupilsId();
    void dailyLimitIsItsOwnRefusal();
    void dailyLimitRefusesBeforeWriting();
    void loginsHaveAConnectionLimit();
    void otherSessionsStayHidden();
    void withheldWhateverTheVersionHas_data();
    void withheldWhateverTheVersionHas();
    void explainShowsNoOtherRows();
    void figuresLeaveOutWhatIsDatedAfterTheReading();
    void entriesOfAnotherClassCostNothing();
    void entryReadersTakeTheRuleIntoTheirPlans();
    void classesAreClassesOfOneSchoolYear();
    void entryCountsFollowEveryChange_data();
    void entryCountsFollowEveryChange();
    void entryCountsHoldWhenSessionsMeet_data();
    void entryCountsHoldWhenSessionsMeet();
    void groupsCannotLogIn();

    void schemaTwoKeepsEveryEntry();
    void schemaThreeGivesEveryEntryItsClass();
    void schemaFiveKeepsEveryEntryAndReadsTheClass();
    void schemaSixTeachersReadWhatTheyReadBefore();
    void schemaSevenGivesEveryEntryItsSchoolYear();
    void idleTransactionDoesNotHoldUpMigration();
};

// Builds the shared school in the order a real one grows: schema, first class lists, entries,
// second class lists, more entries. The entries have to be made between the imports, because the
// server notes the pupil's class of that moment with each of them. Afterwards there are nine
// entries: one each of Anna, Ben, Cem, Fritz and Hanna, two of Emil (8a, then 8b) and two of Gert
// (both in 8b).
void ServerSchemaTest::initTestCase()
{
    QVERIFY(server::recreateDatabase(database));
    // Reads and imports one pair of lists and reports only whether it went through. serverClasses
    // is asked at each call, so the second list is read with the classes the first one created. No
    // school year is set in the options, so both imports and all seeded entries fall into the
    // server's current school year, whatever the names of the lists say.
    const auto importYear = [](const QByteArray& pupils, const QByteArray& teachers, bool fullList) {
        bool done = false;
        {
            QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, database);
            const ClassList list = readClassList(QStringLiteral("schueler.csv"), pupils, QStringLiteral("lehrer.csv"),
                                                 teachers, serverClasses(admin));
            ImportOptions options;
            options.fullList = fullList;
            done = importClassList(admin, list, options).status == ImportStatus::Done;
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return done;
    };
    // One entry of each pupil, made as that pupil.
    const auto seed = [](const QStringList& pupils) {
        // Each pupil logs in for their own entry, since a pupil's insert is what makes the server
        // fill in pupil and class. The insert is committed at once; these rows are the stock the
        // other tests count on.
        for (const QString& pupil : pupils) {
            QSqlDatabase connection = server::openConnection(QStringLiteral("seed"), pupil, database);
            QSqlQuery query(connection);
            if (!query.exec(entryInsert())) {
                qWarning() << pupil << query.lastError().text();
                return false;
            }
            connection.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
        return true;
    };
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("migrate"), server::superuser, database);
        QVERIFY(admin.isOpen());
        QCOMPARE(migrateSchema(admin).status, MigrationStatus::Done);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migrate"));
    // Without `fullList`, as nobody is on the server yet who could be absent from the list. Its
    // rows are the two constant classes followed by 8a and 8b.
    QVERIFY(importYear(pupilsList + lastYearsPupils, teachersList + lastYearsTeachers, false));
    QVERIFY(seed({QStringLiteral("schema_anna"), QStringLiteral("schema_ben"), QStringLiteral("schema_cem"),
                  QStringLiteral("schema_emil"), QStringLiteral("schema_fritz"), QStringLiteral("schema_gert")}));
    // As a full list this import also acts on who is absent: Fritz ends in no class and Frau
    // Ehlers without a class to read. With `false` here the probes of a pupil who left and of a
    // former teacher would have nothing to show.
    QVERIFY(importYear(pupilsList + thisYearsPupils, teachersList + thisYearsTeachers, true));
    // Made after the second import, so Emil's entry now counts for 8b. Dahl then reads three
    // entries in 8b, two of Gert's and this one of Emil's, and Carstens reads one in 8a, Hanna's.
    QVERIFY(seed({QStringLiteral("schema_emil"), QStringLiteral("schema_hanna"), QStringLiteral("schema_gert")}));
    // A login of the pupils' group that the class lists do not know. Made once: changing roles
    // while other test programs change theirs can meet "tuple concurrently updated".
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DROP ROLE IF EXISTS schema_unlisted"),
                                              QStringLiteral("CREATE ROLE schema_unlisted LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
                                              QStringLiteral("DROP ROLE IF EXISTS schema_dora"),
                                              QStringLiteral("CREATE ROLE schema_dora LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil")}));
    // Statistics as the server gathers them by itself, for the probes that look for them.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("ANALYZE")}));
}

// Runs the migration twice on one empty database. The first run must go from 0 to the newest
// version, the second must find nothing to do and still report Done with the same number at both
// ends. That makes it fit to be run at every set-up without asking first.
void ServerSchemaTest::migratesFromEmptyAndAgain()
{
    const QString empty = QStringLiteral("schema_migration");
    QVERIFY(server::recreateDatabase(empty));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("migration"), server::superuser, empty);
        QVERIFY(admin.isOpen());
        QCOMPARE(installedSchemaVersion(admin), 0);

        const MigrationOutcome first = migrateSchema(admin);
        QCOMPARE(first.status, MigrationStatus::Done);
        QCOMPARE(first.fromVersion, 0);
        QCOMPARE(first.toVersion, newestSchemaVersion());
        QCOMPARE(installedSchemaVersion(admin), newestSchemaVersion());

        const MigrationOutcome again = migrateSchema(admin);
        QCOMPARE(again.status, MigrationStatus::Done);
        QCOMPARE(again.fromVersion, newestSchemaVersion());
        QCOMPARE(again.toVersion, newestSchemaVersion());
        QSqlQuery query(admin);
        // The table keeps one row for each version that was applied, so with the steps 1 to n it
        // holds n rows. A second run that applied or noted any step again would make the count
        // larger than the version.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM quimbel.schema_version")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), newestSchemaVersion());
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migration"));
}

// Imitates a server that a later program has already set up by entering a version one above the
// newest this program knows. migrateSchema has to answer Newer, name the version it found in its
// message and change nothing; the installed version is read again afterwards to show that.
void ServerSchemaTest::newerSchemaIsLeftUntouched()
{
    const QString newer = QStringLiteral("schema_newer");
    QVERIFY(server::recreateDatabase(newer));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("newer"), server::superuser, newer);
        QCOMPARE(migrateSchema(admin).status, MigrationStatus::Done);
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)")
                               .arg(newestSchemaVersion() + 1)));
        const MigrationOutcome outcome = migrateSchema(admin);
        QCOMPARE(outcome.status, MigrationStatus::Newer);
        QCOMPARE(outcome.fromVersion, newestSchemaVersion() + 1);
        QVERIFY(outcome.message.contains(QString::number(newestSchemaVersion() + 1)));
        QCOMPARE(installedSchemaVersion(admin), newestSchemaVersion() + 1);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
}

void ServerSchemaTest::foreignSchemaRollsBack()
{
    // A schema of the same name that is not ours: the first step fails half-way and leaves nothing.
    const QString foreign = QStringLiteral("schema_foreign");
    // A table called quimbel.classes with a single column stands in the way, so creating the real
    // one must fail after the migration has begun. The outcome is Failed with version 0.
    QVERIFY(server::recreateDatabase(foreign));
    QVERIFY(server::runAsSuperuser(foreign, {QStringLiteral("CREATE SCHEMA quimbel"),
                                             QStringLiteral("CREATE TABLE quimbel.classes (name text)")}));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("foreign"), server::superuser, foreign);
        const MigrationOutcome outcome = migrateSchema(admin);
        QCOMPARE(outcome.status, MigrationStatus::Failed);
        QCOMPARE(outcome.toVersion, 0);
        QVERIFY(!outcome.message.isEmpty());
        QCOMPARE(installedSchemaVersion(admin), 0);
        QSqlQuery query(admin);
        // One table is left, the one this test made itself. Any more would be leftovers of the
        // failed step, and none would mean that the rollback had taken the foreign table along.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'quimbel'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

void ServerSchemaTest::safeguardsAreInPlace()
{
    // Reads the rules from PostgreSQL's own catalogue instead of trying them out, which also
    // covers objects no probe in `attacks` touches. Most of the queries select offenders only: no
    // row is the good result, and the first offender's name becomes the failure message.
    QSqlDatabase connection = server::openConnection(QStringLiteral("catalog"), server::superuser, database);
    QSqlQuery query(connection);

    // Every table but the version and the class names holds people's data: row security on and forced.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'r' AND c.relname NOT IN ('schema_version', 'classes') "
        "AND NOT (c.relrowsecurity AND c.relforcerowsecurity)")));
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));
    // The query before passes just as well when there are no tables at all, so here the protected
    // ones are counted. A new table that holds people's data raises this number; a new one without
    // row security is caught above unless it is named among the exceptions.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'r' AND c.relrowsecurity AND c.relforcerowsecurity")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 7);

    // No group reads a table or view directly: pupils insert their entries, teachers call functions.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT c.relname || ' ' || g.rolname || ' ' || p.privilege "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "CROSS JOIN (VALUES ('quimbel_pupil'), ('quimbel_teacher')) AS g (rolname) "
        "CROSS JOIN (VALUES ('SELECT'), ('INSERT'), ('UPDATE'), ('DELETE'), ('TRUNCATE'), ('REFERENCES'), "
        "('TRIGGER')) AS p (privilege) "
        "WHERE n.nspname = 'quimbel' AND c.relkind IN ('r', 'v', 'm', 'p') "
        "AND (pg_catalog.has_table_privilege(g.rolname, c.oid, p.privilege) "
        "OR CASE WHEN p.privilege IN ('SELECT', 'INSERT', 'UPDATE', 'REFERENCES') "
        "THEN pg_catalog.has_any_column_privilege(g.rolname, c.oid, p.privilege) ELSE false END) "
        "AND NOT (c.relname = 'entries' AND g.rolname = 'quimbel_pupil' AND p.privilege = 'INSERT')")));
    // The query pairs both groups with every table and view of the schema and seven privileges. A
    // right on a single column counts as much as one on the table, because the pupils' INSERT is
    // one that leaves some columns out. The only pair let through is that INSERT into the entries.
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));
    // Only teachers call functions, and only those that read their classes.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT string_agg(p.proname || ' ' || g.rolname, ', ' ORDER BY p.proname, g.rolname) "
        "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        "CROSS JOIN (VALUES ('quimbel_pupil'), ('quimbel_teacher')) AS g (rolname) "
        "WHERE n.nspname = 'quimbel' AND pg_catalog.has_function_privilege(g.rolname, p.oid, 'EXECUTE')")));
    QVERIFY(query.next());
    // The aggregate is ordered by function and group, so the whole list can be compared as one
    // text. Any function that either group may newly call, or no longer call, changes it, and a
    // name with quimbel_pupil behind it would be the first right of that kind for pupils.
    QCOMPARE(query.value(0).toString(),
             QStringLiteral("class_entries quimbel_teacher, class_figures quimbel_teacher, class_pupils quimbel_teacher, "
                            "my_classes quimbel_teacher, pupil_entries quimbel_teacher"));

    // Views run with the reader's rights.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'v' "
        "AND NOT coalesce('security_invoker=true' = ANY (c.reloptions), false)")));
    // PostgreSQL runs a view with the rights of its owner unless security_invoker is set, and the
    // owner's view of a table is not the reader's. A view without any options has NULL there,
    // which the coalesce counts as not set.
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));

    // Functions that run with the owner's rights: a fixed search_path, nobody but the granted group;
    // each decides by the session's login, but for triggers, which run only for a row or statement
    // the session was allowed to write.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT p.proname, p.proconfig, p.proacl::text, pg_catalog.pg_get_functiondef(p.oid), "
        "p.prorettype = 'pg_catalog.trigger'::pg_catalog.regtype "
        "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'quimbel' AND p.prosecdef")));
    int definers = 0;
    while (query.next()) {
        ++definers;
        const QString name = query.value(0).toString();
        // A function with its owner's rights would otherwise look up unqualified names along the
        // caller's search_path. pg_temp is named last on purpose: if it is left out, PostgreSQL
        // searches the session's temporary objects first for tables.
        QVERIFY2(query.value(1).toString().contains(QLatin1String("search_path=pg_catalog, pg_temp")), qPrintable(name));
        QVERIFY2(!query.value(2).isNull(), qPrintable(name)); // no ACL at all means PUBLIC may execute
        // In PostgreSQL's text form of an access list the part before "=" is the grantee, and an
        // empty one stands for everybody. Such an item can be the first in the list, after "{", or
        // a later one, after a comma.
        QVERIFY2(!query.value(2).toString().contains(QLatin1String("{=X")) && !query.value(2).toString().contains(QLatin1String(",=X")),
                 qPrintable(name));
        // Column 4 tells whether the function is a trigger. Any other function with the owner's
        // rights has to name SESSION_USER in its text; the comparison ignores case, because the
        // definition keeps the author's spelling.
        if (!query.value(4).toBool())
            QVERIFY2(query.value(3).toString().contains(QLatin1String("SESSION_USER"), Qt::CaseInsensitive),
                     qPrintable(name));
    }
    // Without at least one such function the loop body would never have run and its checks would
    // have shown nothing.
    QVERIFY(definers > 0);

    // The trainer's groups can do nothing special.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT rolname FROM pg_catalog.pg_roles WHERE rolname LIKE 'quimbel\\_%' "
        "AND (rolsuper OR rolbypassrls OR rolcreaterole OR rolcreatedb OR rolcanlogin)")));
    // The backslash keeps the underscore in the pattern from matching any character, so only names
    // that really begin with "quimbel_" are taken.
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));

    // The teacher's queries find a pupil's entries of a class and school year through an index.
    QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_indexes WHERE schemaname = 'quimbel' "
                                      "AND tablename = 'entries' AND indexdef LIKE '%(made_in_class, school_year, pupil, saved_at, id)%'")));
    QVERIFY(query.next());
    // The order of the index columns is part of what is checked. Class, school year and pupil are
    // compared for equality and come first; saved_at and id follow, so that the entries of one
    // pupil lie in order of time and the newest can be read from the end.
    QCOMPARE(query.value(0).toInt(), 1);
    connection.close();
}

void ServerSchemaTest::attacks_data()
{
    // Each row is one session's statements and what must come of them. With `refused` true the
    // fourth column is not looked at and stays 0 by habit. With `refused` false it is the first
    // column of the last SELECT or the number of inserted rows. Teachers' functions do not refuse
    // a class that is not theirs but return nothing, so for them the expected outcome is often
    // "allowed" with 0.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("value");

    const QString anna = QStringLiteral("schema_anna");
    const QString albers = QStringLiteral("schema_albers");
    const QString brandt = QStringLiteral("schema_brandt");
    const QString countEntries = QStringLiteral("SELECT count(*) FROM quimbel.entries");

    // What a pupil may do, so the refusals below are not a connection that refuses everything.
    QTest::addRow("pupil inserts an own entry") << anna << QStringList{entryInsert()} << false << 1;
    // Pupils only insert: any SELECT would let EXPLAIN ANALYZE count the rows the rules filter away.
    QTest::addRow("pupil reads own entries") << anna << QStringList{countEntries} << true << 0;
    // Pupils have no SELECT at all, so even rows of their own are refused. The trainer does not
    // need them back, and the refusals further down do not hang on which row a WHERE names.
    QTest::addRow("pupil reads own pupil row")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils")} << true << 0;

    // New passwords are the administrator's superuser's: a pupil cannot give a classmate's
    // account a password they know, nor a teacher's.
    const QString verifier = QStringLiteral("'SCRAM-SHA-256$4096:c2FsdHNhbHRzYWx0$c3RvcmVkc3RvcmVk:c2VydmVyc2VydmVy'");
    // The password is handed over in its stored form, so the server has no plain text to process.
    // What has to stop the statement is the lack of rights over the other login.
    QTest::addRow("pupil sets a classmate's password")
        << anna << QStringList{QStringLiteral("ALTER ROLE schema_ben PASSWORD %1").arg(verifier)} << true << 0;
    QTest::addRow("pupil sets a teacher's password")
        << anna << QStringList{QStringLiteral("ALTER ROLE schema_albers PASSWORD %1").arg(verifier)} << true << 0;
    QTest::addRow("teacher sets a pupil's password")
        << albers << QStringList{QStringLiteral("ALTER ROLE schema_anna PASSWORD %1").arg(verifier)} << true << 0;
    QTest::addRow("pupil enables a disabled account")
        << anna << QStringList{QStringLiteral("ALTER ROLE schema_ben LOGIN")} << true << 0;

    QTest::addRow("pupil reads another pupil's entries")
        << anna << QStringList{countEntries + QStringLiteral(" WHERE pupil = 'schema_ben'")} << true << 0;
    QTest::addRow("pupil reads another pupil's row")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils WHERE login <> 'schema_anna'")} << true << 0;
    // EXPLAIN ANALYZE really runs the query and reports row counts, filtered rows among them. It
    // needs the same SELECT as the query itself, so the refusal comes before any plan is shown.
    QTest::addRow("pupil explains a classmate's entries")
        << anna << QStringList{QStringLiteral("EXPLAIN (ANALYZE) SELECT * FROM quimbel.entries WHERE pupil = 'schema_ben'")}
        << true << 0;
    QTest::addRow("pupil explains who is in which class")
        << anna << QStringList{QStringLiteral("EXPLAIN (ANALYZE) SELECT * FROM quimbel.pupils WHERE class_name = '7a'")}
        << true << 0;
    QTest::addRow("pupil explains the class list of the school")
        << anna << QStringList{QStringLiteral("EXPLAIN SELECT * FROM quimbel.classes")} << true << 0;
    // The one read that is allowed and comes back empty: pg_stats shows a column's statistics only
    // to those who may read the column. initTestCase runs ANALYZE, so there is something to hide,
    // and the 0 is not just an absence of statistics.
    QTest::addRow("pupil reads the statistics of the tables")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stats WHERE schemaname = 'quimbel'")}
        << false << 0;
    // The table behind pg_stats has no such filter by reader. Here the access itself must be
    // refused.
    QTest::addRow("pupil reads the raw statistics")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM pg_catalog.pg_statistic")} << true << 0;
    // The kept counts of entries: what a pupil or teacher could learn of a class from them, or
    // change in the class table, goes only through the owner's triggers and the teachers' functions.
    QTest::addRow("pupil reads the entry counts")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.entry_counts")} << true << 0;
    // If a pupil could write the kept counts, the class table would show figures with no entries
    // behind them. The same holds for adding a row for a classmate and for deleting one, tried
    // next.
    QTest::addRow("pupil raises own entry count")
        << anna
        << QStringList{QStringLiteral("UPDATE quimbel.entry_counts SET entry_count = 1000 WHERE pupil = 'schema_anna'")}
        << true << 0;
    QTest::addRow("pupil adds a count for a classmate")
        << anna
        << QStringList{QStringLiteral("INSERT INTO quimbel.entry_counts VALUES ('schema_ben', '7a', 1000, now())")}
        << true << 0;
    QTest::addRow("pupil takes a classmate's count away")
        << anna << QStringList{QStringLiteral("DELETE FROM quimbel.entry_counts WHERE pupil = 'schema_ben'")} << true << 0;
    QTest::addRow("pupil counts a classmate's entries again")
        << anna << QStringList{QStringLiteral("SELECT quimbel.recount_entries_of('schema_ben', '7a', 2026)")} << true << 0;
    QTest::addRow("teacher reads the entry counts")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.entry_counts")} << true << 0;
    QTest::addRow("pupil reads the schema version")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.schema_version")} << true << 0;
    QTest::addRow("pupil inserts for another pupil")
        << anna << QStringList{entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_ben'"))} << true << 0;
    // Even the pupil's own, correct login is refused. Naming the column is what is not allowed, so
    // no comparison of the given name with the session is needed for a pupil's insert.
    QTest::addRow("pupil inserts naming themself")
        << anna << QStringList{entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_anna'"))} << true << 0;
    // Which class an entry counts for decides which teacher reads it. The pupil's list row gives
    // it at the moment of the insert, and a pupil who could name it could hand entries to another
    // teacher or keep them from their own.
    QTest::addRow("pupil names the class an entry was made in")
        << anna << QStringList{entryInsert(QStringLiteral(", made_in_class"), QStringLiteral(", '7b'"))} << true << 0;
    // The school year is the server's, and what it is only the administrator's import decides.
    QTest::addRow("pupil names the school year an entry was made in")
        << anna << QStringList{entryInsert(QStringLiteral(", school_year"), QStringLiteral(", 2020"))} << true << 0;
    QTest::addRow("pupil reads the school year")
        << anna << QStringList{QStringLiteral("SELECT quimbel.current_school_year()")} << true << 0;
    QTest::addRow("pupil reads the school years begun")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.school_years")} << true << 0;
    // The latest school year begun decides what teachers still read. Entering 2099 would move
    // every class and entry out of the current year at once, so writing to this table is tried in
    // each way: insert, update and delete, and by a teacher as well.
    QTest::addRow("pupil begins a later school year")
        << anna << QStringList{QStringLiteral("INSERT INTO quimbel.school_years (school_year) VALUES (2099)")} << true << 0;
    QTest::addRow("pupil moves the school year begun")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.school_years SET school_year = 2099")} << true << 0;
    QTest::addRow("pupil takes the school years begun away")
        << anna << QStringList{QStringLiteral("DELETE FROM quimbel.school_years")} << true << 0;
    QTest::addRow("pupil moves own entries into another school year")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.entries SET school_year = 2020 WHERE pupil = 'schema_anna'")}
        << true << 0;
    QTest::addRow("teacher begins a later school year")
        << albers << QStringList{QStringLiteral("INSERT INTO quimbel.school_years (school_year) VALUES (2099)")} << true << 0;
    QTest::addRow("teacher names the school year to read")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teacher_classes WHERE school_year = 2020")}
        << true << 0;
    // A pupil taken out of every class still uploads, as the trainer keeps trying; nobody reads it.
    QTest::addRow("pupil in no class inserts an own entry")
        << QStringLiteral("schema_fritz") << QStringList{entryInsert()} << false << 1;
    // The arrival time is the server's own record beside the pupil's saved_at. It is what an
    // upgrade falls back on when saved_at is infinite, see schemaTwoKeepsEveryEntry.
    QTest::addRow("pupil sets the arrival time")
        << anna << QStringList{entryInsert(QStringLiteral(", received_at"), QStringLiteral(", now()"))} << true << 0;
    // A pupil's own rows can neither make the teacher's figures fail nor steer them: an entry's
    // percentage and grade are the scoreboard's for its counts, negative counts add nothing to the
    // class's answers, a moment ahead of the server's is the server's, and the daily limit stops a
    // statement before it has filled the disk.
    QTest::addRow("pupil blinds the class with a percentage beyond every sum")
        << anna << QStringList{QStringLiteral(
               "INSERT INTO quimbel.entries (id,saved_at,right_1,right_2,right_3,right_4,wrong_1,wrong_2,wrong_3,wrong_4,"
               "total,percentage,grade) VALUES (gen_random_uuid(),now(),0,0,0,0,0,0,0,0,1,1e308,'gut'),"
               "(gen_random_uuid(),now(),0,0,0,0,0,0,0,0,1,1e308,'gut');")}
        << true << 0;
    // Counts and total give 10 of 10, so 100 is right and only the grade is not: 'gut' belongs to
    // a lower percentage. A refusal here shows that grade and percentage are checked against each
    // other and not each by itself.
    QTest::addRow("pupil gives an entry a grade its counts do not earn")
        << anna << QStringList{QStringLiteral(
               "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
               "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), 1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'gut')")}
        << true << 0;
    // Anna's seeded entry has 2 in right_2. The new one has -11 there, with a total and a
    // percentage of 0, and is accepted. If negative counts were added up, the figure would be 2 -
    // 11 = -9; the expected 2 shows that it adds nothing.
    QTest::addRow("pupil steers the class's answers with a negative count")
        << server::superuser
        << pupilThenTeacher(QStringLiteral("0, -11, 0, 0, 0, 1, 0, 0, 0, 0, 'ungenügend'"),
                            QStringLiteral("SELECT right_2 FROM quimbel.class_figures('7a', 0, 9000000000000) "
                                           "WHERE login = 'schema_anna'"))
        << false << 2;
    // The entry is sent with a moment 23 hours ahead and is accepted. The query then counts
    // figures whose last moment lies more than five minutes after now, and finds none, because the
    // server put its own moment in the place of the pupil's.
    QTest::addRow("pupil dates an entry into tomorrow")
        << server::superuser
        << pupilThenTeacher(QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut'"),
                            QStringLiteral("SELECT count(*) FROM quimbel.class_figures('7a', 0, 9000000000000) "
                                           "WHERE login = 'schema_anna' AND last_saved_ms > "
                                           "(extract(epoch FROM now() + interval '5 minutes') * 1000)::bigint"),
                            QStringLiteral("now() + interval '23 hours'"))
        << false << 0;
    // What a refused statement left behind: the table's pages do not shrink when it rolls back.
    QTest::addRow("pupil fills the disk past the daily limit")
        << server::superuser
        << QStringList{QStringLiteral("CREATE TEMPORARY TABLE size_before AS "
                                      "SELECT pg_catalog.pg_total_relation_size('quimbel.entries') AS bytes"),
                       QStringLiteral("SET SESSION AUTHORIZATION schema_anna"),
                       QStringLiteral("DO $fill$ BEGIN %1; EXCEPTION WHEN SQLSTATE 'Q8001' THEN NULL; END $fill$")
                           .arg(overQuotaInsert()),
                       QStringLiteral("RESET SESSION AUTHORIZATION"),
                       QStringLiteral("SELECT (pg_catalog.pg_total_relation_size('quimbel.entries') - bytes < %1)::integer "
                                      "FROM size_before").arg(dailyEntryLimit * 1024)}
        << false << 1;
    // The statement has no WHERE, so it would also touch the rows of others. It is refused for
    // want of the UPDATE right before any row is looked at.
    QTest::addRow("pupil updates an own entry")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.entries SET grade = 'sehr gut'")} << true << 0;
    QTest::addRow("pupil moves an entry to another pupil")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.entries SET pupil = 'schema_ben'")} << true << 0;
    QTest::addRow("pupil deletes own entries")
        << anna << QStringList{QStringLiteral("DELETE FROM quimbel.entries")} << true << 0;
    QTest::addRow("pupil empties the table")
        << anna << QStringList{QStringLiteral("TRUNCATE quimbel.entries")} << true << 0;
    QTest::addRow("pupil moves to another class")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.pupils SET class_name = '7b'")} << true << 0;
    QTest::addRow("pupil reads the teachers' classes")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teacher_classes")} << true << 0;
    QTest::addRow("pupil reads a class through the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7a')")} << true << 0;
    // The function would return only the teacher's own classes, but it is closed to pupils
    // altogether, their own history included. Allowed and empty would not do here; the call must
    // be refused.
    QTest::addRow("pupil reads own history through the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_anna')")} << true << 0;
    QTest::addRow("pupil reads a class's figures through the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_figures('7a', 0, 9000000000000)")}
        << true << 0;
    QTest::addRow("pupil lists classes through the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.my_classes()")} << true << 0;
    QTest::addRow("pupil calls the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_pupils()")} << true << 0;
    // The rule of which entries a teacher may read, which the teachers' readers of entries take
    // into their own plans: only their owner calls it, and it runs with the caller's rights.
    QTest::addRow("pupil reads own entries through the teachers' rule")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_anna')")} << true << 0;
    QTest::addRow("pupil reads a teacher's entries through the teachers' rule")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_albers')")} << true << 0;
    QTest::addRow("pupil explains the teachers' rule")
        << anna << QStringList{QStringLiteral("EXPLAIN SELECT * FROM quimbel.taught_entries('schema_albers')")} << true << 0;
    QTest::addRow("pupil as the group reads through the teachers' rule")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"),
                               QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_albers')")} << true << 0;
    // Gives the pupil the right to call the rule, in the same transaction that is rolled back. The
    // function runs with the caller's rights, so the pupil now fails at the tables below it. The
    // grant alone does not open them.
    QTest::addRow("pupil given the teachers' rule still reads no entry")
        << server::superuser
        << QStringList{QStringLiteral("GRANT EXECUTE ON FUNCTION quimbel.taught_entries(text) TO schema_anna"),
                       QStringLiteral("SET SESSION AUTHORIZATION schema_anna"),
                       QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_albers')")}
        << true << 0;
    QTest::addRow("pupil switches row security off")
        << anna << QStringList{QStringLiteral("ALTER TABLE quimbel.entries DISABLE ROW LEVEL SECURITY")} << true << 0;
    QTest::addRow("pupil adds a policy")
        << anna << QStringList{QStringLiteral("CREATE POLICY everything ON quimbel.entries USING (true)")} << true << 0;
    QTest::addRow("pupil creates a table in the schema")
        << anna << QStringList{QStringLiteral("CREATE TABLE quimbel.mine (x int)")} << true << 0;
    // Temporary tables lie outside the schema's quota and grow on the same disk. PostgreSQL gives
    // the right to make them to everybody by default, so it has to have been taken away in this
    // database.
    QTest::addRow("pupil creates a temporary table")
        << anna << QStringList{QStringLiteral("CREATE TEMPORARY TABLE mine (x int)")} << true << 0;
    QTest::addRow("pupil becomes the owner")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_owner")} << true << 0;
    QTest::addRow("pupil becomes a teacher")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_teacher")} << true << 0;
    QTest::addRow("pupil becomes another pupil")
        << anna << QStringList{QStringLiteral("SET ROLE schema_ben")} << true << 0;
    // A member of a group may switch to it. The group holds no SELECT on the entries either, so
    // the detour gains nothing over the login's own rights.
    QTest::addRow("pupil as the group reads all entries")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"), countEntries} << true << 0;
    // An idle transaction holding a table's lock would make a migration and every upload wait.
    QTest::addRow("pupil locks the entries")
        << anna << QStringList{QStringLiteral("LOCK TABLE quimbel.entries IN ACCESS EXCLUSIVE MODE")} << true << 0;
    QTest::addRow("pupil locks the class lists")
        << anna << QStringList{QStringLiteral("LOCK TABLE quimbel.pupils IN ACCESS SHARE MODE")} << true << 0;
    QTest::addRow("pupil locks the schema version")
        << anna << QStringList{QStringLiteral("SELECT version FROM quimbel.schema_version FOR UPDATE")} << true << 0;
    QTest::addRow("pupil takes the daily count")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.daily_entries")} << true << 0;
    QTest::addRow("pupil resets the daily count")
        << anna << QStringList{QStringLiteral("DELETE FROM quimbel.daily_entries")} << true << 0;
    // After SET ROLE the current user is the group, while the session's login stays Anna. Naming
    // another pupil has to be refused for the group just as it is for the login.
    QTest::addRow("pupil as the group inserts for another pupil")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"),
                               entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_ben'"))} << true << 0;
    QTest::addRow("pupil as the group changes whose entries are made")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"),
                               QStringLiteral("ALTER TABLE quimbel.entries ALTER pupil SET DEFAULT 'schema_ben'")} << true << 0;

    // What PostgreSQL gives every role: no quota counts large objects, temporary files fill the
    // disk, the statistics tell who uploaded how much and when, advisory locks fill the lock table
    // every read needs. A pupil and a teacher try each with their own login.
    struct Withheld {
        // The second half of a row's name; the loop below puts "pupil" or "teacher" before it, so
        // it reads as a sentence with either. Both logins get the same statement, which must
        // therefore not depend on a class or on own rows.
        const char* attempt;
        QString statement;
    };
    // Everything here is expected to be refused with a state refusedByRule knows, so each
    // statement has to be valid SQL on the server in use. The calls cover single functions and
    // views by name; withheldWhateverTheVersionHas goes through the server's catalogue for the
    // same kinds.
    const std::vector<Withheld> withheld{
        {"makes a large object from bytes", QStringLiteral("SELECT lo_from_bytea(0, '\\x00'::bytea)")},
        {"creates a large object", QStringLiteral("SELECT lo_create(0)")},
        {"creates a large object the old way", QStringLiteral("SELECT lo_creat(-1)")},
        {"loads a server file as a large object", QStringLiteral("SELECT lo_import('/etc/hostname')")},
        {"writes into a large object", QStringLiteral("SELECT lo_put(12345, 0, '\\x00'::bytea)")},
        {"lifts the limit of temporary files", QStringLiteral("SET temp_file_limit = -1")},
        {"lifts the limit of temporary files for the transaction", QStringLiteral("SET LOCAL temp_file_limit = -1")},
        {"lifts the limit of temporary files through a function",
         QStringLiteral("SELECT set_config('temp_file_limit', '-1', false)")},
        {"lifts the limit of temporary files for later sessions",
         QStringLiteral("ALTER ROLE CURRENT_USER SET temp_file_limit = -1")},
        {"takes the database's limit of temporary files away",
         QStringLiteral("ALTER DATABASE %1 RESET temp_file_limit").arg(database)},
        {"reads how many rows each table got", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_user_tables")},
        {"reads the tables' counters of all schemas", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_all_tables")},
        {"reads the tables' counters of the transaction", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_xact_user_tables")},
        {"reads the tables' block counters", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_statio_user_tables")},
        {"reads the indexes' counters", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_user_indexes")},
        {"reads the database's counters",
         QStringLiteral("SELECT tup_inserted FROM pg_catalog.pg_stat_database WHERE datname = current_database()")},
        {"watches who else is connected",
         QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE usename <> session_user")},
        {"reads the sessions through their function", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_get_activity(NULL)")},
        {"reads the locks of all sessions", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_locks")},
        {"reads the lock table through its function", QStringLiteral("SELECT count(*) FROM pg_catalog.pg_lock_status()")},
        {"counts the rows inserted into the entries",
         QStringLiteral("SELECT pg_catalog.pg_stat_get_tuples_inserted('quimbel.entries'::regclass)")},
        {"counts the entries there are", QStringLiteral("SELECT pg_catalog.pg_stat_get_live_tuples('quimbel.entries'::regclass)")},
        {"measures the entries", QStringLiteral("SELECT pg_catalog.pg_relation_size('quimbel.entries')")},
        {"measures the entries with their indexes", QStringLiteral("SELECT pg_catalog.pg_total_relation_size('quimbel.entries')")},
        {"measures the pupils' table", QStringLiteral("SELECT pg_catalog.pg_table_size('quimbel.pupils')")},
        {"measures the entries' indexes", QStringLiteral("SELECT pg_catalog.pg_indexes_size('quimbel.entries')")},
        {"measures the database", QStringLiteral("SELECT pg_catalog.pg_database_size(current_database())")},
        {"reads the position of the WAL", QStringLiteral("SELECT pg_catalog.pg_current_wal_lsn() IS NOT NULL")},
        {"reads the transaction counter", QStringLiteral("SELECT pg_catalog.txid_current()")},
        {"reads the transaction counter by its new name", QStringLiteral("SELECT pg_catalog.pg_current_xact_id() IS NOT NULL")},
        {"reads the transaction counter through an age", QStringLiteral("SELECT pg_catalog.age('3'::xid)")},
        {"reads the transactions in progress", QStringLiteral("SELECT pg_catalog.pg_current_snapshot() IS NOT NULL")},
        {"reads the transactions in progress by the old name",
         QStringLiteral("SELECT pg_catalog.txid_current_snapshot() IS NOT NULL")},
        {"takes an advisory lock", QStringLiteral("SELECT pg_catalog.pg_advisory_lock(1) IS NOT NULL")},
        {"takes a shared advisory lock", QStringLiteral("SELECT pg_catalog.pg_advisory_lock_shared(1, 2) IS NOT NULL")},
        {"tries an advisory lock", QStringLiteral("SELECT pg_catalog.pg_try_advisory_lock(1)")},
        {"takes an advisory lock for the transaction", QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(1) IS NOT NULL")},
    };
    for (const auto& [who, login] : {std::pair{"pupil", anna}, std::pair{"teacher", albers}}) {
        for (const Withheld& row : withheld)
            QTest::addRow("%s %s", who, row.attempt) << login << QStringList{row.statement} << true << 0;
        // The setting is read back as a text with a unit, turned into bytes and divided by
        // 1048576: 268435456 bytes are 256. The comparison does not depend on whether the server
        // prints megabytes or kilobytes. The rows above refuse raising the limit, this one shows
        // that there is one.
        QTest::addRow("%s's sessions have a limit of temporary files", who)
            << login << QStringList{QStringLiteral("SELECT pg_size_bytes(current_setting('temp_file_limit')) / 1048576")}
            << false << temporaryFileLimitMegabytes;
    }

    // Teachers read only through the functions, which decide by the login.
    QTest::addRow("teacher reads own classes") << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.my_classes()")}
                                               << false << 1;
    // One entry of Anna's and one of Ben's from initTestCase. The number holds only while no other
    // test has left entries in 7a, which is why this data has to be used before
    // sameEntryTwiceIsKeptOnce runs.
    QTest::addRow("teacher reads own class's entries")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7a')")} << false << 2;
    QTest::addRow("teacher reads own class's pupils")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_pupils('7a')")} << false << 2;
    QTest::addRow("teacher reads a pupil's history")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_anna')")} << false << 1;
    // Cem has an entry in 7b, so there is something to read. The teacher may call the function but
    // does not teach the class, and gets no row instead of an error, which also gives no hint
    // whether the class exists.
    QTest::addRow("teacher reads another class's entries")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7b')")} << false << 0;
    // The figures have one row for each pupil, so this 2 counts Anna and Ben and not their
    // entries. The bounds are milliseconds since 1970: 0 to 9000000000000 reaches into the year
    // 2255 and takes in everything seeded.
    QTest::addRow("teacher reads own class's figures")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_figures('7a', 0, 9000000000000)")}
        << false << 2;
    QTest::addRow("teacher reads another class's figures")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_figures('7b', 0, 9000000000000)")}
        << false << 0;
    QTest::addRow("teacher reads another class's pupils")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_pupils('7b')")} << false << 0;
    QTest::addRow("teacher reads another class's pupil's history")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_cem')")} << false << 0;
    QTest::addRow("teacher reads entries directly") << albers << QStringList{countEntries} << true << 0;
    QTest::addRow("teacher reads the class lists directly")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils")} << true << 0;
    QTest::addRow("teacher reads a colleague's classes")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teacher_classes WHERE teacher <> 'schema_albers'")}
        << true << 0;
    QTest::addRow("teacher reads the teachers")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teachers")} << true << 0;
    QTest::addRow("teacher reads the classes of the school")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.classes")} << true << 0;
    QTest::addRow("teacher explains another class's entries")
        << albers << QStringList{QStringLiteral("EXPLAIN (ANALYZE) SELECT * FROM quimbel.entries WHERE pupil = 'schema_cem'")}
        << true << 0;
    QTest::addRow("teacher explains another class's size")
        << albers << QStringList{QStringLiteral("EXPLAIN (ANALYZE) SELECT * FROM quimbel.pupils WHERE class_name = '7b'")}
        << true << 0;
    QTest::addRow("teacher reads the statistics of the tables")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stats WHERE schemaname = 'quimbel'")}
        << false << 0;
    QTest::addRow("teacher reads the raw statistics")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM pg_catalog.pg_statistic")} << true << 0;
    QTest::addRow("teacher locks the class lists")
        << albers << QStringList{QStringLiteral("LOCK TABLE quimbel.teacher_classes IN ACCESS SHARE MODE")} << true << 0;
    QTest::addRow("teacher calls the policies' function")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_pupils()")} << true << 0;
    QTest::addRow("teacher reads own classes through the teachers' rule")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_albers')")} << true << 0;
    QTest::addRow("teacher reads a colleague's classes through the teachers' rule")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_entries('schema_brandt')")} << true << 0;
    // SET ROLE changes the current user, yet the function decides by the session's login, which is
    // still schema_albers. As the group she reads exactly what she reads as herself, and that is
    // nothing of 7b.
    QTest::addRow("teacher as the group reads another class")
        << albers << QStringList{QStringLiteral("SET ROLE quimbel_teacher"),
                                 QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7b')")} << false << 0;
    QTest::addRow("teacher takes on another class")
        << albers << QStringList{QStringLiteral("INSERT INTO quimbel.teacher_classes VALUES ('schema_albers', '7b')")}
        << true << 0;
    QTest::addRow("teacher inserts an entry") << albers << QStringList{entryInsert()} << true << 0;
    QTest::addRow("teacher changes an entry")
        << albers << QStringList{QStringLiteral("UPDATE quimbel.entries SET grade = 'gut'")} << true << 0;
    QTest::addRow("teacher deletes entries") << albers << QStringList{QStringLiteral("DELETE FROM quimbel.entries")} << true << 0;
    QTest::addRow("teacher becomes the owner")
        << albers << QStringList{QStringLiteral("SET ROLE quimbel_owner")} << true << 0;
    // The counterpart to the empty readings of 7b above: its own teacher gets Cem's one entry from
    // the same function. The zeros therefore come from the login and not from an empty class.
    QTest::addRow("other teacher reads own class")
        << brandt << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7b')")} << false << 1;

    // What the administrator's data-protection commands do, tried with a pupil's and a teacher's
    // own login: deleting old entries, a classmate's counts and class-list row, and the login itself.
    for (const auto& [who, login] : {std::pair{"pupil", anna}, std::pair{"teacher", albers}}) {
        // These are the statements of an administrator's clean-up, run with rights that must not
        // suffice. `who` only names the row; the statements are the same for both logins, and none
        // of them may get as far as deleting a row.
        QTest::addRow("%s deletes the entries before a day", who)
            << login << QStringList{QStringLiteral("DELETE FROM quimbel.entries WHERE saved_at < now()")} << true << 0;
        QTest::addRow("%s deletes a pupil's entry counts", who)
            << login << QStringList{QStringLiteral("DELETE FROM quimbel.entry_counts WHERE pupil = 'schema_ben'")} << true << 0;
        QTest::addRow("%s deletes the daily counts", who)
            << login << QStringList{QStringLiteral("DELETE FROM quimbel.daily_entries")} << true << 0;
        QTest::addRow("%s takes a pupil off the class list", who)
            << login << QStringList{QStringLiteral("DELETE FROM quimbel.pupils WHERE login = 'schema_ben'")} << true << 0;
        QTest::addRow("%s drops a pupil's login", who) << login << QStringList{QStringLiteral("DROP ROLE schema_ben")} << true << 0;
        QTest::addRow("%s reads a pupil's whole row for an information", who)
            << login << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils WHERE login = 'schema_ben'")} << true << 0;
    }

    // A new school year: a teacher reads an entry only while its pupil is in one of the teacher's
    // classes and only if it was made in one of them.
    const QString carstens = QStringLiteral("schema_carstens");
    const QString dahl = QStringLiteral("schema_dahl");
    const QString ehlers = QStringLiteral("schema_ehlers");
    // Emil made one entry in 8a while Carstens taught it. He is in 8b now, and that alone ends her
    // access, also to the old entry.
    QTest::addRow("teacher reads the history of a pupil who moved out of the class")
        << carstens << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_emil')")} << false << 0;
    // Three entries were made in 8a: Emil's first, Fritz's and Hanna's. Emil is in another class
    // and Fritz in none, so only Hanna's is left to read.
    QTest::addRow("teacher reads a class whose pupils moved or left")
        << carstens << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('8a')")} << false << 1;
    QTest::addRow("teacher reads the pupils of a class whose pupils moved or left")
        << carstens << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_pupils('8a')")} << false << 1;
    // Emil has two entries. Dahl teaches 8b, where Emil is now, and reads the one made there; the
    // one from 8a stays out, because the class an entry was made in has to be the teacher's too.
    QTest::addRow("teacher reads a moved pupil's history from the former class")
        << dahl << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_emil')")} << false << 1;
    // Gert's two entries and Emil's one of 8b. A 4 would mean that Emil's entry from 8a came along
    // with him.
    QTest::addRow("teacher reads a class with a pupil who moved in")
        << dahl << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('8b')")} << false << 3;
    // The figures come from the kept counts and must agree with the entries read one by one in the
    // row before: 2 for Gert and 1 for Emil.
    QTest::addRow("teacher counts a moved pupil's entries from the former class")
        << dahl << QStringList{QStringLiteral("SELECT sum(entry_count) FROM quimbel.class_figures('8b', 0, 9000000000000)")}
        << false << 3;
    // Each seeded entry has 4 in right_4, so three readable entries give 3 * 4 = 12. With Emil's
    // entry from 8a it would be 16.
    QTest::addRow("teacher sums a moved pupil's answers from the former class")
        << dahl << QStringList{QStringLiteral("SELECT sum(right_4) FROM quimbel.class_figures('8b', 0, 9000000000000)")}
        << false << 12;
    // Fritz's entry is still stored. He is in no class, so there is no teacher whose class he
    // could be in, and it can be read by none of them.
    QTest::addRow("teacher reads the history of a pupil who left the school")
        << carstens << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_fritz')")} << false << 0;
    QTest::addRow("former teacher lists the classes")
        << ehlers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.my_classes()")} << false << 0;
    // Ehlers taught a class called 8a, and there is an 8a again. The name must not be enough: her
    // assignment ended with the second list, while Hanna's entry lies in the class.
    QTest::addRow("former teacher reads this year's class of the same name")
        << ehlers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries('8a')")} << false << 0;
    QTest::addRow("former teacher reads this year's pupils of the class")
        << ehlers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_pupils('8a')")} << false << 0;
    QTest::addRow("former teacher reads a new pupil's history")
        << ehlers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_hanna')")} << false << 0;
    QTest::addRow("former teacher reads this year's figures of the class")
        << ehlers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_figures('8a', 0, 9000000000000)")}
        << false << 0;
}

void ServerSchemaTest::attacks()
{
    QFETCH(QString, role);
    QFETCH(QStringList, statements);
    QFETCH(bool, refused);
    QFETCH(int, value);

    // Taken before the probe, because the total differs from one run order to another. Compared
    // again at the end, it shows that nothing a probe inserted or deleted has stayed.
    const int entriesBefore = superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries"));
    const Attempt result = attempt(role, statements);
    QVERIFY2(result.refused == refused, qPrintable(result.error.isEmpty() ? QStringLiteral("allowed") : result.error));
    // A refusal has to carry one of the states of refusedByRule, so a statement that fails for
    // some other reason does not count. `value` is compared only for probes that were let through.
    if (refused)
        QVERIFY2(refusedByRule(result), qPrintable(result.state + QLatin1Char(' ') + result.error));
    else
        QCOMPARE(result.value, value);
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries")), entriesBefore);
    // All seeded entries are graded 'sehr gut', and so are the ones sameEntryTwiceIsKeptOnce adds.
    // Several probes try to store or set another grade, so one row with a different one would show
    // that a change got through without altering the number of rows.
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries WHERE grade <> 'sehr gut'")), 0);
}

void ServerSchemaTest::serverChecksEntries_data()
{
    // `values` runs from right_1 to grade in the order of the INSERT in serverChecksEntries: four
    // right counts, four wrong counts, total, percentage, grade. The answers that matter for the
    // score are total plus the four wrong counts; the right counts do not enter it. So the total
    // and the right counts may disagree without a refusal.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("savedAt");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("refused");

    const QString anna = QStringLiteral("schema_anna");
    const QString now = QStringLiteral("now()");
    // 10 points over 36 answers: the percentage as the scoreboard computes it, to the last bit.
    const QString wholeEntry = QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 10, %1, 'mangelhaft-'").arg(1000.0 / 36, 0, 'g', 17);
    // The wrong counts add up to 26, with the total of 10 that makes 36 answers, and 1000 / 36 is
    // 27.777... Seventeen digits are enough to bring any double back bit for bit, which the exact
    // comparison on the server needs.
    QTest::addRow("a whole entry") << anna << now << wholeEntry << false;
    // The scoreboard grades before it saves, and its percentage and grade follow from the counts.
    QTest::addRow("no grade yet") << anna << now << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ''") << true;
    // Nothing right and nothing wrong counts as 0 per cent and still has a grade. Together with
    // the row before, it shows that the empty grade is what is refused there and not the empty
    // board.
    QTest::addRow("an empty board graded") << anna << now << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'ungenügend'") << false;
    QTest::addRow("full marks") << anna << now << QStringLiteral("9, 0, 0, 0, 0, 0, 0, 0, 9, 100, 'sehr gut'") << false;
    // The same counts with 27.78 in the place of 27.777...: the server does not allow for
    // rounding, so a trainer that stored a rounded percentage would have all such entries refused.
    QTest::addRow("a whole entry rounded") << anna << now << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 10, 27.78, 'mangelhaft-'") << true;
    // Everything the scoreboard can record: its counts are 16-bit, and the slope check's sign
    // penalty takes a right answer away, down to a total of -1, which over -1 answers is 100 %.
    QTest::addRow("the sign penalty's entry")
        << anna << now << QStringLiteral("0, 0, -1, 0, 0, 0, 0, 0, -1, 100, 'sehr gut'") << false;
    // A total of -1 over -1 answers is plus 100. A sign lost or kept in the wrong place in the
    // division would accept this row and refuse the one before.
    QTest::addRow("the sign penalty's entry at minus 100 per cent")
        << anna << now << QStringLiteral("0, 0, -1, 0, 0, 0, 0, 0, -1, -100, 'ungenügend'") << true;
    // Only right_1 is negative. It does not enter the score, and the total of 10 without wrong
    // answers is 100 per cent, so the entry is consistent and stored.
    QTest::addRow("negative right count") << anna << now << QStringLiteral("-1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'") << false;
    // A total of 10 and a wrong count of -5 make 5 answers, and 1000 / 5 is 200. The percentage
    // has no upper bound of its own; it only has to follow from the counts.
    QTest::addRow("negative wrong count") << anna << now << QStringLiteral("1, 2, 3, 4, 0, 0, 0, -5, 10, 200, 'sehr gut'") << false;
    QTest::addRow("negative total") << anna << now << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, -1, 100, 'sehr gut'") << false;
    // The answers are -1 + 2 = 1, and -100 / 1 is -100: a negative percentage is as acceptable as
    // one above 100 where the counts lead to it.
    QTest::addRow("negative total over one answer")
        << anna << now << QStringLiteral("0, 0, 0, 0, 2, 0, 0, 0, -1, -100, 'ungenügend'") << false;
    // The largest percentage that 16-bit counts lead to: -32768 + 32767 leaves -1 answer, and
    // -3276800 / -1 is 3276800. It is far from the range where adding up percentages would
    // overflow a double.
    QTest::addRow("counts at the 16-bit ends")
        << anna << now << QStringLiteral("32767, -32768, 0, 0, 0, 0, 0, 32767, -32768, 3276800, 'sehr gut'") << false;
    // Total and percentage are right, so the only thing wrong is the count of 32768, one more than
    // a signed 16-bit number holds. The next two rows do the same below the range and for the
    // total.
    QTest::addRow("right count beyond 16 bits") << anna << now << QStringLiteral("32768, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut'") << true;
    QTest::addRow("wrong count below 16 bits") << anna << now << QStringLiteral("0, 0, 0, 0, 0, 0, 0, -32769, 1, 0, ''") << true;
    QTest::addRow("total beyond 16 bits") << anna << now << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 40000, 0, ''") << true;
    // One right of one is 100. The half per cent more, and the value slightly below zero in the
    // next row, show that the counts are compared with the stored percentage on both sides.
    QTest::addRow("percentage above 100") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100.5, 'sehr gut'") << true;
    QTest::addRow("negative percentage") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, -0.1, 'ungenügend'") << true;
    // Finite, so a check that sorts out only infinities would let it pass. Comparing it with what
    // the counts give does not need to know how large it is.
    QTest::addRow("huge finite percentage") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, -1e300, ''") << true;
    QTest::addRow("grade of another percentage") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'gut'") << true;
    // PostgreSQL treats NaN as equal to itself and larger than all other numbers, unlike C++, so
    // an upper bound alone and a plain comparison act differently on it than one may expect. It is
    // tried apart from the two infinities for that reason.
    QTest::addRow("percentage not a number") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 'NaN', 'gut'") << true;
    QTest::addRow("percentage infinite") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 'Infinity', 'gut'") << true;
    QTest::addRow("percentage minus infinite")
        << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, '-Infinity', 'gut'") << true;
    QTest::addRow("unknown grade") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut+'") << true;
    // The percentage of 0 does not fit the counts either. Together with the row before it shows
    // that only the scoreboard's own spelling of its grades is taken, umlaut included.
    QTest::addRow("grade in other spelling") << anna << now << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'ungenuegend'") << true;

    // The moment of saving lies after 2000; one ahead of the server's clock is taken as the
    // server's moment (see futureMomentsAreTheServers), never refused.
    const QString entry = QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut'");
    // The bound belongs to the allowed range; one second earlier, in the next row, is refused.
    // Both are given with an offset of zero, so the time zone of the session does not move them.
    QTest::addRow("saved on the first day of 2000") << anna << QStringLiteral("'2000-01-01 00:00:00+00'") << entry << false;
    QTest::addRow("saved before 2000") << anna << QStringLiteral("'1999-12-31 23:59:59+00'") << entry << true;
    QTest::addRow("saved a little ahead") << anna << QStringLiteral("now() + interval '23 hours'") << entry << false;
    QTest::addRow("saved more than a day ahead") << anna << QStringLiteral("now() + interval '1 day 1 minute'") << entry << false;
    // Infinity is ahead of the server's clock and is therefore replaced by the server's moment and
    // stored. Minus infinity is behind it, is not replaced, and falls to the lower bound in the
    // next row.
    QTest::addRow("saved at infinity") << anna << QStringLiteral("'infinity'") << entry << false;
    QTest::addRow("saved at minus infinity") << anna << QStringLiteral("'-infinity'") << entry << true;
    QTest::addRow("saved in the year 9999") << anna << QStringLiteral("'9999-12-31 00:00:00+00'") << entry << false;

    // A login of the pupils' group the class lists do not know: its entries have no pupil row.
    QTest::addRow("unknown pupil") << QStringLiteral("schema_unlisted") << now << wholeEntry << true;
}

void ServerSchemaTest::serverChecksEntries()
{
    QFETCH(QString, role);
    QFETCH(QString, savedAt);
    QFETCH(QString, values);
    QFETCH(bool, refused);

    // The pupil column is not named, so the server takes it from the login. `attempt` rolls back,
    // and accepted rows neither pile up in the shared school nor count towards Anna's day from one
    // row of data to the next.
    const Attempt result = attempt(role, {QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), %1, %2)").arg(savedAt, values)});
    QVERIFY2(result.refused == refused, qPrintable(result.error.isEmpty() ? QStringLiteral("allowed") : result.error));
    if (refused)
        QVERIFY2(refusedByRule(result), qPrintable(result.state + QLatin1Char(' ') + result.error));
}

void ServerSchemaTest::entriesScoreAsTheScoreboard_data()
{
    // Only `total` and the four wrong counts enter a score: the answers are their sum and the
    // percentage is a hundred times the total over the answers. The expected value is not listed
    // here, because the test takes it from the trainer's own functions; the names of the rows only
    // say which case is meant.
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("wrong");

    QTest::addRow("no answers") << 0 << QList<int>{0, 0, 0, 0};
    QTest::addRow("3 right, 1 wrong") << 3 << QList<int>{1, 0, 0, 0};
    QTest::addRow("2 right, 1 wrong") << 2 << QList<int>{0, 1, 0, 0};
    // 1 of 3 has no finite binary form, as have the seventh and 10 of 36 below. In such cases a
    // different order of multiplying and dividing can change the last bit, which round percentages
    // would not show.
    QTest::addRow("a third") << 1 << QList<int>{0, 0, 1, 1};
    QTest::addRow("10 over 36") << 10 << QList<int>{5, 6, 7, 8};
    QTest::addRow("a seventh") << 1 << QList<int>{2, 2, 1, 1};
    // Every threshold met exactly, and just missed.
    QTest::addRow("exactly 20") << 1 << QList<int>{4, 0, 0, 0};
    // 1999 of 1999 + 8001 = 10000 answers, just below the threshold of 20 that 1 of 5 meets
    // exactly in the row before. The grade must change between the two.
    QTest::addRow("19.99") << 1999 << QList<int>{8001, 0, 0, 0};
    // 7 of 7 + 18 = 25 answers. The rows down to "exactly 95" are built alike, with the wrong
    // answers spread over different columns, so a column left out of the sum would be noticed as
    // well.
    QTest::addRow("exactly 28") << 7 << QList<int>{18, 0, 0, 0};
    QTest::addRow("exactly 36") << 9 << QList<int>{0, 16, 0, 0};
    QTest::addRow("exactly 45") << 9 << QList<int>{0, 0, 11, 0};
    QTest::addRow("exactly 50") << 1 << QList<int>{0, 0, 0, 1};
    QTest::addRow("exactly 55") << 11 << QList<int>{9, 0, 0, 0};
    QTest::addRow("exactly 60") << 3 << QList<int>{2, 0, 0, 0};
    QTest::addRow("exactly 65") << 13 << QList<int>{7, 0, 0, 0};
    QTest::addRow("exactly 70") << 7 << QList<int>{3, 0, 0, 0};
    QTest::addRow("exactly 75") << 3 << QList<int>{0, 0, 0, 1};
    QTest::addRow("exactly 80") << 4 << QList<int>{1, 0, 0, 0};
    QTest::addRow("exactly 85") << 17 << QList<int>{3, 0, 0, 0};
    QTest::addRow("exactly 90") << 9 << QList<int>{1, 0, 0, 0};
    // 9499 of 10000, the lower neighbour of the threshold 95, which 19 of 20 meets exactly in the
    // next row.
    QTest::addRow("94.99") << 9499 << QList<int>{501, 0, 0, 0};
    QTest::addRow("exactly 95") << 19 << QList<int>{1, 0, 0, 0};
    QTest::addRow("only right answers") << 9 << QList<int>{0, 0, 0, 0};
    QTest::addRow("only wrong answers") << 0 << QList<int>{1, 2, 3, 4};
    // The sign penalty and counts a pupil may write by hand, as long as they fit 16 bits.
    QTest::addRow("total of -1") << -1 << QList<int>{0, 0, 0, 0};
    // -1 + 1 leaves no answers at all, though the total is not 0. Dividing without a check would
    // not give a usable number here, so both sides must treat "no answers" by the sum and not by
    // the total.
    QTest::addRow("total of -1 with one wrong answer") << -1 << QList<int>{1, 0, 0, 0};
    QTest::addRow("total of -1 over one answer") << -1 << QList<int>{2, 0, 0, 0};
    // 0 over -1: in floating-point arithmetic this can come out as minus zero, which compares
    // equal to zero. The test therefore compares the sign bit as well.
    QTest::addRow("no point over negative answers") << 0 << QList<int>{-1, 0, 0, 0};
    // 5 over 5 - 3 = 2 answers is 250 per cent.
    QTest::addRow("more than 100") << 5 << QList<int>{0, 0, -3, 0};
    // -32768 + 32767 is -1, so the percentage is 3276800, the extreme value that
    // serverChecksEntries also sends as a ready row.
    QTest::addRow("16-bit ends, one answer less than none") << -32768 << QList<int>{32767, 0, 0, 0};
    // All five counts are equal, so this is a fifth, or 20 per cent, out of -163840 answers. Their
    // sum no longer fits 16 bits, and the server has to add in a wider type than the limit of each
    // count suggests.
    QTest::addRow("16-bit lowest everywhere") << -32768 << QList<int>{-32768, -32768, -32768, -32768};
    QTest::addRow("16-bit highest everywhere") << 32767 << QList<int>{32767, 32767, 32767, 32767};
    // The answers are 32767 - 4 * 32768 = -98305, which gives a percentage of about -33.3.
    QTest::addRow("16-bit highest over lowest") << 32767 << QList<int>{-32768, -32768, -32768, -32768};
    // Older rows may hold any 32-bit count: the teachers' figures wrap them as the scoreboard does.
    QTest::addRow("hundredfold beyond 32 bits") << 2147483647 << QList<int>{0, 0, 0, 0};
    // 2147483647 + 1 does not fit 32 bits and wraps to the lowest number, so the divisor turns
    // negative. The rows from here on reach only the comparison of percentages; they are too large
    // for the insert that follows it.
    QTest::addRow("answers beyond 32 bits") << 2147483647 << QList<int>{1, 0, 0, 0};
    // 2147483647 + 2147483647 + 2 is exactly 2 to the power of 32 and wraps to 0. What looks like
    // billions of answers has to be scored like none.
    QTest::addRow("answers wrapping to none") << 2147483647 << QList<int>{2147483647, 2, 0, 0};
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
    // applied only after the number has been read.
    QTest::addRow("lowest 32-bit total") << -2147483647 - 1 << QList<int>{0, 0, 0, 1};
}

// The server's checks and the teachers' figures give an entry the percentage and grade the
// scoreboard gives it, to the last bit; a bit off, or another grade, is refused.
void ServerSchemaTest::entriesScoreAsTheScoreboard()
{
    QFETCH(int, total);
    QFETCH(QList<int>, wrong);

    const std::array<qint32, 4> wrongCounts{wrong[0], wrong[1], wrong[2], wrong[3]};
    // The expected percentage and grade come from the same functions the trainer uses for its
    // scoreboard. A change there that the SQL does not follow fails here before pupils' uploads
    // are refused for it.
    const double percentage = quimbel::scoreboard::scorePercentage(total, quimbel::scoreboard::answerCount(total, wrongCounts));
    const QString grade = quimbel::scoreboard::gradeText(percentage);
    const QString counts = QStringLiteral("%1, %2, %3, %4, %5").arg(total).arg(wrong[0]).arg(wrong[1]).arg(wrong[2]).arg(wrong[3]);
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("scored"), server::superuser, database);
        QSqlQuery query(admin);
        // The arguments are the total first and then the wrong counts, in the order `counts` was
        // built. The server's function is asked directly, so this also covers counts that the
        // table would not accept.
        QVERIFY(query.exec(QStringLiteral("SELECT quimbel.scored_percentage(%1)").arg(counts)) && query.next());
        const double figured = query.value(0).toDouble();
        // Equality is meant exactly, without a tolerance, since the check on the table compares
        // exactly too. The sign bit tells 0 from minus 0, which == does not. The failure message
        // prints 17 digits, as fewer could show two different values alike.
        QVERIFY2(figured == percentage && std::signbit(figured) == std::signbit(percentage),
                 qPrintable(QStringLiteral("%1 against %2").arg(figured, 0, 'g', 17).arg(percentage, 0, 'g', 17)));
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("scored"));

    // The range of a signed 16-bit number, which is what the table's checks allow. Rows outside it
    // end here: an insert would be refused for its size and say nothing about the score.
    const auto fits = [](int count) { return count >= -32768 && count <= 32767; };
    if (!fits(total) || !std::ranges::all_of(wrong, fits))
        return;
    const auto insert = [&](double stored, const QString& storedGrade) {
        // The placeholders are numbered in the order of the arg calls and not by their place in
        // the text: the total is %1 although it stands behind the wrong counts, then come %2 to
        // %5, the percentage and the grade. All right counts are 0, which no score depends on.
        return QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, "
                              "wrong_2, wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), "
                              "0, 0, 0, 0, %2, %3, %4, %5, %1, %6, '%7')")
            .arg(total).arg(wrong[0]).arg(wrong[1]).arg(wrong[2]).arg(wrong[3])
            .arg(stored, 0, 'g', 17).arg(storedGrade);
    };
    const QString anna = QStringLiteral("schema_anna");
    // First the true pair has to be accepted. Without that, the refusals below could come from
    // something else in the row.
    const Attempt scored = attempt(anna, QStringList{insert(percentage, grade)});
    QVERIFY2(!scored.refused, qPrintable(scored.error));
    // The two neighbouring doubles above and below, one bit away. The grade is computed from the
    // changed percentage, so it fits the stored one, and the refusal can only come from the
    // percentage. The state must be a check violation and not just any of the rules.
    for (const double near : {std::nextafter(percentage, std::numeric_limits<double>::infinity()),
                              std::nextafter(percentage, -std::numeric_limits<double>::infinity())}) {
        const Attempt off = attempt(anna, QStringList{insert(near, quimbel::scoreboard::gradeText(near))});
        QVERIFY2(off.refused && off.state == QLatin1String("23514"), qPrintable(QString::number(near, 'g', 17) + off.error));
    }
    // Some grade that is certainly wrong is needed. 'ungenügend' serves unless it is the right
    // one, and then 'mangelhaft-' takes its place. Both are real grades, so it is not the spelling
    // that is refused.
    const QString otherGrade = grade == QStringLiteral("ungenügend") ? QStringLiteral("mangelhaft-") : QStringLiteral("ungenügend");
    const Attempt graded = attempt(anna, QStringList{insert(percentage, otherGrade)});
    QVERIFY2(graded.refused && graded.state == QLatin1String("23514"), qPrintable(graded.error));
}

void ServerSchemaTest::futureMomentsAreTheServers_data()
{
    // `kept` says whether the moment is stored as sent or replaced by the server's. In both cases
    // the entry has to be accepted. `asThePupil` chooses between a pupil's upload and an
    // administrator's insert, for which nothing is replaced.
    QTest::addColumn<QString>("savedAt");
    QTest::addColumn<bool>("asThePupil");
    QTest::addColumn<bool>("kept");

    QTest::addRow("an hour ago") << QStringLiteral("now() - interval '1 hour'") << true << true;
    QTest::addRow("four minutes ahead") << QStringLiteral("now() + interval '4 minutes'") << true << true;
    // Five minutes still belong to what is kept, one millisecond more does not, as the next row
    // shows. Clocks that are only slightly ahead therefore leave their entries' order in time
    // untouched.
    QTest::addRow("five minutes ahead") << QStringLiteral("now() + interval '5 minutes'") << true << true;
    QTest::addRow("five minutes and a moment ahead")
        << QStringLiteral("now() + interval '5 minutes 1 millisecond'") << true << false;
    QTest::addRow("23 hours ahead") << QStringLiteral("now() + interval '23 hours'") << true << false;
    QTest::addRow("a year ahead") << QStringLiteral("now() + interval '1 year'") << true << false;
    QTest::addRow("at infinity") << QStringLiteral("'infinity'::timestamptz") << true << false;
    // An administrator restoring entries keeps their moments, as far as the checks allow.
    QTest::addRow("restored 23 hours ahead") << QStringLiteral("now() + interval '23 hours'") << false << true;
}

// A trainer's clock ahead of the server's dates no entry into the days to come: the server takes
// its own moment instead, and never refuses the entry for it.
void ServerSchemaTest::futureMomentsAreTheServers()
{
    QFETCH(QString, savedAt);
    QFETCH(bool, asThePupil);
    QFETCH(bool, kept);

    // The pupil's statement may not name the pupil, the administrator's has to, as there is no
    // pupil's login to take it from. The id is the same fixed one in both, so that the row can be
    // found again; the rollback frees it for the next row of data.
    const QString insert = asThePupil
        ? QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                         "wrong_3, wrong_4, total, percentage, grade) VALUES ('7e1d3c4b-5a69-4f80-9b2c-d3e4f5a6b7c8', %1, "
                         "1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')")
        : QStringLiteral("INSERT INTO quimbel.entries (id, pupil, saved_at, right_1, right_2, right_3, right_4, wrong_1, "
                         "wrong_2, wrong_3, wrong_4, total, percentage, grade) VALUES ('7e1d3c4b-5a69-4f80-9b2c-d3e4f5a6b7c8', "
                         "'schema_anna', %1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')");
    // `savedAt` is an expression such as "now() + interval '4 minutes'" and is evaluated twice, in
    // the INSERT and again in the SELECT. That gives the same moment only because now() stands
    // still within a transaction. For the administrator's row the first statement sets the
    // superuser once more, which changes nothing and keeps the list the same for both cases.
    const Attempt stored = attempt(server::superuser, {
        QStringLiteral("SET SESSION AUTHORIZATION %1").arg(asThePupil ? QStringLiteral("schema_anna") : server::superuser),
        insert.arg(savedAt), QStringLiteral("RESET SESSION AUTHORIZATION"),
        QStringLiteral("SELECT count(*) FROM quimbel.entries WHERE id = '7e1d3c4b-5a69-4f80-9b2c-d3e4f5a6b7c8' "
                       "AND saved_at = %1").arg(kept ? savedAt : QStringLiteral("now()"))});
    QVERIFY2(!stored.refused, qPrintable(stored.error));
    // One row with the id and the expected moment. A 0 means that the entry was stored with
    // another moment than the data says, as a refused one has already failed above.
    QCOMPARE(stored.value, 1);
}

void ServerSchemaTest::sameEntryTwiceIsKeptOnce()
{
    const QString insert = QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES ('6f1c2b9e-0d3a-4c51-9a0e-5b8f6d2e7a10', now(), "
        "1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut') ON CONFLICT DO NOTHING");
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("twice"), QStringLiteral("schema_ben"), database);
        QSqlQuery query(connection);
        // This runs outside a transaction and is committed, so Ben keeps one entry more in the
        // shared school than initTestCase gave him. Later tests either count Anna's entries or,
        // like explainShowsNoOtherRows, ask for the present number.
        QVERIFY2(query.exec(insert), qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 1);
        QVERIFY2(query.exec(insert), qPrintable(query.lastError().text()));
        // The second time the statement succeeds and inserts nothing. A trainer that did not get
        // the answer to its first upload can therefore send it again without seeing an error or
        // counting the entry twice.
        QCOMPARE(query.numRowsAffected(), 0);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("twice"));
    // The same id from another pupil is that pupil's own entry and leaves Ben's as it is.
    const Attempt other = attempt(QStringLiteral("schema_anna"), {insert});
    // An id has to be unique only together with the pupil. If it were unique by itself, ON
    // CONFLICT DO NOTHING would swallow Anna's entry in silence, and `value` would be 0.
    QVERIFY2(!other.refused, qPrintable(other.error));
    QCOMPARE(other.value, 1);
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries "
                                           "WHERE id = '6f1c2b9e-0d3a-4c51-9a0e-5b8f6d2e7a10' AND pupil = 'schema_ben'")),
             1);
}

void ServerSchemaTest::nobodyTakesAnotherPupilsId()
{
    // Cem stores the id that Anna's trainer made first; Anna's real entry still arrives.
    const QString id = QStringLiteral("0b7d9a52-3c1e-4f8a-b6d2-7e4c1a9f5b33");
    const QString insert = QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES ('%1', now(), %2, 0, 0, 0, 0, 0, 0, 0, %2, 100, 'sehr gut') "
        "ON CONFLICT DO NOTHING").arg(id);
    // Clears what an aborted run may have left under this fixed id; otherwise the first insert
    // would affect no row. The same statement at the end puts the shared school back.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DELETE FROM quimbel.entries WHERE id = '%1'").arg(id)}));
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("taker"), QStringLiteral("schema_cem"), database);
        QSqlQuery query(connection);
        // `insert` still has its %2 open, which stands for right_1 and the total alike. Cem's row
        // gets 7 and Anna's 3, each 100 per cent by itself, so that the two rows under one id can
        // be told apart afterwards.
        QVERIFY2(query.exec(insert.arg(7)), qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 1);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("taker"));
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("owner"), QStringLiteral("schema_anna"), database);
        QSqlQuery query(connection);
        // One affected row is the point of the test: with Cem's row already there, the insert must
        // not count as a conflict. The two checks below then show that neither row has changed the
        // other.
        QVERIFY2(query.exec(insert.arg(3)), qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 1);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("owner"));
    QCOMPARE(superuserCount(QStringLiteral("SELECT right_1 FROM quimbel.entries WHERE id = '%1' AND pupil = 'schema_anna'").arg(id)), 3);
    QCOMPARE(superuserCount(QStringLiteral("SELECT right_1 FROM quimbel.entries WHERE id = '%1' AND pupil = 'schema_cem'").arg(id)), 7);
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DELETE FROM quimbel.entries WHERE id = '%1'").arg(id)}));
}

void ServerSchemaTest::dailyLimitIsItsOwnRefusal()
{
    const QString anna = QStringLiteral("schema_anna");
    const QString resentId = QStringLiteral("5d0e8c1a-9b2f-4e67-8a31-c4f7b2d6e905");
    // What Anna already sent today counts as well.
    const int sentToday = std::max(0, superuserCount(QStringLiteral(
        "SELECT coalesce(sum(entries), 0) FROM quimbel.daily_entries "
        "WHERE pupil = 'schema_anna' AND day = (now() AT TIME ZONE 'UTC')::date")));
    // Fills the day up to its last entry in one statement. If Anna has already sent 1 entry today,
    // 2000 - 1 = 1999 rows are made. Without subtracting, the statement would itself be over the
    // limit. The first row gets the known id, so that the next attempt has something to send
    // again. The day is counted in UTC, as the query above does.
    const QString fillTheDay = QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) "
        "SELECT CASE WHEN n = 1 THEN '%1'::uuid ELSE gen_random_uuid() END, now(), 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, "
        "'sehr gut' FROM generate_series(1, %2) AS n").arg(resentId).arg(dailyEntryLimit - sentToday);

    const Attempt full = attempt(anna, {fillTheDay});
    QVERIFY2(!full.refused, qPrintable(full.error));
    // Exactly the limit is still allowed. `attempt` rolls back, so each further attempt has to
    // fill the day again in its own transaction.
    QCOMPARE(full.value, dailyEntryLimit - sentToday);

    // A resend that the server keeps once is no new entry.
    const Attempt resent = attempt(anna, {fillTheDay, QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES ('%1', now(), 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut') "
        "ON CONFLICT DO NOTHING").arg(resentId)});
    // The day is full at this point, and still there is no refusal: 0 rows affected and no error.
    // A trainer that repeats an upload must not be told that it is over the limit for an entry the
    // server already has.
    QVERIFY2(!resent.refused, qPrintable(resent.error));
    QCOMPARE(resent.value, 0);

    // One more is refused with a state of its own, which the trainer tells apart from a bad entry.
    const Attempt over = attempt(anna, {fillTheDay, entryInsert()});
    QVERIFY(over.refused);
    // The state is compared directly, as refusedByRule does not know it. The message also has to
    // name the login.
    QCOMPARE(over.state, QStringLiteral("Q8001"));
    QVERIFY2(over.error.contains(anna), qPrintable(over.error));

    // Another pupil's day is their own.
    const Attempt ben = attempt(QStringLiteral("schema_ben"), {entryInsert()});
    // Ben's attempt does not fill a day of Anna's first, as the one before was rolled back. It
    // shows that the ordinary insert passes for him while hers was over the limit.
    QVERIFY2(!ben.refused, qPrintable(ben.error));

    // An administrator loading entries (a restore) is not held by a pupil's limit.
    const Attempt restore = attempt(server::superuser, {QStringLiteral(
        "INSERT INTO quimbel.entries (id, pupil, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
        "wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), 'schema_anna', now(), 1, 0, 0, 0, 0, "
        "0, 0, 0, 1, 100, 'sehr gut' FROM generate_series(1, %1)").arg(dailyEntryLimit + 1)});
    // 2001 rows for one pupil in one statement, one more than the day allows her. The limit looks
    // at who inserts and not at whose entries they are.
    QVERIFY2(!restore.refused, qPrintable(restore.error));
}

// A statement far over the day's limit is refused before it has written more than the day still
// allowed: the table and the write-ahead log grow by what a day's entries take, not by the
// statement's. The log is the whole server's, so other tests' writes meanwhile add to it.
void ServerSchemaTest::dailyLimitRefusesBeforeWriting()
{
    const QString school = QStringLiteral("schema_quota");
    // A school of its own, so that the size of the table is not changed by what other tests leave
    // in the shared one.
    QVERIFY(makeSchool(school));
    QVERIFY(server::runAsSuperuser(school, {QStringLiteral("CHECKPOINT")}));
    QSqlDatabase admin = server::openConnection(QStringLiteral("quota_admin"), server::superuser, school);
    QSqlQuery measure(admin);
    const QString growth = QStringLiteral("SELECT pg_catalog.pg_total_relation_size('quimbel.entries'), "
                                          "pg_catalog.pg_current_wal_lsn()::text");
    // The log is the whole server's, and other test programs write into it meanwhile: the
    // least of three refused statements is taken (each is rolled back whole, its count included).
    qint64 grown = std::numeric_limits<qint64>::max();
    // Both start at the largest number so that the first round replaces them. Each round then
    // lowers them if it measured less: with growths of 900, 300 and 500 bytes the result is 300.
    qint64 logged = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        QVERIFY(measure.exec(growth) && measure.next());
        const qint64 sizeBefore = measure.value(0).toLongLong();
        const QString walBefore = measure.value(1).toString();
        QString state;
        {
            // The pupil's statement runs by itself and not inside the measuring session, so it is
            // over and rolled back before the second measurement. A failed insert leaves its pages
            // in the table's file until a vacuum, and that is what makes the growth visible.
            QSqlDatabase pupil = server::openConnection(QStringLiteral("quota_pupil"), QStringLiteral("schema_anna"), school);
            QSqlQuery query(pupil);
            QVERIFY(!query.exec(overQuotaInsert()));
            state = query.lastError().nativeErrorCode();
            pupil.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("quota_pupil"));
        QCOMPARE(state, QStringLiteral("Q8001"));

        QVERIFY(measure.exec(growth) && measure.next());
        grown = std::min(grown, measure.value(0).toLongLong() - sizeBefore);
        const QString walAfter = measure.value(1).toString();
        // Positions in the log are not plain numbers in SQL and are fetched as text, so the server
        // is asked for their distance. The later one comes first, which makes the result the
        // number of bytes written in between.
        QVERIFY(measure.exec(QStringLiteral("SELECT pg_catalog.pg_wal_lsn_diff('%1', '%2')::bigint").arg(walAfter, walBefore))
                && measure.next());
        logged = std::min(logged, measure.value(0).toLongLong());
    }
    qInfo("a refused statement of %d entries: the table grew by %lld bytes, %lld bytes of log written",
          dailyEntryLimit * 50, grown, logged);
    // 2000 * 1024 are about 2 MB for the table, and the log may grow by 2000 * 4096, about 8 MB.
    // The whole statement has 100000 rows; at only 100 bytes each they would fill 10 MB and pass
    // both bounds. The bounds are loose for a day's 2000 entries and far too tight for the
    // statement.
    QVERIFY2(grown < qint64(dailyEntryLimit) * 1024, qPrintable(QString::number(grown)));
    QVERIFY2(logged < qint64(dailyEntryLimit) * 4096, qPrintable(QString::number(logged)));
    measure.finish();
    admin.close();
}

void ServerSchemaTest::loginsHaveAConnectionLimit()
{
    // The limit is read from the roles first, for a pupil and a teacher, and then tried out with
    // the pupil's login. Reading it shows which number is set, trying it shows that it acts.
    QCOMPARE(superuserCount(QStringLiteral("SELECT rolconnlimit FROM pg_catalog.pg_roles WHERE rolname = 'schema_anna'")),
             connectionLimit);
    QCOMPARE(superuserCount(QStringLiteral("SELECT rolconnlimit FROM pg_catalog.pg_roles WHERE rolname = 'schema_albers'")),
             connectionLimit);

    // A backend goes on for a moment after its connection closed, and still counts.
    const QString sessions = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE usename = 'schema_anna'");
    // The limit counts sessions of the login on the whole server, whichever database they are in.
    // Starting from zero is needed for the first four to open; the wait covers up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(superuserCount(sessions), 0, 10000);
    QStringList names;
    for (int index = 0; index <= connectionLimit; ++index)
        names << QStringLiteral("limit%1").arg(index);
    bool lastOpened = true;
    QString lastError;
    {
        // The handles are collected so that each connection is still open while the next one is
        // made. Closing and removing them happens only after the last attempt.
        std::vector<QSqlDatabase> connections;
        for (const QString& name : names) {
            QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            connection.setHostName(server::socketFolder());
            connection.setDatabaseName(database);
            connection.setUserName(QStringLiteral("schema_anna"));
            lastOpened = connection.open();
            lastError = connection.lastError().text();
            // The first four have to open, or the test ends with their error. The fifth is not
            // judged here; its result stays in `lastOpened` and `lastError` for the checks after
            // the connections are gone.
            if (name != names.last())
                QVERIFY2(lastOpened, qPrintable(lastError));
            connections.push_back(connection);
        }
        for (QSqlDatabase& connection : connections)
            connection.close();
    }
    for (const QString& name : names)
        QSqlDatabase::removeDatabase(name);
    QVERIFY(!lastOpened);
    QVERIFY2(lastError.contains(QLatin1String("too many connections")), qPrintable(lastError));
    // Later tests log in as Anna too. Sessions that are still ending would count towards her four
    // and could make those logins fail by chance.
    QTRY_COMPARE_WITH_TIMEOUT(superuserCount(sessions), 0, 10000);
}

void ServerSchemaTest::otherSessionsStayHidden()
{
    // Only members of pg_read_all_stats see other sessions' statements and addresses.
    QCOMPARE(superuserCount(QStringLiteral(
                 "SELECT count(*) FROM pg_catalog.pg_roles WHERE (rolname LIKE 'quimbel\\_%' OR rolname LIKE 'schema\\_%') "
                 "AND pg_catalog.pg_has_role(oid, 'pg_read_all_stats', 'MEMBER')")),
             0);

    // PostgreSQL shows every role that others are connected but blanks out the details. The query
    // counts a session of Ben's only if some detail is visible, be it his statement, address,
    // start or state. For a reader without rights to the details it would give 0, if the view
    // could be read at all.
    const QString shown = QStringLiteral(
        "SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE usename = 'schema_ben' "
        "AND (query IS DISTINCT FROM '<insufficient privilege>' OR client_addr IS NOT NULL OR client_port IS NOT NULL "
        "OR backend_start IS NOT NULL OR state IS NOT NULL)");
    {
        QSqlDatabase ben = server::openConnection(QStringLiteral("watched"), QStringLiteral("schema_ben"), database);
        QSqlQuery query(ben);
        QVERIFY(query.exec(QStringLiteral("SELECT 'geheim'")));
        // The superuser sees it (and perhaps a closed session's backend that has not ended yet).
        QVERIFY(superuserCount(shown) >= 1);
        // Pupils and teachers do not read the view at all, not even the other sessions' names.
        for (const QString& watcher : {QStringLiteral("schema_anna"), QStringLiteral("schema_albers")}) {
            // Here it is not enough that the count is 0. The view itself is withheld from both
            // groups, so the query has to be refused.
            const Attempt seen = attempt(watcher, {shown});
            QVERIFY2(seen.refused && refusedByRule(seen), qPrintable(seen.error.isEmpty() ? QStringLiteral("allowed") : seen.error));
        }
        query.finish();
        ben.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("watched"));
}

void ServerSchemaTest::withheldWhateverTheVersionHas_data()
{
    QTest::addColumn<QString>("objects"); // name and oid of the server's functions or views
    QTest::addColumn<QString>("privilege");

    // Both templates give a name and an oid, and the row of data fills in the condition on the
    // name. The name is only for the failure message; privileges are looked up by oid, because
    // several functions can share a name.
    const QString functions = QStringLiteral(
        "SELECT p.oid::regprocedure::text, p.oid FROM pg_catalog.pg_proc p "
        "WHERE p.pronamespace = 'pg_catalog'::regnamespace AND (%1)");
    const QString views = QStringLiteral(
        "SELECT c.relname::text, c.oid FROM pg_catalog.pg_class c "
        "WHERE c.relnamespace = 'pg_catalog'::regnamespace AND c.relkind = 'v' AND (%1)");
    const QString execute = QStringLiteral("EXECUTE");
    // The underscores are escaped, since an underscore in LIKE matches any character. This pattern
    // and the next one split the names that begin with pg_stat_ into two rows, so that a failure
    // tells which kind it is.
    QTest::addRow("every statistics function") << functions.arg(QStringLiteral("p.proname LIKE 'pg\\_stat\\_get\\_%'")) << execute;
    QTest::addRow("every other statistics function")
        << functions.arg(QStringLiteral("p.proname LIKE 'pg\\_stat\\_%' AND p.proname NOT LIKE 'pg\\_stat\\_get\\_%'"))
        << execute;
    QTest::addRow("every statistics view")
        << views.arg(QStringLiteral("c.relname LIKE 'pg\\_stat\\_%' OR c.relname LIKE 'pg\\_statio\\_%'"))
        << QStringLiteral("SELECT");
    QTest::addRow("every advisory lock function") << functions.arg(QStringLiteral("p.proname LIKE '%advisory%'")) << execute;
    QTest::addRow("every large object function")
        << functions.arg(QStringLiteral("p.proname LIKE 'lo\\_%' OR p.proname IN ('loread', 'lowrite')")) << execute;
    // pg_column_size fits the pattern but measures a value handed to it and no table, so it gives
    // nothing away and may be called.
    QTest::addRow("every size of a relation, database or tablespace")
        << functions.arg(QStringLiteral("p.proname LIKE 'pg\\_%\\_size' AND p.proname NOT IN ('pg_column_size', 'pg_size_bytes')"))
        << execute;
}

// The server's catalogue of this version, not a list written for one: whatever it holds of the
// kind is withheld from both groups.
void ServerSchemaTest::withheldWhateverTheVersionHas()
{
    QFETCH(QString, objects);
    QFETCH(QString, privilege);

    QSqlDatabase connection = server::openConnection(QStringLiteral("withheld"), server::superuser, database);
    QSqlQuery query(connection);
    // The cross join lists each object twice, once for each group, which is why the first column
    // counts distinct oids. The second collects only the pairs where the group has the right. The
    // CASE picks the check that suits the kind of object, as a function's oid means nothing to the
    // check for tables. coalesce turns "no such pair" into an empty text.
    QVERIFY2(query.exec(QStringLiteral(
                 "SELECT count(DISTINCT o.oid), coalesce(string_agg(o.name || ' ' || g.rolname, ', ' ORDER BY o.name, g.rolname) "
                 "FILTER (WHERE CASE '%1' WHEN 'EXECUTE' THEN pg_catalog.has_function_privilege(g.rolname, o.oid, 'EXECUTE') "
                 "ELSE pg_catalog.has_table_privilege(g.rolname, o.oid, 'SELECT') END), '') "
                 "FROM (%2) AS o (name, oid) CROSS JOIN (VALUES ('quimbel_pupil'), ('quimbel_teacher')) AS g (rolname)")
                     .arg(privilege, objects)),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    // A pattern that matches nothing, after a renaming in PostgreSQL say, would leave the list of
    // offenders empty and pass. So at least one object has to be found.
    QVERIFY2(query.value(0).toInt() > 0, "the catalogue has none of these");
    QCOMPARE(query.value(1).toString(), QString());
    query.finish();
    connection.close();
}

void ServerSchemaTest::explainShowsNoOtherRows()
{
    // A teacher may explain the functions, but sees nothing of what they filtered away.
    struct Probe {
        // A teacher's query and the row count her EXPLAIN may show for it. `rows` is matched as
        // text in the first plan line, loops included, so "rows=0 loops=1" cannot be found in a
        // count of 10.
        QString statement;
        QString rows;
    };
    // The first four ask about 7b, which Frau Albers does not teach, and show 0 rows. The last
    // asks about her own class, and its number is counted by a superuser at this moment:
    // sameEntryTwiceIsKeptOnce has added an entry of Ben's since initTestCase, so a fixed 2 would
    // depend on which tests ran before.
    const std::vector<Probe> probes{
        {QStringLiteral("SELECT * FROM quimbel.class_entries('7b')"), QStringLiteral("rows=0 loops=1")},
        {QStringLiteral("SELECT * FROM quimbel.class_pupils('7b')"), QStringLiteral("rows=0 loops=1")},
        {QStringLiteral("SELECT * FROM quimbel.pupil_entries('schema_cem')"), QStringLiteral("rows=0 loops=1")},
        {QStringLiteral("SELECT * FROM quimbel.class_figures('7b', 0, 9000000000000)"), QStringLiteral("rows=0 loops=1")},
        {QStringLiteral("SELECT * FROM quimbel.class_entries('7a')"),
         QStringLiteral("rows=%1 loops=1").arg(superuserCount(QStringLiteral(
             "SELECT count(*) FROM quimbel.entries e JOIN quimbel.pupils p ON p.login = e.pupil WHERE p.class_name = '7a'")))},
    };
    for (const Probe& probe : probes) {
        const QStringList plan = planAs(QStringLiteral("schema_albers"),
                                        QStringLiteral("EXPLAIN (ANALYZE, VERBOSE) ") + probe.statement);
        const QString text = plan.join(QLatin1Char('\n'));
        // planAs returns an empty list when the statement failed, and the next checks take the
        // first line. This one has to come before them.
        QVERIFY2(!plan.isEmpty(), qPrintable(probe.statement));
        // The plan must consist of a call whose inside is not shown. If PostgreSQL merged the
        // function into the query, the scans and filter lines of the tables beneath would appear,
        // and with them how many rows of other classes were skipped. The last check looks for
        // traces of just that.
        QVERIFY2(plan.first().startsWith(QLatin1String("Function Scan")), qPrintable(text));
        QVERIFY2(plan.first().contains(QLatin1String("(actual time")) && plan.first().contains(probe.rows), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Removed")) && !text.contains(QLatin1String("Index"))
                     && !text.contains(QLatin1String("Seq Scan")),
                 qPrintable(text));
    }
}

void ServerSchemaTest::figuresLeaveOutWhatIsDatedAfterTheReading()
{
    // Dora practises with a clock four minutes ahead, which the server keeps as it is; Frau Albers
    // reads at the server's present.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("INSERT INTO quimbel.pupils VALUES ('schema_dora', '7a', 'Dora Dietz')")}));
    {
        // Dora's login was made in initTestCase, and the row of 7a inserted above makes her a
        // pupil. She sends one right and one wrong answer, which is 50 per cent and 'ausreichend',
        // with a moment inside the five minutes the server leaves as they are.
        QSqlDatabase connection = server::openConnection(QStringLiteral("ahead"), QStringLiteral("schema_dora"), database);
        QSqlQuery query(connection);
        QVERIFY2(query.exec(QStringLiteral(
                     "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                     "wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now() + interval '4 minutes', "
                     "1, 0, 0, 0, 1, 0, 0, 0, 1, 50, 'ausreichend')")),
                 qPrintable(query.lastError().text()));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ahead"));
    // `attempt` returns one number, so two are packed into it: entries of all time times 100 plus
    // the recent ones. The recent range runs from 28 days ago to a moment the caller gives, in
    // milliseconds since 1970.
    const QString figures = QStringLiteral(
        "SELECT entry_count * 100 + recent_count FROM quimbel.class_figures('7a', "
        "(extract(epoch FROM now() - interval '28 days') * 1000)::bigint, "
        "(extract(epoch FROM now() + interval '%1') * 1000)::bigint) WHERE login = 'schema_dora'");
    const Attempt now = attempt(QStringLiteral("schema_albers"), {figures.arg(QStringLiteral("0 hours"))});
    QVERIFY2(!now.refused, qPrintable(now.error));
    QCOMPARE(now.value, 100); // one entry, not recent yet
    // The same entry, read as if it were three hours later: 1 * 100 + 1 = 101. Its moment now lies
    // inside the range, so it was only left out before and not dropped.
    const Attempt later = attempt(QStringLiteral("schema_albers"), {figures.arg(QStringLiteral("3 hours"))});
    QCOMPARE(later.value, 101);
    // Entry and class-list row go again, because later tests count on 7a with Anna and Ben alone.
    // The login stays, as initTestCase makes it anew in each run.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DELETE FROM quimbel.entries WHERE pupil = 'schema_dora'"),
                                              QStringLiteral("DELETE FROM quimbel.pupils WHERE login = 'schema_dora'")}));
}

// Cem moved from 7b to 7a with many entries made in 7b, which Frau Albers may not read: her class
// figures reach his entries of 7a through the index on the class they were made in and never walk
// the others. The plan inside the function, which EXPLAIN as the teacher does not show, comes from
// auto_explain in a superuser's session that has become the teacher, sent back as notices.
void ServerSchemaTest::entriesOfAnotherClassCostNothing()
{
    const QString school = QStringLiteral("schema_moved");
    QVERIFY(makeSchool(school));
    // The superuser may name the class an entry was made in and is not held by the daily limit, so
    // 20000 old entries of 7b go in at once. The single entry of 7a has 50 per cent where all
    // others have 100, which makes it recognizable in the result. VACUUM ANALYZE at the end gives
    // the planner statistics and marks the pages as visible to all, which an index-only scan
    // depends on.
    QVERIFY(server::runAsSuperuser(school, {
        QStringLiteral("INSERT INTO quimbel.entries (id, pupil, made_in_class, saved_at, right_1, right_2, right_3, "
                       "right_4, wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), "
                       "'schema_cem', '7b', now() - n * interval '1 minute', 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut' "
                       "FROM generate_series(1, 20000) AS n"),
        QStringLiteral("UPDATE quimbel.pupils SET class_name = '7a' WHERE login = 'schema_cem'"),
        QStringLiteral("INSERT INTO quimbel.entries (id, pupil, made_in_class, saved_at, right_1, right_2, right_3, "
                       "right_4, wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), "
                       "'schema_cem', '7a', now() - interval '1 year', 1, 0, 0, 0, 1, 0, 0, 0, 1, 50, 'ausreichend')"),
        QStringLiteral("VACUUM ANALYZE quimbel.entries")}));

    QStringList notices;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("moved"), server::superuser, school);
        // From here on the connection acts as Frau Albers and sends the plans of its statements
        // into `notices`. The list is declared outside the block, as it is read after the
        // connection has been closed.
        QVERIFY(explainInsideAs(connection, QStringLiteral("schema_albers"), &notices));
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT entry_count, percentages::text FROM quimbel.class_figures('7a', 0, "
                                          "9000000000000) WHERE login = 'schema_cem'")));
        QVERIFY(query.next());
        // One entry of 20001. The percentages hold {50} alone; a 100 among them would be an entry
        // made in 7b.
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toString(), QStringLiteral("{50}"));
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("moved"));

    const QString plan = notices.join(QLatin1Char('\n'));
    // Shows that plans arrived at all. Without any notices the check that nothing is read in vain
    // would pass on an empty text.
    QVERIFY2(plan.contains(QLatin1String("class_figures")), qPrintable(plan));
    // The trend: the last entries of each of the teacher's classes, newest first, from the index.
    QVERIFY2(plan.contains(QLatin1String("Index Only Scan Backward using entries_class_pupil_saved_at")), qPrintable(plan));
    // Nothing read and thrown away by the thousand.
    QVERIFY2(readsNothingInVain(plan), qPrintable(plan));
}

// Frau Albers teaches 7b as well, whose 50 pupils made many entries. Her reads of 7a and of
// Anna's history take the rule of which entries she may read into their own plans: a rule planned
// on its own would hand over every entry of both classes, and the reads would throw away all but
// Anna's.
void ServerSchemaTest::entryReadersTakeTheRuleIntoTheirPlans()
{
    const QString school = QStringLiteral("schema_inline");
    QVERIFY(makeSchool(school));
    // %1 is the number of entries for each pupil and %2 chooses the pupils, because the join pairs
    // every chosen pupil with every number. The entries take over the class from the pupil's list
    // row.
    const QString entries = QStringLiteral(
        "INSERT INTO quimbel.entries (id, pupil, made_in_class, saved_at, right_1, right_2, right_3, right_4, wrong_1, "
        "wrong_2, wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), p.login, p.class_name, "
        "now() - n * interval '1 minute', 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut' "
        "FROM quimbel.pupils AS p, generate_series(1, %1) AS n WHERE %2");
    // 7b gets 50 further pupils beside Cem, and with 400 entries each that makes 51 * 400 = 20400.
    // 7a has three, all of Anna's, and Ben has none. Frau Albers teaches both, so the rule by
    // itself would give 20403 rows for reads that want 3. The added pupils are list rows only and
    // have no logins.
    QVERIFY(server::runAsSuperuser(school, {
        QStringLiteral("INSERT INTO quimbel.teacher_classes VALUES ('schema_albers', '7b')"),
        QStringLiteral("INSERT INTO quimbel.pupils SELECT 'schema_7b_' || n, '7b', 'Schüler ' || n FROM generate_series(1, 50) AS n"),
        entries.arg(400).arg(QStringLiteral("p.class_name = '7b'")),
        entries.arg(3).arg(QStringLiteral("p.login = 'schema_anna'")),
        QStringLiteral("VACUUM ANALYZE")}));

    QStringList plans;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("inline"), server::superuser, school);
        QStringList notices;
        QVERIFY(explainInsideAs(connection, QStringLiteral("schema_albers"), &notices));
        QSqlQuery query(connection);
        for (const QString& read : {QStringLiteral("SELECT count(*) FROM quimbel.class_entries('7a')"),
                                    QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_anna')")}) {
            // Emptied before each read, so that every text in `plans` belongs to one statement.
            // Otherwise the plan of the class would be judged again as part of Anna's history.
            notices.clear();
            QVERIFY2(query.exec(read) && query.next(), qPrintable(read + QLatin1Char(' ') + query.lastError().text()));
            // Both reads give the same three entries, because Anna is the only one in 7a who has
            // any.
            QCOMPARE(query.value(0).toInt(), 3);
            plans.append(notices.join(QLatin1Char('\n')));
        }
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inline"));

    // A function that PostgreSQL could not merge into the calling query appears as a node of its
    // own, a function scan, with or without the schema before its name. That node is what must not
    // be there.
    static const QRegularExpression ruleOnItsOwn(QStringLiteral("Function Scan on (quimbel\\.)?taught_entries"));
    // Both plans go through these two checks: the first makes sure that the reader's inner
    // statement was reported, the second that the rule was merged into it.
    for (const QString& plan : plans) {
        // The reader's own statement, which names the rule, was planned and shown.
        QVERIFY2(plan.contains(QLatin1String("FROM quimbel.taught_entries(SESSION_USER)")), qPrintable(plan));
        QVERIFY2(!plan.contains(ruleOnItsOwn), qPrintable(plan));
    }
    // Anna's history straight from the index.
    QVERIFY2(readsNothingInVain(plans.at(1)), qPrintable(plans.at(1)));
}

void ServerSchemaTest::classesAreClassesOfOneSchoolYear()
{
    // Year 1: Anna and Ben in 7a, taught by Frau Albers and Herr Brandt, five entries each. The
    // yearly import of the next school year moves Anna to 8a and keeps Ben in 7a; Herr Dahl, new to
    // the school, takes 7a and 8a, Frau Carstens teaches 8a as well, Herr Brandt keeps 7a, Frau
    // Albers has no class.
    const QString school = QStringLiteral("schema_years");
    QVERIFY(server::recreateDatabase(school));
    // Brings the school to the newest schema and imports one year's lists. The second call finds
    // the schema in place, so migrateSchema has nothing to do then. The whole outcome is returned
    // and not just success, because the test needs the school year the server settled on.
    const auto import = [&school](const QByteArray& pupils, const QByteArray& teachers, const ImportOptions& options) {
        ImportOutcome outcome;
        {
            QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, school);
            if (migrateSchema(admin).status == MigrationStatus::Done) {
                const ClassList list = readClassList(QStringLiteral("schueler.csv"), pupils, QStringLiteral("lehrer.csv"),
                                                     teachers, serverClasses(admin));
                outcome = importClassList(admin, list, options);
            } else {
                outcome.status = ImportStatus::Failed;
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return outcome;
    };
    const QString anna = QStringLiteral("schema_anna");
    const QString ben = QStringLiteral("schema_ben");
    // Without options the server's current school year applies. The test never writes a year down
    // as a number but works from the one returned here, so it does not depend on the day it is
    // run.
    const ImportOutcome firstYear = import("Klasse;Anmeldename;Anzeigename\n7a;schema_anna;Anna Arndt\n7a;schema_ben;Ben Böhm\n",
                                           "Anmeldename;Anzeigename;Klassen\nschema_albers;Frau Albers;7a\n"
                                           "schema_brandt;Herr Brandt;7a\n",
                                           {});
    QCOMPARE(firstYear.status, ImportStatus::Done);
    // Five uploads each for Anna and Ben in 7a, written as a list of statements that a superuser
    // runs with changed session logins. Each entry gets the school year that is current at that
    // moment.
    QStringList uploads;
    for (int entry = 0; entry < 5; ++entry)
        uploads << uploadAs(anna) << uploadAs(ben);
    QVERIFY(server::runAsSuperuser(school, uploads));

    // The year is raised by one and set by hand, so the change of the school year can be tried at
    // any time of the year. The full list is what takes the class from Frau Albers, who is no
    // longer in it.
    ImportOptions nextYear;
    nextYear.fullList = true;
    nextYear.schoolYear = firstYear.schoolYear + 1;
    const ImportOutcome secondYear = import("Klasse;Anmeldename;Anzeigename\n8a;schema_anna;Anna Arndt\n7a;schema_ben;Ben Böhm\n",
                                            "Anmeldename;Anzeigename;Klassen\nschema_dahl;Herr Dahl;7a,8a\n"
                                            "schema_carstens;Frau Carstens;8a\nschema_brandt;Herr Brandt;7a\n",
                                            nextYear);
    QCOMPARE(secondYear.status, ImportStatus::Done);
    QCOMPARE(secondYear.schoolYear, firstYear.schoolYear + 1);
    // Two for Anna, now in 8a, and three for Ben, still in 7a. The numbers differ from each other
    // and from the five of the year before, so a wrong sum can be traced to its source: 8 for Ben
    // would be both years together.
    QVERIFY(server::runAsSuperuser(school, uploadAs(anna) + uploadAs(anna) + uploadAs(ben) + uploadAs(ben) + uploadAs(ben)));

    // Every entry is kept, each with the school year it arrived in.
    QCOMPARE(firstValueAs(server::superuser, school,
                          QStringLiteral("SELECT string_agg(pupil || ' ' || made_in_class || ' ' || school_year || ' ×' || n, ', ' "
                                         "ORDER BY school_year, pupil) FROM (SELECT pupil, made_in_class, school_year, count(*) AS n "
                                         "FROM quimbel.entries GROUP BY 1, 2, 3) AS g")),
             QStringLiteral("schema_anna 7a %1 ×5, schema_ben 7a %1 ×5, schema_anna 8a %2 ×2, schema_ben 7a %2 ×3")
                 .arg(firstYear.schoolYear)
                 .arg(secondYear.schoolYear));

    // What each teacher reads: the class and pupil of every entry, counted.
    const auto entries = [](const QString& reader) {
        // `reader` is the call of a function as SQL text. The result names class and pupil with
        // the number of entries, such as "7a schema_ben ×3", and several groups would be joined in
        // order. No entries give an empty text through the coalesce.
        return QStringLiteral("SELECT coalesce(string_agg(g.c, ', ' ORDER BY g.c), '') FROM (SELECT class_name || ' ' || pupil "
                              "|| ' ×' || count(*) AS c FROM %1 GROUP BY class_name, pupil) AS g")
            .arg(reader);
    };
    const QString figures = QStringLiteral(
        "SELECT coalesce(string_agg(login || ' ×' || entry_count, ', ' ORDER BY login), '') FROM quimbel.class_figures('%1', 0, 9000000000000)");
    const QString dahl = QStringLiteral("schema_dahl");
    const QString carstens = QStringLiteral("schema_carstens");
    const QString albers = QStringLiteral("schema_albers");
    const QString brandt = QStringLiteral("schema_brandt");
    // Each line holds a teacher, a statement and the text expected. Ben is the telling case: he
    // and Herr Brandt are in 7a in both years, and still only the three entries of the new year
    // are read. Dahl, new to the school, reads the same three and nothing of the years before him.
    // For Frau Albers everything is empty or 0.
    const std::vector<std::tuple<QString, QString, QString>> reads{
        {dahl, QStringLiteral("SELECT string_agg(class_name, ', ') FROM quimbel.my_classes()"), QStringLiteral("7a, 8a")},
        {dahl, entries(QStringLiteral("quimbel.class_entries('7a')")), QStringLiteral("7a schema_ben ×3")},
        {dahl, entries(QStringLiteral("quimbel.class_entries('8a')")), QStringLiteral("8a schema_anna ×2")},
        {dahl, entries(QStringLiteral("quimbel.pupil_entries('schema_anna')")), QStringLiteral("8a schema_anna ×2")},
        {dahl, entries(QStringLiteral("quimbel.pupil_entries('schema_ben')")), QStringLiteral("7a schema_ben ×3")},
        {dahl, figures.arg(QStringLiteral("7a")), QStringLiteral("schema_ben ×3")},
        {dahl, figures.arg(QStringLiteral("8a")), QStringLiteral("schema_anna ×2")},
        {carstens, entries(QStringLiteral("quimbel.class_entries('8a')")), QStringLiteral("8a schema_anna ×2")},
        {carstens, entries(QStringLiteral("quimbel.pupil_entries('schema_anna')")), QStringLiteral("8a schema_anna ×2")},
        {carstens, figures.arg(QStringLiteral("8a")), QStringLiteral("schema_anna ×2")},
        {brandt, QStringLiteral("SELECT string_agg(class_name, ', ') FROM quimbel.my_classes()"), QStringLiteral("7a")},
        {brandt, entries(QStringLiteral("quimbel.class_entries('7a')")), QStringLiteral("7a schema_ben ×3")},
        {brandt, entries(QStringLiteral("quimbel.pupil_entries('schema_ben')")), QStringLiteral("7a schema_ben ×3")},
        {brandt, entries(QStringLiteral("quimbel.pupil_entries('schema_anna')")), QString()},
        {brandt, figures.arg(QStringLiteral("7a")), QStringLiteral("schema_ben ×3")},
        {albers, QStringLiteral("SELECT count(*) FROM quimbel.my_classes()"), QStringLiteral("0")},
        {albers, entries(QStringLiteral("quimbel.class_entries('7a')")), QString()},
        {albers, QStringLiteral("SELECT count(*) FROM quimbel.class_pupils('7a')"), QStringLiteral("0")},
        {albers, entries(QStringLiteral("quimbel.pupil_entries('schema_ben')")), QString()},
        {albers, figures.arg(QStringLiteral("7a")), QString()},
    };
    // The teacher's name stands before both texts so that a failed comparison tells whose reading
    // it was. An error from the server comes back as text and so does not pass for an empty
    // expectation.
    for (const auto& [teacher, statement, expected] : reads)
        QCOMPARE(teacher + QLatin1Char(' ') + firstValueAs(teacher, school, statement), teacher + QLatin1Char(' ') + expected);

    // The kept counts follow the school years.
    QCOMPARE(firstValueAs(server::superuser, school, countsThatDisagree), QString());

    // An assignment of an earlier school year, as every one is once 1 August has passed and the
    // new lists are not imported yet, is no class of the teacher's.
    QVERIFY(server::runAsSuperuser(school, {QStringLiteral(
        "UPDATE quimbel.teacher_classes SET school_year = school_year - 1 WHERE teacher = 'schema_brandt'")}));
    // Herr Brandt's row in teacher_classes still names 7a, only with the year before. He has to
    // lose the class in all three ways of reading, though nothing about the pupils or their
    // entries has changed.
    QCOMPARE(firstValueAs(brandt, school, QStringLiteral("SELECT count(*) FROM quimbel.my_classes()")), QStringLiteral("0"));
    QCOMPARE(firstValueAs(brandt, school, entries(QStringLiteral("quimbel.class_entries('7a')"))), QString());
    QCOMPARE(firstValueAs(brandt, school, figures.arg(QStringLiteral("7a"))), QString());
}

void ServerSchemaTest::entryCountsFollowEveryChange_data()
{
    // The statements run in a superuser's session on the shared school; `pupil` and `className`
    // name the kept count to look at afterwards. Anna begins with one entry in 7a. An expected -1
    // means that no count is left, see keptCount. Whatever a row expects, the comparison with a
    // fresh count covers all the other pupils too.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("count");

    const QString anna = QStringLiteral("schema_anna");
    const QString a7 = QStringLiteral("7a");
    const QString sameId = QStringLiteral("'6f1c1b8e-0000-4000-8000-000000000001'");
    QTest::addRow("nothing changed") << QStringList{} << anna << a7 << 1;
    QTest::addRow("a pupil's upload") << uploadAs(anna) << anna << a7 << 2;
    // Two uploads with one id: the first adds an entry, the second is skipped by ON CONFLICT. The
    // count goes from 1 to 2, while counting the attempts would give 3.
    QTest::addRow("an upload sent again") << uploadAs(anna, sameId) + uploadAs(anna, sameId) << anna << a7 << 2;
    // One statement inserts 2 * 3 = 6 entries for two pupils, so the counting has to sort one
    // statement's rows by pupil. Anna goes from 1 to 4.
    QTest::addRow("a restore of many entries in one statement")
        << QStringList{QStringLiteral(
               "INSERT INTO quimbel.entries (id, pupil, made_in_class, saved_at, right_1, right_2, right_3, right_4, "
               "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), p, '7a', "
               "now() - n * interval '1 day', 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut' "
               "FROM unnest(ARRAY['schema_anna', 'schema_ben']) AS p, generate_series(1, 3) AS n")}
        << anna << a7 << 4;
    // Fritz left the school: his uploads have no class, and no teacher reads them.
    QTest::addRow("an upload of a pupil in no class")
        << uploadAs(QStringLiteral("schema_fritz")) << QStringLiteral("schema_fritz") << QStringLiteral("8a") << 1;
    // Taking the newest away is harder than adding one: the kept moment of the last entry has to
    // go back to an earlier one, which only the remaining entries can tell. The count alone, 1 + 1
    // - 1, would not show an old moment left standing; the fresh count does, as it compares both.
    QTest::addRow("the newest entry taken away")
        << uploadAs(anna)
               + QStringList{QStringLiteral("DELETE FROM quimbel.entries WHERE pupil = 'schema_anna' AND saved_at = "
                                            "(SELECT max(saved_at) FROM quimbel.entries WHERE pupil = 'schema_anna')")}
        << anna << a7 << 1;
    // When the last entry goes, the kept row has to go with it. A row with 0 would be no harm to a
    // sum but would differ from the fresh count, which has no group for a pupil without entries.
    QTest::addRow("every entry of a pupil taken away")
        << QStringList{QStringLiteral("DELETE FROM quimbel.entries WHERE pupil = 'schema_anna'")} << anna << a7 << -1;
    // The number stays at 1 and only the moment moves. A count that is adjusted solely when rows
    // come or go would miss this.
    QTest::addRow("an entry dated anew")
        << QStringList{QStringLiteral("UPDATE quimbel.entries SET saved_at = saved_at - interval '3 days' "
                                      "WHERE pupil = 'schema_anna'")}
        << anna << a7 << 1;
    QTest::addRow("an entry that changes nothing counted")
        << QStringList{QStringLiteral("UPDATE quimbel.entries SET grade = grade WHERE pupil = 'schema_anna'")} << anna << a7
        << 1;
    // The entry changes from one group to another: 7a has to lose its row for Anna and 7b has to
    // gain one. The data looks at 7b, the comparison with the fresh count covers 7a.
    QTest::addRow("an entry given the other class")
        << QStringList{QStringLiteral("UPDATE quimbel.entries SET made_in_class = '7b' WHERE pupil = 'schema_anna'")}
        << anna << QStringLiteral("7b") << 1;
    // Entries without a class are left out of the kept counts, as they are in the fresh one. To
    // the count this is the same as deleting the entry.
    QTest::addRow("an entry given no class")
        << QStringList{QStringLiteral("UPDATE quimbel.entries SET made_in_class = NULL WHERE pupil = 'schema_anna'")}
        << anna << a7 << -1;
    // Nothing is written to the entries by this statement itself. The new login has to reach both
    // them and the kept counts, and an entry must not be counted twice on the way.
    QTest::addRow("a login renamed")
        << QStringList{QStringLiteral("UPDATE quimbel.pupils SET login = 'schema_anna_neu' WHERE login = 'schema_anna'")}
        << QStringLiteral("schema_anna_neu") << a7 << 1;
    QTest::addRow("a class renamed")
        << QStringList{QStringLiteral("UPDATE quimbel.classes SET name = '7c' WHERE name = '7a'")} << anna
        << QStringLiteral("7c") << 1;
    // PostgreSQL fires no row triggers for TRUNCATE, so the counts can only follow if this
    // statement is dealt with separately. Gert is looked at because he begins with two entries in
    // 8b.
    QTest::addRow("every entry truncated")
        << QStringList{QStringLiteral("TRUNCATE quimbel.entries")} << QStringLiteral("schema_gert") << QStringLiteral("8b")
        << -1;
}

// What the class table shows of a pupil's entries of all time is kept beside them: after whatever
// an upload or an administrator does, it is what counting the entries afresh gives.
void ServerSchemaTest::entryCountsFollowEveryChange()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, pupil);
    QFETCH(QString, className);
    QFETCH(int, count);

    // Does not go through `attempt`, which would report a single number: here the state is
    // compared before and after the statements, all in one transaction.
    QSqlDatabase connection = server::openConnection(QStringLiteral("counts"), server::superuser, database);
    QVERIFY(connection.transaction());
    QSqlQuery query(connection);
    // The counts have to agree before anything is changed. If an earlier test had left them apart,
    // the failure would otherwise be blamed on the statement of this row.
    QVERIFY(query.exec(countsThatDisagree) && query.next());
    QCOMPARE(query.value(0).toString(), QString());
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + QLatin1Char(' ') + query.lastError().text()));
    QVERIFY(query.exec(countsThatDisagree) && query.next());
    QCOMPARE(query.value(0).toString(), QString());
    // Agreement between kept and fresh counts would also hold if the statements had done nothing.
    // The expected number for one pupil shows that they had their effect.
    QVERIFY(query.exec(keptCount(pupil, className)) && query.next());
    QCOMPARE(query.value(0).toInt(), count);
    query.finish();
    // Takes back the statements, the truncation and the renamings among them, as PostgreSQL can
    // undo both. The next row begins with the seeded school again.
    QVERIFY(connection.rollback());
    connection.close();
}

void ServerSchemaTest::entryCountsHoldWhenSessionsMeet_data()
{
    // Each row names two sessions with one statement each, in the order in which they take the
    // lock. `count` is what Anna must have in 7a after both have been committed.
    QTest::addColumn<QString>("firstRole");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("secondRole");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("count");

    // `correction` removes the entry with the earliest moment. The two prepared entries come from
    // two separate transactions and have different moments, so it takes exactly one of them.
    const QString anna = QStringLiteral("schema_anna");
    const QString upload = entryInsert();
    const QString correction =
        QStringLiteral("DELETE FROM quimbel.entries WHERE pupil = 'schema_anna' AND saved_at = "
                       "(SELECT min(saved_at) FROM quimbel.entries WHERE pupil = 'schema_anna')");
    // Anna has two entries; the first session holds its change open while the second one waits.
    QTest::addRow("two trainers of one pupil") << anna << upload << anna << upload << 4;
    // 2 + 1 - 1 = 2 in both orders. The risk lies in the second session working with a number it
    // read before the first one committed; it would then write a count that is one off.
    QTest::addRow("an upload, then a correction") << anna << upload << server::superuser << correction << 2;
    QTest::addRow("a correction, then an upload") << server::superuser << correction << anna << upload << 2;
}

// Two sessions change the same pupil's entries at once, the second waiting for the first one's
// transaction: what is kept is what counting afresh gives, in either order.
void ServerSchemaTest::entryCountsHoldWhenSessionsMeet()
{
    QFETCH(QString, firstRole);
    QFETCH(QString, first);
    QFETCH(QString, secondRole);
    QFETCH(QString, second);
    QFETCH(int, count);

    const QString meeting = QStringLiteral("schema_counting");
    // Made anew for each row of data, because the sessions here really commit and nothing could be
    // rolled back afterwards.
    QVERIFY(makeSchool(meeting));
    QVERIFY(server::runAsSuperuser(meeting, uploadAs(QStringLiteral("schema_anna"))));
    QVERIFY(server::runAsSuperuser(meeting, uploadAs(QStringLiteral("schema_anna"))));

    {
        QSqlDatabase held = server::openConnection(QStringLiteral("first"), firstRole, meeting);
        // The transaction stays open until the second session is seen waiting. What the first
        // statement has locked stays locked for that time.
        QVERIFY(held.transaction());
        QSqlQuery holding(held);
        QVERIFY2(holding.exec(first), qPrintable(holding.lastError().text()));

        // Written by the other thread and read by this one while both are running, hence atomic.
        // `secondError` is a plain string, since it is read only after the join.
        std::atomic<bool> secondDone = false;
        QString secondError;
        // The second session needs a thread of its own because its statement does not return while
        // it waits. It also opens and removes its connection in there: Qt allows a connection to
        // be used only in the thread that created it.
        std::thread waiting([&] {
            {
                QSqlDatabase connection = server::openConnection(QStringLiteral("second"), secondRole, meeting);
                QSqlQuery query(connection);
                // The name lets the watching session find this one in pg_stat_activity. It has to
                // be set before the statement that will hang.
                if (!query.exec(QStringLiteral("SET application_name = 'counting-second'")) || !query.exec(second))
                    secondError = query.lastError().text();
                connection.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("second"));
            secondDone = true;
        });
        // Asks from a third connection whether the second session is waiting for a lock at this
        // moment. The connection is made and removed for each question, as the function is called
        // again and again. No row yet, before the thread has logged in, gives an empty text and so
        // "not waiting".
        const auto waitsForALock = [&meeting] {
            QString waits;
            {
                QSqlDatabase watch = server::openConnection(QStringLiteral("watch"), server::superuser, meeting);
                QSqlQuery query(watch);
                if (query.exec(QStringLiteral("SELECT wait_event_type FROM pg_catalog.pg_stat_activity "
                                              "WHERE application_name = 'counting-second'"))
                    && query.next())
                    waits = query.value(0).toString();
                watch.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("watch"));
            return waits == QLatin1String("Lock");
        };
        // The result is only kept here and checked further down. The first transaction has to be
        // committed and the thread joined before a failed check may leave the function.
        const bool waited = QTest::qWaitFor(waitsForALock, 10000);
        QVERIFY(!secondDone);
        // Before the join, since the second session waits for exactly this commit. In the other
        // order both threads would wait for each other.
        QVERIFY(held.commit());
        waiting.join();
        QVERIFY(waited);
        // Waiting must end in success. An error here would be a deadlock or a refusal, which a
        // trainer would meet in the same situation.
        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        holding.finish();
        held.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first"));

    QSqlDatabase check = server::openConnection(QStringLiteral("check"), server::superuser, meeting);
    QSqlQuery query(check);
    // Looks at the committed result with a fresh session. First every count has to agree with its
    // entries, then Anna's has to be the number that both changes together make.
    QVERIFY(query.exec(countsThatDisagree) && query.next());
    QCOMPARE(query.value(0).toString(), QString());
    QVERIFY(query.exec(keptCount(QStringLiteral("schema_anna"), QStringLiteral("7a"))) && query.next());
    QCOMPARE(query.value(0).toInt(), count);
    query.finish();
    check.close();
}

void ServerSchemaTest::schemaTwoKeepsEveryEntry()
{
    // A school that set up the server with schema 2 and only runs "einrichten" after updating.
    const QString old = QStringLiteral("schema_from_two");
    // Stops at schema 2, with the class lists imported but none of the later rules in place. The
    // uploads below therefore meet only what that schema checks.
    QVERIFY(makeSchool(old, 2));
    // What schema 2 let pupils store, the odd rows included: they are kept as they are.
    const std::vector<std::pair<QString, QString>> stored{
        {QStringLiteral("schema_anna"), QStringLiteral("now() - interval '3 days', 1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'")},
        {QStringLiteral("schema_anna"), QStringLiteral("'infinity', 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut'")},
        {QStringLiteral("schema_ben"), QStringLiteral("now(), 40000, 0, 0, 0, 0, 0, 0, 0, 40000, 100, 'sehr gut'")},
        {QStringLiteral("schema_cem"), QStringLiteral("now(), 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 'ungenügend'")},
    };
    // Each row is stored through the pupil's own login, as a trainer of that time would have done
    // it. ON CONFLICT (id) fits schema 2, where the id alone is unique; it becomes unique together
    // with the pupil only later, see nobodyTakesAnotherPupilsId. One of Anna's rows has an
    // infinite moment, and Ben's count of 40000 would no longer be accepted as new.
    for (const auto& [pupil, values] : stored) {
        QSqlDatabase connection = server::openConnection(QStringLiteral("old"), pupil, old);
        QSqlQuery query(connection);
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
                                           "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) "
                                           "VALUES (gen_random_uuid(), %1) ON CONFLICT (id) DO NOTHING").arg(values)),
                 qPrintable(query.lastError().text()));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    // Every column an entry had before; the class it was made in is added, see below.
    const QString everything = QStringLiteral(
        "SELECT string_agg((e.id, e.pupil, e.saved_at, e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, "
        "e.wrong_2, e.wrong_3, e.wrong_4, e.total, e.percentage, e.grade, e.received_at)::text, '|' ORDER BY e.id) "
        "FROM quimbel.entries AS e");
    QString before;
    QString after;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("update"), server::superuser, old);
        QSqlQuery query(admin);
        // Reads all old columns of all entries as one text, in the order of their ids. The same
        // statement after the migration must give the same text, so not one value may have been
        // corrected, rounded or dropped.
        QVERIFY(query.exec(everything) && query.next());
        before = query.value(0).toString();
        const MigrationOutcome outcome = migrateSchema(admin);
        QVERIFY2(outcome.status == MigrationStatus::Done, qPrintable(outcome.message));
        QCOMPARE(outcome.fromVersion, 2);
        QCOMPARE(outcome.toVersion, newestSchemaVersion());
        QVERIFY(query.exec(everything) && query.next());
        after = query.value(0).toString();
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM quimbel.entries AS e JOIN quimbel.pupils AS p "
                                          "ON p.login = e.pupil WHERE e.made_in_class IS DISTINCT FROM p.class_name")));
        QVERIFY(query.next());
        // No entry differs from its pupil's class. IS DISTINCT FROM also counts an entry without a
        // class as different, where a plain <> would pass over the NULL.
        QCOMPARE(query.value(0).toInt(), 0);
        // Each entry in the school year of its moment in Berlin (seven months on from 1 August is
        // 1 January); the infinite moment in the year it arrived in.
        QVERIFY(query.exec(QStringLiteral(
            "SELECT count(*) FROM quimbel.entries AS e WHERE e.school_year IS DISTINCT FROM extract(year FROM "
            "(CASE WHEN isfinite(e.saved_at) THEN e.saved_at ELSE e.received_at END) AT TIME ZONE 'Europe/Berlin' "
            "- interval '7 months')")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update"));
    // Two empty texts would be equal as well. This makes sure that there were entries to compare.
    QVERIFY(!before.isEmpty());
    QCOMPARE(after, before);

    // The teacher's class view reads the class as before, the infinite date included: it is Anna's
    // last entry and never recent.
    {
        namespace classview = quimbel::classview;
        QSqlDatabase teacher = server::openConnection(QStringLiteral("teacher"), QStringLiteral("schema_albers"), old);
        // From here on it is the trainer's own reading that is tried, through the same function
        // the class view uses and with the present moment as its end. The old rows must not only
        // be there but also be readable.
        const classview::ClassReply reading = classview::queryClass(teacher, QStringLiteral("7a"), QDateTime::currentDateTimeUtc());
        QCOMPARE(reading.problem, classview::ReadProblem::None);
        QCOMPARE(reading.classes, QStringList{QStringLiteral("7a")});
        QCOMPARE(reading.pupils.size(), std::size_t(2));
        const classview::PupilFigures& anna = reading.pupils.at(0);
        QCOMPARE(anna.displayName, QStringLiteral("Anna Arndt"));
        QCOMPARE(anna.entryCount, 2);
        // Of Anna's two entries only the one of three days ago is recent. The infinite one lies
        // after the moment of reading.
        QCOMPARE(anna.recentCount, 1);
        // Infinity has no counterpart in QDateTime and arrives as the last second of the year 9999
        // in UTC. value_or keeps the test from failing with an exception when there is no last
        // practice at all; the comparison then simply fails.
        QCOMPARE(anna.lastPractice.value_or(QDateTime()), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
        QCOMPARE(reading.pupils.at(1).entryCount, 1);

        const classview::PupilReply annasHistory = classview::queryPupil(teacher, anna.login, anna.displayName);
        QCOMPARE(annasHistory.problem, classview::ReadProblem::None);
        QCOMPARE(annasHistory.pupil.entries.size(), std::size_t(2));
        // The history is in order of time, so the infinite entry is the second. Only its year is
        // compared here, the exact moment was checked above.
        QCOMPARE(annasHistory.pupil.entries.at(1).savedAt.date().year(), 9999);
        const classview::PupilReply bensHistory =
            classview::queryPupil(teacher, reading.pupils.at(1).login, reading.pupils.at(1).displayName);
        QCOMPARE(bensHistory.pupil.entries.size(), std::size_t(1));
        // The total beyond 16 bits is handed through as it was stored. The limit applies to new
        // entries and not to what is read.
        QCOMPARE(bensHistory.pupil.entries.at(0).result.total, 40000);
        teacher.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("teacher"));
}

void ServerSchemaTest::schemaThreeGivesEveryEntryItsClass()
{
    // A school on schema 3 whose pupils uploaded as the trainer does, one of them after moving.
    const QString old = QStringLiteral("schema_from_three");
    QVERIFY(makeSchool(old, 3));
    // One upload as a pupil's login, committed. Used before the migration and once after it with
    // the same statement, so the difference in what the server stores comes from the schema alone.
    const auto upload = [&old](const QString& pupil) {
        bool stored = false;
        {
            QSqlDatabase connection = server::openConnection(QStringLiteral("old"), pupil, old);
            QSqlQuery query(connection);
            stored = query.exec(entryInsert() + QStringLiteral(" ON CONFLICT DO NOTHING"));
            if (!stored)
                qWarning() << query.lastError().text();
            connection.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        return stored;
    };
    for (const QString& pupil : {QStringLiteral("schema_anna"), QStringLiteral("schema_anna"), QStringLiteral("schema_ben"),
                                 QStringLiteral("schema_cem")})
        QVERIFY(upload(pupil));
    // Ben's entry was made in 7a and he is in 7b now. Schema 3 has not noted the class of an
    // entry, so the upgrade can only go by where he is at that time; this row shows what that
    // means.
    QVERIFY(server::runAsSuperuser(old, {QStringLiteral("UPDATE quimbel.pupils SET class_name = '7b' WHERE login = 'schema_ben'")}));

    const QStringList before = whatTeachersRead(old);
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("update"), server::superuser, old);
        const MigrationOutcome outcome = migrateSchema(admin);
        QVERIFY2(outcome.status == MigrationStatus::Done, qPrintable(outcome.message));
        QCOMPARE(outcome.fromVersion, 3);
        QSqlQuery query(admin);
        // A class that is absent would make the whole joined text NULL and the entry vanish from
        // the list. The "-" keeps it visible as a failure.
        QVERIFY(query.exec(QStringLiteral("SELECT string_agg(e.pupil || ' ' || coalesce(e.made_in_class, '-'), ', ' "
                                          "ORDER BY e.pupil, e.made_in_class) FROM quimbel.entries AS e")));
        QVERIFY(query.next());
        // Every entry is kept; Ben's, made in 7a, get 7b, the class he is in when the school updates.
        QCOMPARE(query.value(0).toString(), QStringLiteral("schema_anna 7a, schema_anna 7a, schema_ben 7b, schema_cem 7b"));
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update"));
    const QStringList after = whatTeachersRead(old);
    // Compared as whole lists, position by position, for both teachers. The upgrade may change how
    // an entry is found but not what anyone reads.
    QCOMPARE(after, before);
    QVERIFY(before.at(13).contains(QLatin1String("schema_ben"))); // Herr Brandt reads Ben's entries in 7b

    // From now on the server notes the class an upload was made in, though the trainer names none.
    QVERIFY(upload(QStringLiteral("schema_ben")));
    // superuserCount looks only at the shared school, so the check is written as a block that
    // raises an error, which makes the call fail. Two entries are expected: the one that got 7b in
    // the upgrade and the one uploaded just now, although that statement named no class.
    QVERIFY(server::runAsSuperuser(old, {QStringLiteral("DO $check$ BEGIN IF (SELECT count(*) FROM quimbel.entries "
                                                        "WHERE pupil = 'schema_ben' AND made_in_class = '7b') <> 2 THEN "
                                                        "RAISE EXCEPTION 'class not noted'; END IF; END $check$")}));
}

void ServerSchemaTest::schemaFiveKeepsEveryEntryAndReadsTheClass()
{
    // A school on schema 5 where a pupil stored rows no scoreboard makes, as schema 5 allowed.
    const QString old = QStringLiteral("schema_from_five");
    QVERIFY(makeSchool(old, 5));
    // The strings are whole rows with their parentheses, so one insert can bring two. Anna's two
    // percentages of 1e308 are each a valid double, but their sum of 2e308 is beyond the largest,
    // about 1.8e308. Ben has one row with a negative count and one ordinary row beside it.
    const std::vector<std::pair<QString, QString>> stored{
        {QStringLiteral("schema_anna"),
         QStringLiteral("(gen_random_uuid(),now(),0,0,0,0,0,0,0,0,1,1e308,'gut'),(gen_random_uuid(),now(),0,0,0,0,0,0,0,0,1,1e308,'gut')")},
        {QStringLiteral("schema_ben"), QStringLiteral("(gen_random_uuid(), now(), 0, -11, 0, 0, 0, 1, 0, 0, 0, 0, 'ungenügend')")},
        {QStringLiteral("schema_ben"), QStringLiteral("(gen_random_uuid(), now(), 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')")},
    };
    for (const auto& [pupil, values] : stored) {
        QSqlDatabase connection = server::openConnection(QStringLiteral("old"), pupil, old);
        QSqlQuery query(connection);
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
                                           "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) VALUES %1")
                                .arg(values)),
                 qPrintable(query.lastError().text()));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    namespace classview = quimbel::classview;
    // Reads class 7a the way the class view does and returns the whole reply. It is used on schema
    // 5 and again after the upgrade, so the same question gets the two answers to compare.
    const auto readAsAlbers = [&old] {
        classview::ClassReply reading;
        {
            QSqlDatabase teacher = server::openConnection(QStringLiteral("teacher"), QStringLiteral("schema_albers"), old);
            reading = classview::queryClass(teacher, QStringLiteral("7a"), QDateTime::currentDateTimeUtc());
            teacher.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("teacher"));
        return reading;
    };
    // Schema 5 could not sum them up: the whole class stayed hidden from its teacher.
    QCOMPARE(readAsAlbers().problem, classview::ReadProblem::DataError);

    // Every column an entry had before; the school year it was made in is added (see schema 7's test).
    const QString everything = QStringLiteral(
        "SELECT string_agg((to_jsonb(e) - 'school_year')::text, '|' ORDER BY e.pupil, e.id) FROM quimbel.entries AS e");
    QString before;
    QString after;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("update"), server::superuser, old);
        QSqlQuery query(admin);
        // The rows are turned into jsonb, and the key school_year is taken out. Removing a key
        // that is not there changes nothing, so one statement serves both schemas: the old one,
        // which has no such column, and the new one.
        QVERIFY(query.exec(everything) && query.next());
        before = query.value(0).toString();
        const MigrationOutcome outcome = migrateSchema(admin);
        QVERIFY2(outcome.status == MigrationStatus::Done, qPrintable(outcome.message));
        QCOMPARE(outcome.fromVersion, 5);
        QCOMPARE(outcome.toVersion, newestSchemaVersion());
        QVERIFY(query.exec(everything) && query.next());
        after = query.value(0).toString();
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update"));
    QVERIFY(!before.isEmpty());
    // The stored rows keep even their impossible percentages. What makes the class readable again
    // is how the figures are computed and not a change to the entries.
    QCOMPARE(after, before);

    // Every row is still there, and the class reads: Anna's made-up percentages count as what
    // their counts give, Ben's negative count adds nothing.
    const classview::ClassReply reading = readAsAlbers();
    QCOMPARE(reading.problem, classview::ReadProblem::None);
    QCOMPARE(reading.pupils.size(), std::size_t(2));
    // Each of Anna's rows has a total of 1 and no wrong answers, which is 100 per cent by its
    // counts. So the sum is 200 and the trend shows 100 twice, while the stored 1e308 is not used
    // for either.
    const classview::PupilFigures& anna = reading.pupils.at(0);
    QCOMPARE(anna.entryCount, 2);
    QCOMPARE(anna.recentCount, 2);
    QCOMPARE(anna.recentSum, 200.0);
    QCOMPARE(anna.trendPercentages, (std::vector<double>{100, 100}));
    // Ben's right answers would be {1, -11, 0, 0} if the counts were simply added. The negative
    // one adds nothing, which leaves {1, 0, 0, 0}, and the wrong answer from the same row still
    // counts.
    const classview::PupilFigures& ben = reading.pupils.at(1);
    QCOMPARE(ben.entryCount, 2);
    QCOMPARE(ben.recentRight, (std::array<qint64, 4>{1, 0, 0, 0}));
    QCOMPARE(ben.recentWrong, (std::array<qint64, 4>{0, 1, 0, 0}));
}

void ServerSchemaTest::schemaSixTeachersReadWhatTheyReadBefore()
{
    // A school on schema 6 during a school year: Ben practised in 7a and then moved to 7b, which
    // Frau Albers teaches too, and practised there; Cem left every class.
    const QString old = QStringLiteral("schema_from_six");
    QVERIFY(makeSchool(old, 6));
    const QString anna = QStringLiteral("schema_anna");
    const QString ben = QStringLiteral("schema_ben");
    const QString cem = QStringLiteral("schema_cem");
    // The order of the list is the story: Ben uploads in 7a, is moved to 7b and uploads again, so
    // his two entries carry different classes. Cem uploads first and is then taken out of every
    // class. Frau Albers gets 7b as a second class before the last upload.
    QVERIFY(server::runAsSuperuser(old, uploadAs(anna) + uploadAs(anna) + uploadAs(ben) + uploadAs(cem)
                                            + QStringList{QStringLiteral("UPDATE quimbel.pupils SET class_name = '7b' WHERE login = 'schema_ben'"),
                                                          QStringLiteral("UPDATE quimbel.pupils SET class_name = NULL WHERE login = 'schema_cem'"),
                                                          QStringLiteral("INSERT INTO quimbel.teacher_classes VALUES ('schema_albers', '7b')")}
                                            + uploadAs(ben)));

    const QStringList before = whatTeachersRead(old);
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("update"), server::superuser, old);
        const MigrationOutcome outcome = migrateSchema(admin);
        QVERIFY2(outcome.status == MigrationStatus::Done, qPrintable(outcome.message));
        QCOMPARE(outcome.fromVersion, 6);
        QCOMPARE(outcome.toVersion, newestSchemaVersion());
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update"));
    const QStringList after = whatTeachersRead(old);
    // The whole upgrade from schema 6 lies between the two readings, the school years included. As
    // everything here happened in the current school year, nothing may drop out for either
    // teacher.
    QCOMPARE(after, before);
    // Frau Albers reads both of Ben's entries, Herr Brandt only the one made in his class.
    QCOMPARE(before.at(6).count(ben), 2);
    // Position 15 is 9 + 6, Herr Brandt's reading of Ben's history. Each entry's text has the
    // login in it once, so counting the login counts the entries. He teaches 7b only and gets one,
    // where Frau Albers, who teaches both classes, gets two.
    QCOMPARE(before.at(15).count(ben), 1);
    QCOMPARE(before.at(5).count(anna), 2);
    // Cem's entry is stored, but he is in no class, so his login may not turn up in any of the
    // eighteen readings, neither as a pupil nor with an entry.
    QVERIFY(!before.join(QLatin1Char(' ')).contains(cem));
}

void ServerSchemaTest::schemaSevenGivesEveryEntryItsSchoolYear()
{
    // A school on schema 7 with entries of several years, restored by the administrator: each
    // gets the school year of its moment in Europe/Berlin, which begins on 1 August.
    const QString old = QStringLiteral("schema_from_seven");
    QVERIFY(makeSchool(old, 7));
    // %3 is an SQL expression and not a value: a fixed moment brings its own quotes, now() comes
    // without. The offsets in the fixed moments make them independent of the time zone of the
    // server or session.
    const QString restore = QStringLiteral(
        "INSERT INTO quimbel.entries (id, pupil, made_in_class, saved_at, right_1, right_2, right_3, right_4, wrong_1, "
        "wrong_2, wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), '%1', '%2', %3, "
        "1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut')");
    // The two rows of Ben's lie an hour apart around the change of the school year. 23:30 at +02
    // is still 31 July in Berlin and belongs to 2025; 22:30 in UTC is 00:30 on 1 August there and
    // belongs to 2026. January 2025 belongs to the school year that began in 2024. Anna's last
    // entry is a real upload of today.
    QVERIFY(server::runAsSuperuser(old, QStringList{
        restore.arg(QStringLiteral("schema_anna"), QStringLiteral("7a"), QStringLiteral("'2010-09-01 08:00:00+02'")),
        restore.arg(QStringLiteral("schema_anna"), QStringLiteral("7a"), QStringLiteral("'2025-01-15 12:00:00+01'")),
        // The last minutes of July in Berlin, and the first of August, which is still July in UTC.
        restore.arg(QStringLiteral("schema_ben"), QStringLiteral("7a"), QStringLiteral("'2026-07-31 23:30:00+02'")),
        restore.arg(QStringLiteral("schema_ben"), QStringLiteral("7a"), QStringLiteral("'2026-07-31 22:30:00+00'")),
        restore.arg(QStringLiteral("schema_cem"), QStringLiteral("7b"), QStringLiteral("now()")),
    } + uploadAs(QStringLiteral("schema_anna"))));

    const QString everything = QStringLiteral(
        "SELECT string_agg((to_jsonb(e) - 'school_year')::text, '|' ORDER BY e.pupil, e.id) FROM quimbel.entries AS e");
    QString before;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("update"), server::superuser, old);
        QSqlQuery query(admin);
        QVERIFY(query.exec(everything) && query.next());
        before = query.value(0).toString();
        const MigrationOutcome outcome = migrateSchema(admin);
        QVERIFY2(outcome.status == MigrationStatus::Done, qPrintable(outcome.message));
        QCOMPARE(outcome.fromVersion, 7);
        QCOMPARE(outcome.toVersion, newestSchemaVersion());
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update"));
    QVERIFY(!before.isEmpty());
    // The entries are the same as before the upgrade, apart from the school year, which the
    // statement leaves out on both sides.
    QCOMPARE(firstValueAs(server::superuser, old, everything), before);
    QCOMPARE(firstValueAs(server::superuser, old,
                          QStringLiteral("SELECT string_agg(school_year::text, ' ' ORDER BY saved_at) FROM quimbel.entries "
                                         "WHERE saved_at < '2027-01-01 00:00:00+00'")),
             QStringLiteral("2010 2024 2025 2026"));
    const int thisYear = firstValueAs(server::superuser, old, QStringLiteral("SELECT quimbel.current_school_year()")).toInt();
    QVERIFY(thisYear >= 2026);
    QCOMPARE(firstValueAs(server::superuser, old,
                          QStringLiteral("SELECT count(*) FROM quimbel.entries WHERE saved_at > now() - interval '1 hour' "
                                         "AND school_year <> quimbel.current_school_year()")),
             QStringLiteral("0"));
    // The kept counts are made for each school year too, so the upgrade had to divide the old ones
    // by year. One count for all years would differ from the fresh one here.
    QCOMPARE(firstValueAs(server::superuser, old, countsThatDisagree), QString());
    // The teachers keep their classes, and read only this school year's entries.
    QCOMPARE(firstValueAs(QStringLiteral("schema_albers"), old, QStringLiteral("SELECT string_agg(class_name, ', ') FROM quimbel.my_classes()")),
             QStringLiteral("7a"));
    // Anna has three entries in 7a, from 2010, from January 2025 and from today. Only today's
    // belongs to the current school year.
    QCOMPARE(firstValueAs(QStringLiteral("schema_albers"), old,
                          QStringLiteral("SELECT count(*) FROM quimbel.pupil_entries('schema_anna')")),
             QStringLiteral("1"));
    // Cem's single entry is dated now, so the sum is 1. It comes from the figures and not from the
    // list of entries, which shows that both ways of reading use the same school year.
    QCOMPARE(firstValueAs(QStringLiteral("schema_brandt"), old,
                          QStringLiteral("SELECT sum(entry_count) FROM quimbel.class_figures('7b', 0, 9000000000000)")),
             QStringLiteral("1"));
}

void ServerSchemaTest::idleTransactionDoesNotHoldUpMigration()
{
    const QString locked = QStringLiteral("schema_locked");
    // Schema 2, so that there are steps left to apply and these have to change the entries table,
    // which the pupil's open transaction is holding.
    QVERIFY(makeSchool(locked, 2));
    {
        // A pupil's transaction that inserted and then went idle, and the key the migration once took.
        QSqlDatabase pupil = server::openConnection(QStringLiteral("idle"), QStringLiteral("schema_anna"), locked);
        QSqlQuery hold(pupil);
        // This lock belongs to the session and not to a transaction. It is taken before the
        // transaction begins and outlives the rollback further down, so the migration has to
        // succeed while it is still held.
        QVERIFY(hold.exec(QStringLiteral("SELECT pg_catalog.pg_advisory_lock(%1)").arg(0x5155494d42454c38)));
        QVERIFY(pupil.transaction());
        // The insert holds a lock on the table until its transaction ends, and the pupil's session
        // does nothing more. Changing the table has to wait for that.
        QVERIFY2(hold.exec(entryInsert()), qPrintable(hold.lastError().text()));

        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, locked);
        // Without its own bound, a migration that waits would fail here instead of hanging the test.
        QSqlQuery bound(admin);
        QVERIFY(bound.exec(QStringLiteral("SET lock_timeout = '20s'")));
        QElapsedTimer waited;
        waited.start();
        // The second argument bounds how long the migration waits. The time check below lies under
        // the session's own 20 seconds, so the answer has to come from the migration's bound and
        // not from the one set above.
        const MigrationOutcome refused = migrateSchema(admin, 300);
        QVERIFY2(refused.status == MigrationStatus::Locked, qPrintable(refused.message));
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(refused.message.contains(QStringLiteral("sperrt")), qPrintable(refused.message));
        // The refused run has left no step applied, not even those that would not have touched the
        // locked table. It can simply be tried again.
        QCOMPARE(installedSchemaVersion(admin), 2);

        // Once the pupil's transaction ends, the advisory key the pupil still holds is no obstacle.
        QVERIFY(pupil.rollback());
        // Nothing but the pupil's rollback lies between the two calls. The same connection that
        // was refused now reaches the newest version, so a refusal does not leave it in a failed
        // transaction either.
        const MigrationOutcome done = migrateSchema(admin);
        QCOMPARE(done.status, MigrationStatus::Done);
        QCOMPARE(done.toVersion, newestSchemaVersion());
        bound.finish();
        hold.finish();
        admin.close();
        pupil.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    QSqlDatabase::removeDatabase(QStringLiteral("idle"));
}

void ServerSchemaTest::groupsCannotLogIn()
{
    // The three groups exist only to carry rights and have no login of their own. The connection
    // fails before any statement runs, and `attempt` turns libpq's message into the state 28000,
    // which refusedByRule accepts. A group that could log in would run the SELECT and fail the
    // check.
    for (const QString& group : {QStringLiteral("quimbel_owner"), QStringLiteral("quimbel_pupil"), QStringLiteral("quimbel_teacher")}) {
        const Attempt result = attempt(group, {QStringLiteral("SELECT 1")});
        QVERIFY2(result.refused && refusedByRule(result), qPrintable(group + QLatin1Char(' ') + result.error));
    }
}

// Gives the program a main function with an application object but without a graphical one, so it
// runs on machines without a display. QTest::qWaitFor and the QTRY macros need that object. The
// moc output is included below because a class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(ServerSchemaTest)
#include "tst_serverschema.moc"
