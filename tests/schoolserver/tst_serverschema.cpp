// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"
#include "classlist.h"
#include "schemamigration.h"
#include "testserver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

namespace {

// Sets up a school database through migration and class import, then checks what each login can
// read and write there. initTestCase commits one entry per pupil, and the expected row counts
// build on exactly these. attempt() acts as one role and rolls back, superuserCount() looks at
// what is really stored, and refusedByRule() tells a refusal by the server's rules from a broken
// statement. The migration tests work in databases of their own, so they leave the shared one
// alone.
const QString database = QStringLiteral("schema_test");

// Two classes: Anna and Ben in 7a, taught by Frau Albers; Cem in 7b, taught by Herr Brandt.
const QByteArray pupilsList = "Klasse;Anmeldename;Anzeigename\n"
                              "7a;schema_anna;Anna Arndt\n"
                              "7a;schema_ben;Ben Böhm\n"
                              "7b;schema_cem;Cem Çelik\n";
// Logins are roles of the whole PostgreSQL server, not of one database; the schema_ prefix keeps
// them apart from the tag_ logins of the school day test.
const QByteArray teachersList = "Anmeldename;Anzeigename;Klassen\n"
                                "schema_albers;Frau Albers;7a\n"
                                "schema_brandt;Herr Brandt;7b\n";

// Builds an INSERT with a fresh random id. Extra columns and values are appended as they are, so
// both must begin with a comma: ", pupil" and ", 'schema_ben'" end the lists with "grade, pupil"
// and "'sehr gut', 'schema_ben'". Without arguments the pupil is not named, and the server fills
// in the column itself.
QString entryInsert(const QString& columns = {}, const QString& values = {})
{
    // The numbers agree with each other: 1 + 2 + 3 + 4 = 10 right answers, none wrong, 100
    // percent. attacks() relies on the grade 'sehr gut' to notice a changed row.
    return QStringLiteral("INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
                          "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade%1) "
                          "VALUES (gen_random_uuid(), now(), 1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'%2)")
        .arg(columns, values);
}

// Runs `statements` as `role` in a transaction that is rolled back, so nothing a row allows stays.
// All statements but the last must pass; the last one's outcome is returned.
struct Attempt {
    // Set by a login that is turned away as well as by a failed statement.
    bool refused = false;
    int value = 0; // the first column of the first row, or the rows an INSERT touched
    QString error;
    // Stays empty when a connection fails for a reason attempt() does not recognise;
    // refusedByRule() then says no, and an unreachable server cannot pass for a refusal.
    QString state; // the server's SQLSTATE of the refusal
};

// A refusal must come from the rules, not from a mistyped statement.
bool refusedByRule(const Attempt& attempt)
{
    // A syntax error (42601) or a missing table (42P01) is not in this list, so a row expected to
    // be refused fails if its SQL is wrong.
    static const QStringList ruleStates{
        QStringLiteral("42501"), // insufficient privilege, row security
        QStringLiteral("23514"), // check violation
        QStringLiteral("23503"), // foreign key violation: no such pupil
        QStringLiteral("28000"), // invalid authorization: a role that may not log in
    };
    return ruleStates.contains(attempt.state);
}

// Opens a connection as the role, runs the statements in order on one query object and stops at
// the first error. The outcome is copied into plain values, because the connection is gone when
// the function returns.
Attempt attempt(const QString& role, const QStringList& statements)
{
    Attempt result;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("attempt"), role, database);
        // A login that fails is an outcome here, not a broken test: groupsCannotLogIn expects
        // exactly this branch.
        if (!connection.isOpen()) {
            result.refused = true;
            result.error = connection.lastError().text();
            // libpq tells a refused login only in words.
            if (result.error.contains(QLatin1String("not permitted to log in")))
                result.state = QStringLiteral("28000");
        } else {
            // One transaction spans all statements, so a SET ROLE in the first still holds for the
            // second, and one rollback undoes both.
            connection.transaction();
            QSqlQuery query(connection);
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    result.refused = true;
                    result.error = query.lastError().databaseText();
                    // With the PostgreSQL driver the native error code is the SQLSTATE, which
                    // stays the same whatever language the server speaks.
                    result.state = query.lastError().nativeErrorCode();
                    // After an error PostgreSQL answers every further statement of the transaction
                    // with 25P02; going on would overwrite the state that tells the real reason.
                    break;
                }
            }
            // The query still holds the last statement's result. A SELECT without rows gives 0, a
            // count(*) its number, an INSERT of one row 1, and an INSERT skipped by ON CONFLICT 0.
            if (!result.refused)
                result.value = query.isSelect() ? (query.next() ? query.value(0).toInt() : 0) : query.numRowsAffected();
            // Takes back an INSERT that was allowed, so the counts expected by the other rows stay
            // true.
            connection.rollback();
            connection.close();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection that is removed, hence the inner
    // block above. Removing it frees the name for the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("attempt"));
    return result;
}

