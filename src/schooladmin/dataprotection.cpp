// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dataprotection.h"

#include "boundstatement.h"
#include "classimport.h"
#include "commandreport.h"
#include "csvwriter.h"
#include "passwordfile.h"
#include "savedresult.h"
#include "visibletext.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <QVariant>

#include <atomic>

namespace quimbel::schoolserver {
namespace {

// Bound as a value wherever a query needs the group: for membership in readPlan and
// readRoleKeepers, and to recognise other databases by the CONNECT right the group holds there.
const QString pupilGroup = QStringLiteral("quimbel_pupil");
// A pupil's upload holding the rows a deletion needs ends within moments; one that does not is
// told, rather than waited for without end.
const QString lockTimeout = QStringLiteral("SET LOCAL lock_timeout = '10s'");

// One statement after the other in the caller's connection; the first refusal is kept as the
// German message with the next step for `command`.
class Statements {
public:
    // The one query object is shared by all statements of a command, so each run() discards the
    // result of the one before. Callers read the rows they need before they run the next
    // statement.
    Statements(const QSqlDatabase& database, QString command) : query_(database), command_(std::move(command)) {}

    // A statement without values is sent as it is: SET and DROP ROLE cannot be prepared.
    bool run(const QString& statement, const QVariantList& values = {})
    {
        // Success ends the expression at exec(); after a refusal fail() stores the message and
        // supplies the false result.
        if (values.isEmpty())
            return query_.exec(statement) || fail(query_.lastError());
        return runBound(query_, statement, values) == StatementStep::Done || fail(query_.lastError());
    }

    // Returns false in every case so that it can stand at the end of an || chain. The server's
    // SQLSTATE goes along as the native error code, because the next step told to the
    // administrator depends on it.
    bool fail(const QSqlError& error)
    {
        message_ = serverRefusalText(QStringLiteral("Der Server hat „%1“ abgelehnt").arg(command_), error.databaseText(),
                                     error.nativeErrorCode(), command_);
        return false;
    }

