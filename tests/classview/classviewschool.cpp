// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classviewschool.h"

#include "classimport.h"
#include "classlist.h"
#include "schemamigration.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QtDebug>

namespace quimbel::classview::test {
namespace {

// Builds a fresh PostgreSQL test database and fills it the way a school would. exampleSchool makes
// the class lists, extra statements and entries in memory; seedSchool creates the database,
// migrates the schema, imports the lists, runs the statements and then inserts the entries, each
// step relying on the one before. Connection ties a named Qt connection to a scope, so each phase
// logs in with its own role and is disconnected before the next begins. testSettings gives the
// code under test the way to the same database.
class Connection {
public:
    Connection(const QString& socketFolder, const QString& role, const QString& database)
        : name_(QStringLiteral("seed-%1-%2").arg(role, database))
    {
        // A failed open only warns here; the caller notices it when its first statement on this
        // connection fails.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        connection.setHostName(socketFolder);
        connection.setDatabaseName(database);
        connection.setUserName(role);
        if (!connection.open())
            qWarning() << "cannot connect as" << role << "to" << database << ":" << connection.lastError().text();
    }
    ~Connection()
    {
        // The handle returned here dies at the end of the statement, so removeDatabase finds no
        // copy in use. The `false` keeps the lookup from reopening a closed connection. Queries
        // and handles taken from database() have to be gone before this runs.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    bool run(const QString& statement) const
    {
        QSqlQuery query(database());
        if (query.exec(statement))
            return true;
        qWarning() << statement << "failed:" << query.lastError().text();
        return false;
    }

private:
    QString name_;
};

} // namespace

// One arg(p) fills every %1 in a text, so a single prefix reaches all logins. Different prefixes
// keep the roles of two schools on one server apart.
School exampleSchool(const QString& p)
{
    School school;
    school.pupilsList = QStringLiteral("Klasse;Anmeldename;Anzeigename\n"
                                       "7a;%1anna;Anna Arndt\n"
                                       "7a;%1ben;Ben Böhm\n"
                                       "7a;%1cem;Cem Çelik\n"
                                       "7a;%1dora;Dora Dietz\n"
                                       "7a;%1frieda;Frieda Fuchs\n"
                                       "7b;%1emil;Emil Engel\n")
                            .arg(p)
                            .toUtf8();
    school.teachersList = QStringLiteral("Anmeldename;Anzeigename;Klassen\n"
                                         "%1albers;Frau Albers;7a\n"
                                         "%1brandt;Herr Brandt;\"7a,7b\"\n"
                                         "%1dietrich;Herr Dietrich;7b\n")
                              .arg(p)
                              .toUtf8();
    // A teacher the lists know of but who has no class yet. Roles belong to the whole server, so
    // a second school on the same server finds the role there already.
    school.extraStatements = {
        QStringLiteral("DO $$ BEGIN CREATE ROLE %1clausen LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_teacher; "
                       "EXCEPTION WHEN duplicate_object THEN NULL; END $$").arg(p),
        QStringLiteral("INSERT INTO quimbel.teachers (login, display_name) VALUES ('%1clausen', 'Frau Clausen')").arg(p),
    };
    // Shortens the entries below and puts the prefix before each login. The total stays unset, so
    // seedSchool sums the right counts. Percentages are written out to match the counts: 5 and 4
    // right with 1 wrong is 9 of 10, 90 %.
    const auto entry = [&](const QString& pupil, const char* savedAt, std::array<int, 4> right, std::array<int, 4> wrong,
                           double percentage, const char* grade) {
        school.entries.push_back({p + pupil, QString::fromLatin1(savedAt), right, wrong, percentage,
                                  QString::fromUtf8(grade), std::nullopt});
    };
    // Anna rises; her first two entries lie before the four weeks.
    entry(QStringLiteral("anna"), "2026-02-20 09:00+01", {2, 0, 0, 0}, {3, 0, 0, 0}, 40, "mangelhaft+");
    entry(QStringLiteral("anna"), "2026-03-01 09:00+01", {5, 0, 0, 0}, {5, 0, 0, 0}, 50, "ausreichend");
    entry(QStringLiteral("anna"), "2026-03-05 10:15+01", {3, 3, 0, 0}, {0, 4, 0, 0}, 60, "befriedigend-");
    entry(QStringLiteral("anna"), "2026-03-12 11:00+01", {4, 3, 0, 0}, {0, 3, 0, 0}, 70, "befriedigend+");
    entry(QStringLiteral("anna"), "2026-03-19 08:30+01", {3, 0, 0, 0}, {0, 1, 0, 0}, 75, "gut-");
    entry(QStringLiteral("anna"), "2026-03-26 12:00+01", {4, 4, 0, 0}, {0, 2, 0, 0}, 80, "gut");
    // Berlin's clocks went forward that morning, hence +02 from here on. Anna's five entries
    // within the four weeks average (60 + 70 + 75 + 80 + 90) / 5 = 75 %.
    entry(QStringLiteral("anna"), "2026-03-29 14:45+02", {5, 4, 0, 0}, {0, 1, 0, 0}, 90, "sehr gut-");
    // Ben practised only before the four weeks.
    entry(QStringLiteral("ben"), "2026-01-10 10:00+01", {0, 0, 2, 0}, {0, 0, 2, 0}, 50, "ausreichend");
    entry(QStringLiteral("ben"), "2026-02-01 10:00+01", {0, 0, 3, 0}, {0, 0, 1, 0}, 75, "gut-");
    // Dora falls.
    entry(QStringLiteral("dora"), "2026-03-10 16:00+01", {0, 0, 9, 0}, {0, 0, 1, 0}, 90, "sehr gut-");
    entry(QStringLiteral("dora"), "2026-03-20 16:00+01", {0, 0, 8, 0}, {0, 0, 2, 0}, 80, "gut");
    entry(QStringLiteral("dora"), "2026-03-30 08:00+02", {0, 0, 6, 1}, {0, 0, 3, 0}, 70, "befriedigend+");
    // Frieda stays where she is.
    entry(QStringLiteral("frieda"), "2026-03-03 09:00+01", {0, 0, 0, 6}, {0, 0, 0, 4}, 60, "befriedigend-");
    entry(QStringLiteral("frieda"), "2026-03-04 09:00+01", {0, 0, 0, 7}, {0, 0, 0, 3}, 70, "befriedigend+");
    entry(QStringLiteral("frieda"), "2026-03-27 09:00+01", {0, 0, 0, 6}, {0, 0, 0, 4}, 60, "befriedigend-");
    // Emil, in 7b, must never show in 7a.
    entry(QStringLiteral("emil"), "2026-03-25 09:00+01", {1, 0, 0, 0}, {1, 0, 0, 0}, 50, "ausreichend");
    return school;
}

QDateTime exampleNow()
{
    // A fixed moment keeps each entry on its side of the four-week limit, whenever the tests run.
    // Dora's last entry, 08:00+02, lies two hours before it.
    return QDateTime(QDate(2026, 3, 30), QTime(10, 0), QTimeZone("Europe/Berlin"));
}

// Stops at the first failing step and leaves the database as far as it got; the next call drops
// it. The name goes unquoted into the statements, where PostgreSQL folds it to lower case, so it
// has to be a plain lower-case identifier.
bool seedSchool(const QString& socketFolder, const QString& database, const School& school)
{
    {
        // A database cannot be dropped or created over a connection to itself, hence the detour
        // through `postgres`. FORCE ends sessions still open on the old one.
        const Connection postgres(socketFolder, QStringLiteral("postgres"), QStringLiteral("postgres"));
        if (!postgres.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database))
            || !postgres.run(QStringLiteral("CREATE DATABASE %1").arg(database)))
            return false;
    }
    {
        const Connection admin(socketFolder, QStringLiteral("postgres"), database);
        if (schoolserver::migrateSchema(admin.database()).status != schoolserver::MigrationStatus::Done)
            return false;
        const schoolserver::ClassList list = schoolserver::readClassList(
            QStringLiteral("schueler.csv"), school.pupilsList, QStringLiteral("lehrer.csv"), school.teachersList);
        if (!list.problems.empty()) {
            qWarning() << "the class list has problems:" << list.problems.front().describe();
            return false;
        }
        const schoolserver::ImportOutcome imported = schoolserver::importClassList(admin.database(), list);
        if (imported.status != schoolserver::ImportStatus::Done) {
            qWarning() << "the import failed:" << imported.message;
            return false;
        }
        for (const QString& statement : school.extraStatements) {
            if (!admin.run(statement))
                return false;
        }
    }
    // Each pupil inserts their own entries; the server sets the pupil from the login.
    QString pupil;
    // Stays open over consecutive entries of one pupil, so entries grouped by pupil, as in
    // exampleSchool, need one login each.
    std::unique_ptr<Connection> connection;
    for (const SeedEntry& entry : school.entries) {
        if (entry.pupil != pupil) {
            // Closes the old login first; the assignment alone would open the new one before
            // closing it.
            connection.reset();
            connection = std::make_unique<Connection>(socketFolder, entry.pupil, database);
            pupil = entry.pupil;
        }
        QSqlQuery insert(connection->database());
        // The placeholders are filled by position: moment, four right counts, four wrong counts,
        // total, percentage, grade. A changed column list needs the bindings below in the same
        // order.
        insert.prepare(QStringLiteral(
            "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
            "wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), ?::timestamptz, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(entry.savedAt);
        int total = 0;
        for (const int right : entry.right) {
            insert.addBindValue(right);
            total += right;
        }
        for (const int wrong : entry.wrong)
            insert.addBindValue(wrong);
        // A total set in the entry wins over the sum of its right counts.
        insert.addBindValue(entry.total.value_or(total));
        insert.addBindValue(entry.percentage);
        insert.addBindValue(entry.grade);
        if (!insert.exec()) {
            qWarning() << "the entry of" << entry.pupil << "failed:" << insert.lastError().text();
            return false;
        }
    }
    return true;
}

schoolserver::SettingsReading testSettings(const QString& socketFolder, const QString& database)
{
    // Built by hand, so no settings file is read. A host that begins with a slash is taken by
    // PostgreSQL's client library as the folder of a Unix socket.
    schoolserver::SettingsReading reading;
    reading.status = schoolserver::SettingsStatus::Usable;
    reading.settings.host = socketFolder;
    reading.settings.database = database;
    return reading;
}

} // namespace quimbel::classview::test