// PostgreSQL does not apply row security to superusers, even where it is forced, so this counts
// the rows of all pupils.
int superuserCount(const QString& statement)
{
    // Returned when the query fails; no count(*) can equal it.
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

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order they are declared, which
// matters here because some slots leave rows behind.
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
    // Commits a second entry for Ben. It has to stay behind attacks(), where Frau Albers is
    // expected to see 2 entries; afterwards she would see 3.
    void sameEntryTwiceIsKeptOnce();
    void groupsCannotLogIn();
};

void ServerSchemaTest::initTestCase()
{
    QVERIFY(server::recreateDatabase(database));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, database);
        QVERIFY(admin.isOpen());
        // The schema has to be there before the import, which fills its tables.
        QCOMPARE(migrateSchema(admin).status, MigrationStatus::Done);
        const ClassList list = readClassList(QStringLiteral("schueler.csv"), pupilsList,
                                             QStringLiteral("lehrer.csv"), teachersList);
        const ImportOutcome imported = importClassList(admin, list);
        // Stricter than not having failed: the logins of both lists are needed by the tests that
        // follow.
        QCOMPARE(imported.status, ImportStatus::Done);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // One entry of each pupil, made as that pupil.
    for (const QString& pupil : {QStringLiteral("schema_anna"), QStringLiteral("schema_ben"), QStringLiteral("schema_cem")}) {
        QSqlDatabase connection = server::openConnection(QStringLiteral("seed"), pupil, database);
        QSqlQuery query(connection);
        // No transaction is open, so each INSERT is committed on its own and stays. It gives Anna
        // 1 visible entry, Frau Albers 2 (Anna and Ben) and Herr Brandt 1 (Cem).
        QVERIFY2(query.exec(entryInsert()), qPrintable(query.lastError().text()));
        connection.close();
    }
    // The last connection object went out of scope with the loop's final pass, so nothing uses the
    // name any more.
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

void ServerSchemaTest::migratesFromEmptyAndAgain()
{
    const QString empty = QStringLiteral("schema_migration");
    QVERIFY(server::recreateDatabase(empty));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("migration"), server::superuser, empty);
        QVERIFY(admin.isOpen());
        // Version 0 stands for a database without our schema.
        QCOMPARE(installedSchemaVersion(admin), 0);

        const MigrationOutcome first = migrateSchema(admin);
        QCOMPARE(first.status, MigrationStatus::Done);
        QCOMPARE(first.fromVersion, 0);
        QCOMPARE(first.toVersion, newestSchemaVersion());
        QCOMPARE(installedSchemaVersion(admin), newestSchemaVersion());

        // A second run has nothing to do, yet must report Done and not an error: from and to are
        // then both the newest version.
        const MigrationOutcome again = migrateSchema(admin);
        QCOMPARE(again.status, MigrationStatus::Done);
        QCOMPARE(again.fromVersion, newestSchemaVersion());
        QCOMPARE(again.toVersion, newestSchemaVersion());
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM quimbel.schema_version")));
        QVERIFY(query.next());
        // The table holds one row per version step. A second run that recorded its steps again
        // would make the count larger than the newest version.
        QCOMPARE(query.value(0).toInt(), newestSchemaVersion());
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migration"));
}