    // The same object run() works on: a caller's reference to it shows the rows of whichever
    // statement ran last.
    QSqlQuery& query() { return query_; }
    const QString& message() const { return message_; }

private:
    QSqlQuery query_;
    QString command_;
    QString message_;
};

// The start of `day` in school time, as the server compares it: an ISO date the server reads in
// the school's zone, so its own time zone data decides the summer time.
const QString dayStart = QStringLiteral("(?::date::timestamp AT TIME ZONE '%1')").arg(QLatin1String(schoolTimeZone));

// Gives for example 2026-03-01, which the ?::date casts in the statements read as year, month and
// day.
QString dayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

// What keeps a role alive outside this database's rows: what it owns or may use anywhere in the
// cluster (pg_shdepend), roles it belongs to or that belong to it, and other Quimbel 8 databases
// of the cluster that list the same login.
bool readRoleKeepers(const QSqlDatabase& database, Statements& statements, const QString& login, QStringList& reasons)
{
    // An alias of the shared query, not a copy. Each while loop below therefore reads its rows to
    // the end before the next run() replaces them.
    QSqlQuery& query = statements.query();
    if (!statements.run(QStringLiteral("SELECT r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls "
                                       "FROM pg_catalog.pg_roles AS r WHERE r.rolname = ?"),
                        {login}))
        return false;
    // A login without a role gives no row and adds no reason. Any one of the five attributes is
    // enough to keep the role.
    if (query.next() && query.value(0).toBool())
        reasons << QStringLiteral("die Rolle hat Rechte der Systembetreuung");
    // One row comes back per database, with one flag for ownership (deptype 'o') and one for every
    // other kind of dependency. Dependencies of shared objects have no matching database, so the
    // left join leaves their name null and coalesce makes it empty.
    if (!statements.run(QStringLiteral(
                            "SELECT coalesce(d.datname, ''), "
                            "       pg_catalog.bool_or(s.deptype = 'o'), pg_catalog.bool_or(s.deptype <> 'o') "
                            "FROM pg_catalog.pg_shdepend AS s "
                            "LEFT JOIN pg_catalog.pg_database AS d ON d.oid = s.dbid "
                            "WHERE s.refclassid = 'pg_catalog.pg_authid'::pg_catalog.regclass "
                            "  AND s.refobjid = (SELECT r.oid FROM pg_catalog.pg_roles AS r WHERE r.rolname = ?) "
                            "GROUP BY 1 ORDER BY 1"),
                        {login}))
        return false;
    while (query.next()) {
        const QString where = query.value(0).toString().isEmpty()
            ? QStringLiteral("im ganzen Cluster (Datenbanken, Tablespaces)")
            : QStringLiteral("in der Datenbank %1").arg(quotedText(query.value(0).toString()));
        // Both flags can be set in one row: a role that owns a table in a database and has rights
        // on another there adds two reasons for that database.
        if (query.value(1).toBool())
            reasons << QStringLiteral("die Rolle besitzt Objekte %1").arg(where);
        if (query.value(2).toBool())
            reasons << QStringLiteral("die Rolle hat Rechte %1").arg(where);
    }
    // The first half finds the roles this one belongs to, the second half the roles that belong to
    // it; the true or false in the second column picks the wording below. The pupils' group is
    // left out of the first half because membership in it is the normal case for a pupil and must
    // not keep the role.
    if (!statements.run(QStringLiteral("SELECT g.rolname, true FROM pg_catalog.pg_auth_members AS m "
                                       "JOIN pg_catalog.pg_roles AS g ON g.oid = m.roleid "
                                       "JOIN pg_catalog.pg_roles AS r ON r.oid = m.member "
                                       "WHERE r.rolname = ? AND g.rolname <> ? "
                                       "UNION ALL "
                                       "SELECT r.rolname, false FROM pg_catalog.pg_auth_members AS m "
                                       "JOIN pg_catalog.pg_roles AS g ON g.oid = m.roleid "
                                       "JOIN pg_catalog.pg_roles AS r ON r.oid = m.member "
                                       "WHERE g.rolname = ? ORDER BY 1"),
                        {login, pupilGroup, login}))
        return false;
    while (query.next()) {
        reasons << (query.value(1).toBool() ? QStringLiteral("die Rolle ist Mitglied der Rolle %1")
                                            : QStringLiteral("die Rolle %1 ist Mitglied von ihr"))
                       .arg(quotedText(query.value(0).toString()));
    }

    // A row in another database's tables is no dependency the catalogue knows: each other database
    // of Quimbel 8 (its set-up grants the pupils' group the right to connect) is asked, as the same
    // administrator. Templates are left alone: a session in one stops anybody's CREATE DATABASE.
    if (!statements.run(QStringLiteral("SELECT d.datname FROM pg_catalog.pg_database AS d "
                                       "WHERE d.datallowconn AND NOT d.datistemplate "
                                       "  AND d.datname <> pg_catalog.current_database() "
                                       "  AND EXISTS (SELECT FROM pg_catalog.aclexplode(d.datacl) AS a "
                                       "              WHERE a.grantee = pg_catalog.to_regrole(?) AND a.privilege_type = 'CONNECT') "
                                       "ORDER BY 1"),
                        {pupilGroup}))
        return false;
    // The names are copied out first because the loop over them may run another statement on the
    // shared query, which would end the reading of this result.
    QStringList others;
    while (query.next())
        others << query.value(0).toString();
    // Qt identifies connections by name, and adding a second one with a used name replaces the
    // first. The counter gives each attempt its own name, also when several threads come here.
    static std::atomic<int> connectionCount = 0;
    for (const QString& other : others) {
        // checked means that the database gave a usable answer, listed that this answer names the
        // login, and exists that the database is still in the catalogue. The reasons after the
        // loop depend on these three alone.
        bool checked = false;
        bool listed = false;
        bool exists = true;
        // A database dropped and made anew while the list was read refuses the first connection:
        // the new one is asked again, a few times.
        for (int attempt = 0; attempt < 3 && !checked && exists; ++attempt) {
            const QString name = QStringLiteral("quimbel-other-database-%1").arg(connectionCount.fetch_add(1));
            {
                // The clone takes over the settings of the caller's connection, and only the
                // database name changes. It is a session of its own, outside the caller's
                // transaction. The block around it ends the life of the connection and its query
                // before removeDatabase(), which must not be called while either still exists.
                QSqlDatabase connection = QSqlDatabase::cloneDatabase(database, name);
                connection.setDatabaseName(other);
                if (connection.open()) {
                    {
                        QSqlQuery look(connection);
                        // to_regclass gives null for a missing table instead of an error, so a
                        // database without the pupils table is a normal answer and not a failed
                        // check.
                        if (look.exec(QStringLiteral("SELECT pg_catalog.to_regclass('quimbel.pupils') IS NOT NULL")) && look.next()) {
                            // Without the table the check is complete here, with listed still
                            // false. With it, checked stays false until the second query has
                            // answered.
                            checked = !look.value(0).toBool();
                            if (!checked && look.prepare(QStringLiteral(
                                                "SELECT EXISTS (SELECT FROM quimbel.pupils WHERE login = ?) "
                                                "    OR EXISTS (SELECT FROM quimbel.teachers WHERE login = ?) "
                                                "    OR EXISTS (SELECT FROM quimbel.entries WHERE pupil = ?)"))) {
                                look.bindValue(0, login);
                                look.bindValue(1, login);
                                look.bindValue(2, login);
                                // A refusal while preparing or executing leaves checked false, so
                                // it is treated like a failed connection and leads to the next
                                // attempt.
                                checked = look.exec() && look.next();
                                listed = checked && look.value(0).toBool();
                            }
                        }
                    }
                    connection.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
            // A database dropped meanwhile holds nobody.
            if (!checked) {
                // Asked through the caller's connection, since the other database did not answer.
                // If this fails as well, the whole check ends with false instead of a guess.
                if (!statements.run(QStringLiteral("SELECT EXISTS (SELECT FROM pg_catalog.pg_database WHERE datname = ?)"), {other})
                    || !query.next())
                    return false;
                exists = query.value(0).toBool();
                // The pause lies only between attempts: after the first and the second, not after
                // the third. A database that stays unreachable thus costs two pauses, 400 ms
                // together.
                if (exists && attempt < 2)
                    QThread::msleep(200);
            }
        }
        // A database that is gone adds no reason, but one that exists and gave no answer does.
        // What cannot be checked keeps the role, because the login may still be in use there.
        if (!checked && !exists)
            continue;
        if (!checked)
            reasons << QStringLiteral("die Datenbank %1 lässt sich nicht prüfen").arg(quotedText(other));
        else if (listed)
            reasons << QStringLiteral("die Datenbank %1 von Quimbel 8 führt den Zugang auch").arg(quotedText(other));
    }
    return true;
}

// Shared by the plan shown before the question and by the deletion itself. With forUpdate the
// caller must have begun a transaction, or the row lock would end with its statement. The status
// is set here only for Failed and Unknown; otherwise the plan keeps its initial one.
DeletionPlan readPlan(const QSqlDatabase& database, Statements& statements, const QString& login, bool forUpdate)
{
    DeletionPlan plan;
    QSqlQuery& query = statements.query();
    const auto failed = [&] {
        plan.status = DataStatus::Failed;
        plan.message = statements.message();
        return plan;
    };
    // Locked first: an upload of the pupil then waits for the deletion and is refused after it.
    bool listed = false;
    // Without a row nothing is locked and listed stays false, but the reading goes on, as entries
    // or a role may exist without it. The suffix is one of two fixed texts; the login is bound.
    if (!statements.run(QStringLiteral("SELECT display_name, coalesce(class_name, '') FROM quimbel.pupils WHERE login = ?%1")
                            .arg(forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                        {login}))
        return failed();
    if (query.next()) {
        listed = true;
        plan.displayName = query.value(0).toString();
        plan.className = query.value(1).toString();
    }
    if (!statements.run(QStringLiteral("SELECT (SELECT count(*) FROM quimbel.entries WHERE pupil = ?), "
                                       "(SELECT count(*) FROM quimbel.daily_entries WHERE pupil = ?), "
                                       "(SELECT pg_catalog.pg_has_role(r.oid, ?, 'MEMBER') FROM pg_catalog.pg_roles AS r "
                                       " WHERE r.rolname = ?)"),
                        {login, login, pupilGroup, login})
        || !query.next())
        return failed();
    // The third column has three states: null when no such role exists, false when the role is
    // outside the pupils' group, true when it is a member. Null also reads as false with toBool(),
    // so hasRole has to be taken from isNull().
    plan.entries = query.value(0).toLongLong();
    const qint64 dailyCounts = query.value(1).toLongLong();
    plan.hasRole = !query.value(2).isNull();
    const bool inGroup = query.value(2).toBool();
    // Leftover entries, daily counts or membership in the group are each enough for a plan. A role
    // outside the group without any rows here is unknown, so a login of another kind gets no
    // deletion plan.
    if (!listed && plan.entries == 0 && dailyCounts == 0 && !inGroup) {
        plan.status = DataStatus::Unknown;
        return plan;
    }
    // An empty roleKeptBecause is what later permits DROP ROLE, so every obstacle has to end up in
    // this list. All are collected, not just the first, so that the administrator sees them
    // together.
    if (plan.hasRole) {
        if (!inGroup)
            plan.roleKeptBecause << QStringLiteral("die Rolle ist nicht in der Gruppe %1").arg(pupilGroup);
        if (!readRoleKeepers(database, statements, login, plan.roleKeptBecause))
            return failed();
    }
    return plan;
}

// The order must match the fields writePupilInformation puts in each row: five fixed ones, a right
// and wrong pair for each exercise kind, then total, percentage and grade. The rows carry four
// pairs, so with four kinds both sides have 5 + 8 + 3 = 16 columns.
QStringList entryHeadings()
{
    QStringList headings{QStringLiteral("Kennung"), QStringLiteral("Gespeichert am"), QStringLiteral("Angekommen am"),
                         QStringLiteral("Klasse"), QStringLiteral("Schuljahr")};
    for (const QString& kind : scoreboard::exerciseKindNames())
        headings << kind + QStringLiteral(" richtig") << kind + QStringLiteral(" falsch");
    headings << QStringLiteral("Gesamtpunktzahl") << QStringLiteral("Prozent") << QStringLiteral("Note");
    return headings;
}

// A null moment becomes an empty field instead of the text of an invalid date.
QString momentText(const QVariant& value)
{
    return value.isNull() ? QString() : csvMomentText(value.toDateTime());
}

} // namespace

// Taken from UTC and the school's zone, so the computer's own time zone does not matter. In a zone
// two hours ahead of UTC, 22:30 UTC on 30 June is already 1 July.
QDate schoolToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(schoolTimeZone)).date();
}

DayArgument readCleanUpDay(const QString& text, QDate today)
{
    // The pattern checks only the form and fromString() whether the day exists: 2026-02-30 fits
    // the pattern but gives an invalid date, and 1.3.2026 fails at the pattern. Both get the same
    // message.
    static const QRegularExpression isoDay(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate day = isoDay.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!day.isValid())
        return {std::nullopt, badDayText(text)};
    // Today itself is allowed; it stands for everything saved before today began.
    if (day > today)
        return {std::nullopt, futureDayText(day, today)};
    return {day, {}};
}

// With classes of 120 and 5 entries this is 125; without any class it is 0, which is also the sum
// after a failure, since the list is emptied then.
qint64 CleanUpOutcome::total() const
{
    qint64 sum = 0;
    for (const ClassEntries& entries : classes)
        sum += entries.entries;
    return sum;
}

// A probe executes the same deletions as a real run and then rolls them back, so its numbers come
// from the real statements and not from a separate count.
CleanUpOutcome cleanUpBefore(const QSqlDatabase& database, QDate day, bool probe)
{
    CleanUpOutcome outcome;
    // Copies of a QSqlDatabase refer to the same connection. The copy is needed only because the
    // parameter is const; the transaction begun on it covers the statements run through database.
    QSqlDatabase connection = database;
    Statements statements(database, QStringLiteral("aufraeumen"));
    const auto failed = [&](const QString& message) {
        connection.rollback();
        outcome.status = DataStatus::Failed;
        // The rollback has undone the deletions, so counts already collected must not be reported.
        outcome.classes.clear();
        outcome.message = message;
        return outcome;
    };
    if (!connection.transaction())
        return failed(sentenceWithReason(QStringLiteral("Die Transaktion lässt sich nicht beginnen"),
                                         connection.lastError().databaseText())
                      + QLatin1Char(' ') + serverRefusalNextStep({}, QStringLiteral("aufraeumen")));
    // The entries' own triggers recount the counts of every pupil and class they touch.
    if (!statements.run(lockTimeout)
        || !statements.run(QStringLiteral("WITH gone AS (DELETE FROM quimbel.entries WHERE saved_at < %1 RETURNING made_in_class) "
                                          "SELECT coalesce(made_in_class, ''), count(*) FROM gone GROUP BY made_in_class ORDER BY made_in_class NULLS LAST")
                               .arg(dayStart),
                           {dayText(day)}))
        return failed(statements.message());
    // The rows are the deleted entries counted by class, with an empty name for those made in no
    // class, which come last. Three entries from 7a and two without a class give ("7a", 3) and
    // ("", 2). An entry saved exactly at the start of the named day is not among them.
    while (statements.query().next())
        outcome.classes.push_back({statements.query().value(0).toString(), statements.query().value(1).toLongLong()});
    // The daily upload counts are days in UTC; a day before the named one is gone with its entries.
    if (!statements.run(QStringLiteral("DELETE FROM quimbel.daily_entries WHERE day < ?::date"), {dayText(day)}))
        return failed(statements.message());
    statements.query().finish();
    // The rollback also takes back what the triggers changed and the deleted daily counts. The
    // outcome keeps the numbers read before.
    if (probe) {
        connection.rollback();
        return outcome;
    }
    // Nothing is deleted for good until this succeeds, so a refused commit is reported as a
    // failure without any class counts.
    if (!connection.commit())
        return failed(sentenceWithReason(QStringLiteral("Das Aufräumen lässt sich nicht abschließen"),
                                         connection.lastError().databaseText())
                      + QLatin1Char(' ') + serverRefusalNextStep({}, QStringLiteral("aufraeumen")));
    return outcome;
}

// The whole answer is collected in memory first, and the file is written only after the
// transaction has ended and the login has proved to be known. A refused statement therefore leaves
// no partial file. The isolation level is set right after the transaction begins because
// PostgreSQL refuses to change it after the first query.
InformationOutcome writePupilInformation(const QSqlDatabase& database, const QString& login, const QString& path)
{
    InformationOutcome outcome;
    QSqlDatabase connection = database;
    Statements statements(database, QStringLiteral("auskunft"));
    QSqlQuery& query = statements.query();
    const auto failed = [&](const QString& message) {
        connection.rollback();
        outcome.status = DataStatus::Failed;
        outcome.message = message;
        return outcome;
    };
    // One snapshot for the whole answer, so its parts agree with each other.
    if (!connection.transaction() || !statements.run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
        return failed(statements.message().isEmpty() ? serverRefusalNextStep({}, QStringLiteral("auskunft")) : statements.message());

    QString className;
    bool listed = false;
    if (!statements.run(QStringLiteral("SELECT display_name, coalesce(class_name, '') FROM quimbel.pupils WHERE login = ?"), {login}))
        return failed(statements.message());
    if (query.next()) {
        listed = true;
        outcome.displayName = query.value(0).toString();
        className = query.value(1).toString();
    }
    if (!statements.run(QStringLiteral("SELECT r.rolcanlogin FROM pg_catalog.pg_roles AS r WHERE r.rolname = ?"), {login}))
        return failed(statements.message());
    // next() must come before value(), and the missing role must be told apart from the locked
    // one: both make canLogIn false.
    const bool hasRole = query.next();
    const bool canLogIn = hasRole && query.value(0).toBool();

    // The file consists of several tables in one text. Each further table is set off by an extra
    // line break and has its own title and headings, so the number of columns differs between
    // them.
    QString text = csvLine({QStringLiteral("Auskunft des Schulservers von Quimbel 8 über"), login});
    text += csvLine({QStringLiteral("Datenbank"), connection.databaseName()});
    text += csvLine({QStringLiteral("Stand"), csvMomentText(QDateTime::currentDateTime())});
    text += QStringLiteral("\r\n") + csvLine({QStringLiteral("Zugang")});
    text += csvLine({QStringLiteral("Anmeldename"), QStringLiteral("Anzeigename"), QStringLiteral("Klasse jetzt"),
                     QStringLiteral("Zugang vorhanden"), QStringLiteral("Zugang gesperrt")});
    // The last field answers whether the account is locked, so it is the reverse of canLogIn:
    // "nein" for a role that may log in, "ja" for one that may not, and empty when there is no
    // role.
    text += csvLine({login, outcome.displayName, className, hasRole ? QStringLiteral("ja") : QStringLiteral("nein"),
                     !hasRole ? QString() : canLogIn ? QStringLiteral("nein") : QStringLiteral("ja")});

    // The loop below reads the columns by position, so a change to this list has to be carried
    // over there and into entryHeadings(). The id as second sort key fixes the order of entries
    // saved at the same moment.
    if (!statements.run(QStringLiteral("SELECT id::text, saved_at, received_at, coalesce(made_in_class, ''), school_year, "
                                       "right_1, wrong_1, right_2, wrong_2, right_3, wrong_3, right_4, wrong_4, "
                                       "total, percentage, grade FROM quimbel.entries WHERE pupil = ? ORDER BY saved_at, id"),
                        {login}))
        return failed(statements.message());
    text += QStringLiteral("\r\n") + csvLine({QStringLiteral("Einträge")}) + csvLine(entryHeadings());
    while (query.next()) {
        QStringList fields{query.value(0).toString(), momentText(query.value(1)), momentText(query.value(2)),
                           query.value(3).toString(), schoolYearName(query.value(4).toInt())};
        // Columns 5 to 13 are nine whole numbers: the eight right and wrong counts and the total.
        // Percentage (14) and grade (15) follow separately because they are formatted differently.
        for (int column = 5; column < 14; ++column)
            fields << QString::number(query.value(column).toLongLong());
        fields << csvPercentageText(query.value(14).toDouble()) << query.value(15).toString();
        text += csvLine(fields);
        ++outcome.entries;
    }

    if (!statements.run(QStringLiteral("SELECT made_in_class, school_year, entry_count, last_saved FROM quimbel.entry_counts "
                                       "WHERE pupil = ? ORDER BY school_year, made_in_class"),
                        {login}))
        return failed(statements.message());
    text += QStringLiteral("\r\n") + csvLine({QStringLiteral("Anzahl der Einträge je Klasse und Schuljahr")});
    text += csvLine({QStringLiteral("Klasse"), QStringLiteral("Schuljahr"), QStringLiteral("Einträge"),
                     QStringLiteral("Letzter Eintrag")});
    // Counts rows, not entries: one row is enough to make the login known, even if no entry is
    // left.
    qint64 counted = 0;
    while (query.next()) {
        text += csvLine({query.value(0).toString(), schoolYearName(query.value(1).toInt()), query.value(2).toString(),
                         momentText(query.value(3))});
        ++counted;
    }

    if (!statements.run(QStringLiteral("SELECT day::text, entries FROM quimbel.daily_entries WHERE pupil = ? ORDER BY day"), {login}))
        return failed(statements.message());
    text += QStringLiteral("\r\n") + csvLine({QStringLiteral("Hochgeladene Einträge je Tag (für die Tagesgrenze, UTC)")});
    text += csvLine({QStringLiteral("Tag"), QStringLiteral("Einträge")});
    qint64 days = 0;
    while (query.next()) {
        text += csvLine({query.value(0).toString(), query.value(1).toString()});
        ++days;
    }

    // Who reads the entries: the teachers of the pupil's class in the current school year, each
    // those made in their classes in that year.
    if (!statements.run(QStringLiteral("SELECT c.class_name, t.display_name FROM quimbel.teacher_classes AS c "
                                       "JOIN quimbel.teachers AS t ON t.login = c.teacher "
                                       "WHERE c.class_name = (SELECT p.class_name FROM quimbel.pupils AS p WHERE p.login = ?) "
                                       "AND c.school_year = quimbel.current_school_year() "
                                       "ORDER BY 1, 2"),
                        {login}))
        return failed(statements.message());
    text += QStringLiteral("\r\n") + csvLine({QStringLiteral("Lehrkräfte, die die Einträge aus ihren Klassen sehen")});
    text += csvLine({QStringLiteral("Klasse"), QStringLiteral("Lehrkraft")});
    // For a pupil without a class the comparison in the query is with null and matches nothing, so
    // this table then has only its headings.
    while (query.next())
        text += csvLine({query.value(0).toString(), query.value(1).toString()});
    query.finish();
    // The transaction only read, so there is nothing to commit. Ending it here keeps no snapshot
    // open while the file is written.
    connection.rollback();

    // Any trace counts as known here, including a role outside the pupils' group, which readPlan()
    // does not accept on its own. For an unknown login no file is written.
    if (!listed && !hasRole && outcome.entries == 0 && counted == 0 && days == 0) {
        outcome.status = DataStatus::Unknown;
        return outcome;
    }
    // An empty text means that the file was written. On a problem the name and the number of
    // entries stay in the outcome, and only status and message tell of the failure.
    if (const QString problem = writeNewPrivateFile(path, csvDocument(text), QStringLiteral("Die Auskunftsdatei")); !problem.isEmpty()) {
        outcome.status = DataStatus::Failed;
        outcome.message = problem;
    }
    return outcome;
}

// Reads without a lock or a transaction, so things may change while the administrator considers
// the question. deletePupil() does not take this plan over but reads its own.
DeletionPlan planPupilDeletion(const QSqlDatabase& database, const QString& login)
{
    Statements statements(database, QStringLiteral("loeschen"));
    return readPlan(database, statements, login, false);
}

// The rows and the role go in one transaction; PostgreSQL can roll back DROP ROLE too, so a
// failure at any step leaves both in place. The returned plan is the one read under the lock and
// tells what was really deleted.
DeletionPlan deletePupil(const QSqlDatabase& database, const QString& login)
{
    QSqlDatabase connection = database;
    Statements statements(database, QStringLiteral("loeschen"));
    // Takes the plan by value so that a late failure still carries the name and counts already
    // read. Before the plan exists, callers pass an empty one.
    const auto failed = [&](DeletionPlan plan, const QString& message) {
        connection.rollback();
        plan.status = DataStatus::Failed;
        plan.message = message;
        return plan;
    };
    if (!connection.transaction())
        return failed({}, sentenceWithReason(QStringLiteral("Die Transaktion lässt sich nicht beginnen"),
                                             connection.lastError().databaseText())
                              + QLatin1Char(' ') + serverRefusalNextStep({}, QStringLiteral("loeschen")));
    // SET LOCAL lasts until the end of the transaction, so it has to come after its start, and
    // before readPlan() asks for the row lock. If the wait exceeds the limit, the server refuses
    // the statement and the deletion ends as failed.
    if (!statements.run(lockTimeout))
        return failed({}, statements.message());
    DeletionPlan plan = readPlan(database, statements, login, true);
    // Failed and Unknown both end here before anything is deleted; the rollback also releases the
    // row lock.
    if (plan.status != DataStatus::Done) {
        connection.rollback();
        return plan;
    }
    // The entries first (their key names the pupil's row); their triggers take the counts along.
    for (const QString& statement : {QStringLiteral("DELETE FROM quimbel.entries WHERE pupil = ?"),
                                     QStringLiteral("DELETE FROM quimbel.entry_counts WHERE pupil = ?"),
                                     QStringLiteral("DELETE FROM quimbel.daily_entries WHERE pupil = ?"),
                                     QStringLiteral("DELETE FROM quimbel.pupils WHERE login = ?")}) {
        // Deleting no row is not a failure, so leftovers are removed even when the pupil's own row
        // is already gone.
        if (!statements.run(statement, {login}))
            return failed(plan, statements.message());
    }
    // Reasons to keep the role hold back only the role: the pupil's rows above are deleted in
    // either case, and the caller learns the reasons from the plan.
    if (plan.hasRole && plan.roleKeptBecause.isEmpty()) {
        // The server quotes the name itself; it is never pasted into SQL here.
        if (!statements.run(QStringLiteral("SELECT pg_catalog.format('DROP ROLE %I', ?::text)"), {login})
            || !statements.query().next())
            return failed(plan, statements.message());
        // For the login a b the server returns DROP ROLE "a b". The text is copied out of the
        // result before run() reuses the query, and without values it is sent unprepared.
        if (!statements.run(statements.query().value(0).toString()))
            return failed(plan, statements.message());
    }
    statements.query().finish();
    // Until the commit succeeds the role and all rows still exist for other sessions. If it is
    // refused, the plan is returned as failed.
    if (!connection.commit())
        return failed(plan, sentenceWithReason(QStringLiteral("Das Löschen lässt sich nicht abschließen"),
                                               connection.lastError().databaseText())
                                + QLatin1Char(' ') + serverRefusalNextStep({}, QStringLiteral("loeschen")));
    return plan;
}

} // namespace quimbel::schoolserver
