// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A teacher opens a class: 30 pupils with 1,000 entries each, summed up on the school server, read
// and drawn; and the class's query on a school of 1,000 pupils with 200 entries each, with the
// server's plan printed to show it goes through the index.
#include "benchserver.h"
#include "classlist.h"
#include "classquery.h"
#include "classviewwindow.h"
#include "programfont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quimbel::bench;
using namespace quimbel::classview;
using namespace quimbel::schoolserver;

namespace {

constexpr int schoolPupils = 1000;
constexpr int schoolEntries = 200;
constexpr int classSize = 30;
constexpr int bigClassEntries = 1000;
constexpr int runs = 15;
// What a teacher notices as a pause when a class opens, and what leaves the server room for a
// whole staff room opening classes at the start of a lesson.
constexpr double openTarget = 50.0;
constexpr double queryTarget = 50.0;

const QString database = QStringLiteral("classview_bench");
const QString teacher = QStringLiteral("bench_lehrer");
// The school's classes of 30 ("K00" ... "K33"), and the class whose pupils practised much more.
const QString schoolClass = QStringLiteral("K05");
const QString bigClass = QStringLiteral("Z1");

// The moment of the newest entries: the four weeks before it hold some of every pupil's.
QDateTime readAt()
{
    return QDateTime(QDate(2026, 3, 30), QTime(10, 0), QTimeZone("Europe/Berlin"));
}

// As autovacuum leaves a table that only grows: its pages marked all-visible, so a pupil's entries
// are counted from the index alone. The checkpoint first writes out the commits, which the
// server's asynchronous commit has not yet done.
bool vacuum(const QString& folder)
{
    bool done = false;
    {
        QSqlDatabase connection = openAsSuperuser(folder, database, QStringLiteral("vacuum"));
        QSqlQuery query(connection);
        done = connection.isOpen() && execute(query, QStringLiteral("CHECKPOINT"))
            && execute(query, QStringLiteral("VACUUM quimbel.entries"));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vacuum"));
    return done;
}

// The school through the administrator's import; the entries straight into the table as the
// owner, which is quicker for 230,000 rows than through each pupil's login and reads the same.
bool seedSchool(const QString& folder)
{
    QByteArray pupils = "Klasse;Anmeldename;Anzeigename\n";
    for (int pupil = 0; pupil < schoolPupils; ++pupil)
        pupils += QStringLiteral("K%1;bench_s%2;Schüler %2\n")
                      .arg(pupil / classSize, 2, 10, QLatin1Char('0'))
                      .arg(pupil, 4, 10, QLatin1Char('0'))
                      .toUtf8();
    for (int pupil = 0; pupil < classSize; ++pupil)
        pupils += QStringLiteral("%1;bench_z%2;Vielüber %2\n").arg(bigClass).arg(pupil, 2, 10, QLatin1Char('0')).toUtf8();
    const QByteArray teachers = QStringLiteral("Anmeldename;Anzeigename;Klassen\n%1;Frau Bench;\"%2,%3\"\n")
                                    .arg(teacher, schoolClass, bigClass)
                                    .toUtf8();
    // Percentages and grades as the scoreboard gives them for the counts, which the server checks.
    const QString entries = QStringLiteral(
        "INSERT INTO quimbel.entries (id, pupil, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
        "wrong_3, wrong_4, total, percentage, grade) "
        "SELECT gen_random_uuid(), login, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, "
        "wrong_4, total, percentage, CASE WHEN percentage >= 95 THEN 'sehr gut' WHEN percentage >= 90 THEN 'sehr gut-' "
        "WHEN percentage >= 85 THEN 'gut+' WHEN percentage >= 80 THEN 'gut' WHEN percentage >= 75 THEN 'gut-' "
        "WHEN percentage >= 70 THEN 'befriedigend+' WHEN percentage >= 65 THEN 'befriedigend' "
        "WHEN percentage >= 60 THEN 'befriedigend-' WHEN percentage >= 55 THEN 'ausreichend+' "
        "WHEN percentage >= 50 THEN 'ausreichend' WHEN percentage >= 45 THEN 'ausreichend-' "
        "WHEN percentage >= 36 THEN 'mangelhaft+' WHEN percentage >= 28 THEN 'mangelhaft' "
        "WHEN percentage >= 20 THEN 'mangelhaft-' ELSE 'ungenügend' END "
        "FROM (SELECT p.login, timestamptz '2026-03-30 10:00+02' - n * interval '3 hours' AS saved_at, "
        "n % 7 AS right_1, n % 5 AS right_2, n % 3 AS right_3, 1 AS right_4, n % 4 AS wrong_1, n % 2 AS wrong_2, "
        "1 AS wrong_3, 0 AS wrong_4, n % 7 + n % 5 + n % 3 + 1 AS total, "
        "quimbel.scored_percentage(n % 7 + n % 5 + n % 3 + 1, n % 4, n % 2, 1, 0) AS percentage "
        "FROM quimbel.pupils AS p, generate_series(1, %1) AS n WHERE p.class_name %2) AS e");
    return quimbel::bench::setUpSchool(
        folder, database, readClassList(QStringLiteral("schueler.csv"), pupils, QStringLiteral("lehrer.csv"), teachers),
        [&](QSqlQuery& query) {
            return execute(query, entries.arg(schoolEntries).arg(QStringLiteral("<> '%1'").arg(bigClass)))
                && execute(query, entries.arg(bigClassEntries).arg(QStringLiteral("= '%1'").arg(bigClass)))
                && execute(query, QStringLiteral("ANALYZE"));
        })
        && vacuum(folder);
}

double median(const std::vector<double>& values)
{
    return percentile(values, 0.5);
}

// The class's statements on one open connection as the teacher.
bool measureQuery(const ServerSettings& settings, double& milliseconds, int& rows, double& bigClassMilliseconds)
{
    bool done = false;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("teacher"));
        connection.setHostName(settings.host);
        connection.setDatabaseName(settings.database);
        connection.setUserName(teacher);
        if (connection.open()) {
            std::vector<double> times;
            std::vector<double> bigClassTimes;
            for (int run = 0; run < runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                const ClassReply reading = queryClass(connection, schoolClass, readAt());
                times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
                rows = 0;
                for (const PupilFigures& pupil : reading.pupils)
                    rows += pupil.entryCount;
                timer.start();
                queryClass(connection, bigClass, readAt());
                bigClassTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
            milliseconds = median(times);
            bigClassMilliseconds = median(bigClassTimes);
            done = true;
            connection.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("teacher"));
    return done;
}

// The figures' statement with its bound values written in: the class's name is a plain word, the
// moments are numbers.
QString figuresWithValues()
{
    QString statement = classFiguresStatement();
    const QStringList values{QLatin1Char('\'') + bigClass + QLatin1Char('\''),
                             QString::number(recentSince(readAt()).toMSecsSinceEpoch()),
                             QString::number(readAt().toMSecsSinceEpoch())};
    for (const QString& value : values)
        statement.replace(statement.indexOf(QLatin1Char('?')), 1, value);
    return statement;
}

// The plan inside the teachers' function, which EXPLAIN as the teacher does not show (that is the
// point of it): auto_explain in a superuser's session that has become the teacher, read back from
// the server's log.
bool printFunctionPlan(const QString& folder)
{
    QFile log(folder + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "server log: %s\n", qPrintable(log.errorString()));
        return false;
    }
    log.seek(log.size());
    bool done = false;
    {
        QSqlDatabase connection = openAsSuperuser(folder, database, QStringLiteral("plan"));
        QSqlQuery query(connection);
        done = execute(query, QStringLiteral("LOAD 'auto_explain'"))
            && execute(query, QStringLiteral("SET auto_explain.log_min_duration = 0"))
            && execute(query, QStringLiteral("SET auto_explain.log_nested_statements = on"))
            && execute(query, QStringLiteral("SET auto_explain.log_analyze = on"))
            && execute(query, QStringLiteral("SET auto_explain.log_timing = off"))
            && execute(query, QStringLiteral("SET SESSION AUTHORIZATION %1").arg(teacher))
            && execute(query, figuresWithValues());
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
    if (!done)
        return false;
    // The server writes its log a moment later.
    QTest::qWait(200);
    std::puts("   plan inside the function, as the server runs it for the teacher:");
    const QList<QByteArray> lines = log.readAll().split('\n');
    bool countsKept = false;
    bool recentFromIndex = false;
    for (const QByteArray& line : lines) {
        const QByteArray plan = line.trimmed();
        if (plan.contains("Scan") || plan.contains("Loop") || plan.contains("Index Cond") || plan.contains("duration:"))
            std::printf("     %s\n", plan.constData());
        countsKept = countsKept || plan.contains("using entry_counts_pkey on entry_counts");
        recentFromIndex = recentFromIndex || plan.contains("Index Only Scan using entries_class_pupil_saved_at on entries");
    }
    // Without them a class's open grows with every entry its pupils ever made.
    const bool planned = countsKept && recentFromIndex;
    std::printf("%s  the figures take the kept counts and read the recent entries from the index alone\n",
                planned ? "PASS" : "FAIL");
    return planned;
}

// A new window for the class, from the read until it has painted the table, the trends and the
// distribution.
bool measureOpen(const SettingsReading& settings, double& milliseconds, int& shownRows)
{
    std::vector<double> times;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer timer;
        timer.start();
        ClassViewWindow window(settings, teacher);
        window.source().setClock(readAt);
        window.show();
        QSignalSpy shown(&window, &ClassViewWindow::replyShown);
        window.source().requestClass(bigClass);
        if (!shown.wait(30000))
            return false;
        window.repaint();
        const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        shownRows = window.findChild<QAbstractItemView*>(QStringLiteral("pupilTable"))->model()->rowCount();
        // The first run loads fonts and the driver once per program; it is not counted.
        if (run > 0)
            times.push_back(elapsed);
    }
    milliseconds = median(times);
    return true;
}

// Of that, the read alone: connecting, the two statements and turning the rows into figures.
double measureRead(const ServerSettings& settings)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const ClassReply reading = fetchClass(settings, teacher, {}, bigClass, readAt());
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::applyProgramFont();
    ThrowawayServer server(QStringLiteral("/tmp/quimbel8-cvbench-%1").arg(QCoreApplication::applicationPid()));
    QElapsedTimer setUp;
    setUp.start();
    if (!server.start() || !seedSchool(server.folder())) {
        std::puts("FAIL  the benchmark's server could not be set up");
        return 1;
    }
    std::printf("== class view: %d pupils x %d entries, class %s of %d x %d (set up in %.1f s)\n", schoolPupils,
                schoolEntries, qPrintable(bigClass), classSize, bigClassEntries,
                static_cast<double>(setUp.elapsed()) / 1000.0);
    SettingsReading settings;
    settings.status = SettingsStatus::Usable;
    settings.settings.host = server.folder();
    settings.settings.database = database;

    double query = 0.0;
    int rows = 0;
    double bigClassQuery = 0.0;
    const bool queried = measureQuery(settings.settings, query, rows, bigClassQuery) && printFunctionPlan(server.folder());
    const bool queryPassed = queried && rows == classSize * schoolEntries && query <= queryTarget;
    std::printf("%s  the class's query (%d rows): median %.1f ms of %d (target <= %.0f ms)\n",
                queryPassed ? "PASS" : "FAIL", rows, query, runs, queryTarget);

    double open = 0.0;
    int shownRows = 0;
    const bool opened = measureOpen(settings, open, shownRows);
    const bool openPassed = opened && shownRows == classSize && open <= openTarget;
    std::printf("%s  a class of %d x %d entries read, summed up and drawn: median %.1f ms of %d (target <= %.0f ms)\n",
                openPassed ? "PASS" : "FAIL", classSize, bigClassEntries, open, runs, openTarget);
    std::printf("      of which the read from the server: median %.1f ms, the statements alone on an open connection "
                "%.1f ms\n",
                measureRead(settings.settings), bigClassQuery);
    return queryPassed && openPassed ? 0 : 1;
}