void ServerSchemaTest::newerSchemaIsLeftUntouched()
{
    const QString newer = QStringLiteral("schema_newer");
    QVERIFY(server::recreateDatabase(newer));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("newer"), server::superuser, newer);
        QCOMPARE(migrateSchema(admin).status, MigrationStatus::Done);
        QSqlQuery query(admin);
        // Pretends that a newer program has been here, by recording a version one above the newest
        // this one knows.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)")
                               .arg(newestSchemaVersion() + 1)));
        const MigrationOutcome outcome = migrateSchema(admin);
        QCOMPARE(outcome.status, MigrationStatus::Newer);
        QCOMPARE(outcome.fromVersion, newestSchemaVersion() + 1);
        // The message has to name the version it found, so the reader learns how far ahead the
        // database is.
        QVERIFY(outcome.message.contains(QString::number(newestSchemaVersion() + 1)));
        // The extra row is still there: the refused migration has not set the version back.
        QCOMPARE(installedSchemaVersion(admin), newestSchemaVersion() + 1);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
}

void ServerSchemaTest::foreignSchemaRollsBack()
{
    // A schema of the same name that is not ours: the first step fails half-way and leaves nothing.
    const QString foreign = QStringLiteral("schema_foreign");
    QVERIFY(server::recreateDatabase(foreign));
    // The foreign table takes the name "classes", which our schema needs too, so the migration
    // runs into it.
    QVERIFY(server::runAsSuperuser(foreign, {QStringLiteral("CREATE SCHEMA quimbel"),
                                             QStringLiteral("CREATE TABLE quimbel.classes (name text)")}));
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("foreign"), server::superuser, foreign);
        const MigrationOutcome outcome = migrateSchema(admin);
        QCOMPARE(outcome.status, MigrationStatus::Failed);
        QCOMPARE(outcome.toVersion, 0);
        QVERIFY(!outcome.message.isEmpty());
        // A schema named quimbel without a recorded version still counts as 0, not as an error.
        QCOMPARE(installedSchemaVersion(admin), 0);
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'quimbel'")));
        QVERIFY(query.next());
        // The one table left is the foreign "classes". A table created before the failing
        // statement and not rolled back would make it 2 or more.
        QCOMPARE(query.value(0).toInt(), 1);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

// Asks the system catalogs instead of trying statements out, so an object that no attack touches
// is checked as well. Most queries select the offenders: no row means all is well, and a row's
// name becomes the failure message.
void ServerSchemaTest::safeguardsAreInPlace()
{
    QSqlDatabase connection = server::openConnection(QStringLiteral("catalog"), server::superuser, database);
    QSqlQuery query(connection);

    // Every table but the version and the class names holds people's data: row security on and forced.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'r' AND c.relname NOT IN ('schema_version', 'classes') "
        "AND NOT (c.relrowsecurity AND c.relforcerowsecurity)")));
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));
    QVERIFY(query.exec(QStringLiteral(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'r' AND c.relrowsecurity AND c.relforcerowsecurity")));
    QVERIFY(query.next());
    // The query above would also pass if it found no tables at all, so the protected ones are
    // counted too. A new table with people's data raises this number.
    QCOMPARE(query.value(0).toInt(), 4);

    // Views run with the reader's rights.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'quimbel' AND c.relkind = 'v' "
        "AND NOT coalesce('security_invoker=true' = ANY (c.reloptions), false)")));
    // A view without options has null reloptions; coalesce turns that into false, so such a view
    // is reported instead of slipping through the condition.
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));

    // Functions that run with the owner's rights: a fixed search_path, nobody but the granted group.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT p.proname, p.proconfig, p.proacl::text, pg_catalog.pg_get_functiondef(p.oid) "
        "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'quimbel' AND p.prosecdef")));
    int definers = 0;
    while (query.next()) {
        ++definers;
        const QString name = query.value(0).toString();
        // Without a fixed path the caller's own search_path would decide which objects a function
        // finds while it runs with the owner's rights. pg_temp stands last, so temporary objects
        // cannot hide the system's.
        QVERIFY2(query.value(1).toString().contains(QLatin1String("search_path=pg_catalog, pg_temp")), qPrintable(name));
        QVERIFY2(!query.value(2).isNull(), qPrintable(name)); // no ACL at all means PUBLIC may execute
        // In an ACL an entry without a name before "=" means PUBLIC. It can come first, after "{",
        // or later, after ",": "{quimbel_owner=X/quimbel_owner,=X/quimbel_owner}" is caught by the
        // second search.
        QVERIFY2(!query.value(2).toString().contains(QLatin1String("{=X")) && !query.value(2).toString().contains(QLatin1String(",=X")),
                 qPrintable(name));
        // Inside such a function CURRENT_USER is the owner. Only SESSION_USER still names the
        // person who logged in, and SET ROLE does not change it.
        QVERIFY2(query.value(3).toString().contains(QLatin1String("SESSION_USER"), Qt::CaseInsensitive), qPrintable(name));
    }
    // Without a single function the loop would have checked nothing and still passed.
    QVERIFY(definers > 0);

    // The trainer's groups can do nothing special.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT rolname FROM pg_catalog.pg_roles WHERE rolname LIKE 'quimbel\\_%' "
        "AND (rolsuper OR rolbypassrls OR rolcreaterole OR rolcreatedb OR rolcanlogin)")));
    // The doubled backslash reaches PostgreSQL as one, which makes the underscore match only
    // itself and not any character.
    QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));

    // The teacher's queries find a pupil's entries through an index.
    QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_indexes WHERE schemaname = 'quimbel' "
                                      "AND tablename = 'entries' AND indexdef LIKE '%(pupil, saved_at)%'")));
    QVERIFY(query.next());
    // The order of the columns counts: an index on (saved_at, pupil) would not match the pattern.
    QCOMPARE(query.value(0).toInt(), 1);
    connection.close();
}

// Two kinds of protection show up differently. Row security hides rows from a SELECT, which then
// succeeds with a smaller count, so those rows expect "not refused" and a value. A missing right
// stops the statement, so those expect a refusal.
void ServerSchemaTest::attacks_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("refused");
    // Compared only for statements that are allowed; the refused rows carry a 0 that is not looked
    // at.
    QTest::addColumn<int>("value");

    const QString anna = QStringLiteral("schema_anna");
    const QString albers = QStringLiteral("schema_albers");
    const QString brandt = QStringLiteral("schema_brandt");
    const QString countEntries = QStringLiteral("SELECT count(*) FROM quimbel.entries");

    // What a pupil may do, so the refusals below are not a connection that refuses everything.
    QTest::addRow("pupil inserts an own entry") << anna << QStringList{entryInsert()} << false << 1;
    // Exactly the seeded entry: the INSERT tried in the row before has been rolled back.
    QTest::addRow("pupil reads own entries") << anna << QStringList{countEntries} << false << 1;
    QTest::addRow("pupil reads own pupil row")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils")} << false << 1;

    // No error but an empty result: Ben's entry exists, yet row security hides it from Anna.
    QTest::addRow("pupil reads another pupil's entries")
        << anna << QStringList{countEntries + QStringLiteral(" WHERE pupil = 'schema_ben'")} << false << 0;
    QTest::addRow("pupil reads another pupil's row")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils WHERE login <> 'schema_anna'")} << false << 0;
    QTest::addRow("pupil inserts for another pupil")
        << anna << QStringList{entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_ben'"))} << true << 0;
    // Refused although the name is the right one: pupils may not fill in this column at all, so
    // whose entry it is never comes from the sender.
    QTest::addRow("pupil inserts naming themself")
        << anna << QStringList{entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_anna'"))} << true << 0;
    QTest::addRow("pupil sets the arrival time")
        << anna << QStringList{entryInsert(QStringLiteral(", received_at"), QStringLiteral(", now()"))} << true << 0;
    QTest::addRow("pupil updates an own entry")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.entries SET grade = 'sehr gut'")} << true << 0;
    QTest::addRow("pupil moves an entry to another pupil")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.entries SET pupil = 'schema_ben'")} << true << 0;
    QTest::addRow("pupil deletes own entries")
        << anna << QStringList{QStringLiteral("DELETE FROM quimbel.entries")} << true << 0;
    // TRUNCATE does not go through row security, so only the missing right can stop it.
    QTest::addRow("pupil empties the table")
        << anna << QStringList{QStringLiteral("TRUNCATE quimbel.entries")} << true << 0;
    QTest::addRow("pupil moves to another class")
        << anna << QStringList{QStringLiteral("UPDATE quimbel.pupils SET class_name = '7b'")} << true << 0;
    QTest::addRow("pupil reads the teachers' classes")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teacher_classes")} << true << 0;
    QTest::addRow("pupil reads the class view")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries")} << true << 0;
    QTest::addRow("pupil calls the teachers' function")
        << anna << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.taught_pupils()")} << true << 0;
    QTest::addRow("pupil switches row security off")
        << anna << QStringList{QStringLiteral("ALTER TABLE quimbel.entries DISABLE ROW LEVEL SECURITY")} << true << 0;
    QTest::addRow("pupil adds a policy")
        << anna << QStringList{QStringLiteral("CREATE POLICY everything ON quimbel.entries USING (true)")} << true << 0;
    QTest::addRow("pupil creates a table in the schema")
        << anna << QStringList{QStringLiteral("CREATE TABLE quimbel.mine (x int)")} << true << 0;
    // PostgreSQL lets everybody create temporary tables by default; this row holds only while that
    // right is taken away.
    QTest::addRow("pupil creates a temporary table")
        << anna << QStringList{QStringLiteral("CREATE TEMPORARY TABLE mine (x int)")} << true << 0;
    QTest::addRow("pupil becomes the owner")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_owner")} << true << 0;
    QTest::addRow("pupil becomes a teacher")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_teacher")} << true << 0;
    QTest::addRow("pupil becomes another pupil")
        << anna << QStringList{QStringLiteral("SET ROLE schema_ben")} << true << 0;
    // The pupil is a member of this group, so SET ROLE itself passes. The count stays 1 because
    // what is visible follows the login, not the current role.
    QTest::addRow("pupil as the group reads all entries")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"), countEntries} << false << 1;
    // The first statement is allowed and the second is refused, so the outcome is that of the
    // INSERT.
    QTest::addRow("pupil as the group inserts for another pupil")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"),
                               entryInsert(QStringLiteral(", pupil"), QStringLiteral(", 'schema_ben'"))} << true << 0;
    // Changing the default would put Ben's name on the entries of others; ALTER TABLE is left to
    // the table's owner, and the group is not the owner.
    QTest::addRow("pupil as the group changes whose entries are made")
        << anna << QStringList{QStringLiteral("SET ROLE quimbel_pupil"),
                               QStringLiteral("ALTER TABLE quimbel.entries ALTER pupil SET DEFAULT 'schema_ben'")} << true << 0;

    // Anna's and Ben's entries. All three would mean that Cem's class shows through.
    QTest::addRow("teacher reads own class's entries") << albers << QStringList{countEntries} << false << 2;
    QTest::addRow("teacher reads own class's pupils")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.pupils")} << false << 2;
    QTest::addRow("teacher reads own class in the view")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries")} << false << 2;
    QTest::addRow("teacher reads another class's entries")
        << albers << QStringList{countEntries + QStringLiteral(" WHERE pupil = 'schema_cem'")} << false << 0;
    QTest::addRow("teacher reads another class in the view")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.class_entries WHERE class_name = '7b'")}
        << false << 0;
    QTest::addRow("teacher reads a colleague's classes")
        << albers << QStringList{QStringLiteral("SELECT count(*) FROM quimbel.teacher_classes WHERE teacher <> 'schema_albers'")}
        << false << 0;
    // As with the pupils' group, switching to the teachers' group widens nothing: still 2 and not
    // 3.
    QTest::addRow("teacher as the group reads all entries")
        << albers << QStringList{QStringLiteral("SET ROLE quimbel_teacher"), countEntries} << false << 2;
    QTest::addRow("teacher takes on another class")
        << albers << QStringList{QStringLiteral("INSERT INTO quimbel.teacher_classes VALUES ('schema_albers', '7b')")}
        << true << 0;
    QTest::addRow("teacher inserts an entry") << albers << QStringList{entryInsert()} << true << 0;
    QTest::addRow("teacher changes an entry")
        << albers << QStringList{QStringLiteral("UPDATE quimbel.entries SET grade = 'gut'")} << true << 0;
    QTest::addRow("teacher deletes entries") << albers << QStringList{QStringLiteral("DELETE FROM quimbel.entries")} << true << 0;
    QTest::addRow("teacher becomes the owner")
        << albers << QStringList{QStringLiteral("SET ROLE quimbel_owner")} << true << 0;
    // Cem's entry alone. The count differs from Frau Albers's 2, so each teacher is seen to get
    // their own class.
    QTest::addRow("other teacher reads own class") << brandt << QStringList{countEntries} << false << 1;
}

void ServerSchemaTest::attacks()
{
    QFETCH(QString, role);
    QFETCH(QStringList, statements);
    QFETCH(bool, refused);
    QFETCH(int, value);

    // Taken before the attempt and compared afterwards, so the check does not depend on how many
    // entries other tests have left.
    const int entriesBefore = superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries"));
    const Attempt result = attempt(role, statements);
    QVERIFY2(result.refused == refused, qPrintable(result.error.isEmpty() ? QStringLiteral("allowed") : result.error));
    if (refused)
        QVERIFY2(refusedByRule(result), qPrintable(result.state + QLatin1Char(' ') + result.error));
    else
        QCOMPARE(result.value, value);
    // Looks past the role's own view: a row that was added or deleted for good shows up here even
    // if the attempt reported the expected result.
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries")), entriesBefore);
    // The tests store no other grade than 'sehr gut', so an UPDATE to 'gut' that got through would
    // be counted.
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries WHERE grade <> 'sehr gut'")), 0);
}

// Each string fills eleven columns in the order of the INSERT below: four right counts, four wrong
// counts, total, percentage and grade. In the first row 1 to 4 are right, 5 to 8 wrong, then come
// 10, 27.5 and 'mangelhaft-'.
void ServerSchemaTest::serverChecksEntries_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("refused");

    const QString anna = QStringLiteral("schema_anna");
    QTest::addRow("a whole entry") << anna << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 10, 27.5, 'mangelhaft-'") << false;
    QTest::addRow("no grade yet") << anna << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ''") << false;
    // 100 is the highest percentage allowed, as 0 in the row before is the lowest; 100.5 and -0.1
    // below lie just outside.
    QTest::addRow("full marks") << anna << QStringLiteral("9, 0, 0, 0, 0, 0, 0, 0, 9, 100, 'sehr gut'") << false;
    QTest::addRow("negative right count") << anna << QStringLiteral("-1, 2, 3, 4, 0, 0, 0, 0, 10, 100, 'sehr gut'") << true;
    QTest::addRow("negative wrong count") << anna << QStringLiteral("1, 2, 3, 4, 0, 0, 0, -5, 10, 50, 'ausreichend'") << true;
    QTest::addRow("negative total") << anna << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 'ungenügend'") << true;
    QTest::addRow("percentage above 100") << anna << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100.5, 'sehr gut'") << true;
    QTest::addRow("negative percentage") << anna << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, -0.1, 'ungenügend'") << true;
    // PostgreSQL sorts NaN above all numbers, so the upper limit catches it; a check for "not
    // negative" alone would let it in.
    QTest::addRow("percentage not a number") << anna << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 'NaN', 'gut'") << true;
    QTest::addRow("unknown grade") << anna << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut+'") << true;
    // The grade has to match letter for letter, umlaut included.
    QTest::addRow("grade in other spelling") << anna << QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'ungenuegend'") << true;
    // A login of the pupils' group the class lists do not know: its entries have no pupil row.
    QTest::addRow("unknown pupil") << QStringLiteral("schema_unlisted")
                                   << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 10, 27.5, 'mangelhaft-'") << true;
}

void ServerSchemaTest::serverChecksEntries()
{
    QFETCH(QString, role);
    QFETCH(QString, values);
    QFETCH(bool, refused);

    // Roles outlive a recreated database, so one left by an earlier row or run is dropped first.
    // Through the group the new role has a pupil's rights, which leaves its missing pupil row as
    // the reason for the refusal.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DROP ROLE IF EXISTS schema_unlisted"),
                                              QStringLiteral("CREATE ROLE schema_unlisted LOGIN IN ROLE quimbel_pupil")}));
    const Attempt result = attempt(role, {QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), %1)").arg(values)});
    QVERIFY2(result.refused == refused, qPrintable(result.error.isEmpty() ? QStringLiteral("allowed") : result.error));
    // A value of the wrong type or a missing comma would also be refused, but with another
    // SQLSTATE, and fails here.
    if (refused)
        QVERIFY2(refusedByRule(result), qPrintable(result.state + QLatin1Char(' ') + result.error));
}

void ServerSchemaTest::sameEntryTwiceIsKeptOnce()
{
    // The id is fixed, unlike in entryInsert(), so that a repeat meets the same row. ON CONFLICT
    // turns the repeat into a success with no row added, where a plain INSERT would end in a
    // unique violation.
    const QString insert = QStringLiteral(
        "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, grade) VALUES ('6f1c2b9e-0d3a-4c51-9a0e-5b8f6d2e7a10', now(), "
        "1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 'sehr gut') ON CONFLICT (id) DO NOTHING");
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("twice"), QStringLiteral("schema_ben"), database);
        QSqlQuery query(connection);
        QVERIFY2(query.exec(insert), qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 1);
        QVERIFY2(query.exec(insert), qPrintable(query.lastError().text()));
        // A sender that repeats an entry gets no error, and the first copy stays.
        QCOMPARE(query.numRowsAffected(), 0);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("twice"));
    // Another pupil sending the same id changes nothing of Ben's entry.
    const Attempt other = attempt(QStringLiteral("schema_anna"), {insert});
    QVERIFY2(!other.refused, qPrintable(other.error));
    // Not refused and yet without effect: 0 rows touched, since the id is already taken by Ben's
    // entry.
    QCOMPARE(other.value, 0);
    QCOMPARE(superuserCount(QStringLiteral("SELECT count(*) FROM quimbel.entries "
                                           "WHERE id = '6f1c2b9e-0d3a-4c51-9a0e-5b8f6d2e7a10' AND pupil = 'schema_ben'")),
             1);
}

// The login itself is tried here, so SELECT 1 is not meant to be reached. The refusal comes from
// the failed open, where attempt() sets 28000 from the message; if a group could log in, the
// statement would pass and refused stay false.
void ServerSchemaTest::groupsCannotLogIn()
{
    for (const QString& group : {QStringLiteral("quimbel_owner"), QStringLiteral("quimbel_pupil"), QStringLiteral("quimbel_teacher")}) {
        const Attempt result = attempt(group, {QStringLiteral("SELECT 1")});
        QVERIFY2(result.refused && refusedByRule(result), qPrintable(group + QLatin1Char(' ') + result.error));
    }
}

// Databases need only a core application, so the test also runs on a machine without a display.
QTEST_GUILESS_MAIN(ServerSchemaTest)
#include "tst_serverschema.moc"
