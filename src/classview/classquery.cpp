// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classquery.h"

#include "entrycolumns.h"
#include "historyentry.h"
#include "serverconnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace quimbel::classview {
namespace {

// A statement the server does not finish in this time is given up, so a read always ends; the
// read's own deadline bounds every other wait. Locks are left to the server's setting.
constexpr schoolserver::StatementLimits readLimits{std::chrono::milliseconds(15000), std::nullopt, std::nullopt};

// The teacher reads only through the schema's functions, which decide by the login.
const QString classesStatement = QStringLiteral("SELECT class_name FROM quimbel.my_classes()");

// The figures of PupilFigures, summed up by the server's function over the four weeks up to the
// moment of reading: the class, the start and the end of the four weeks in milliseconds.
const QString figuresStatement = QStringLiteral(
    "SELECT login, display_name, entry_count, last_saved_ms, recent_count, recent_sum, right_1, right_2, right_3, "
    "right_4, wrong_1, wrong_2, wrong_3, wrong_4, percentages::text FROM quimbel.class_figures(?, ?, ?)");

// The moment as milliseconds since the epoch: the driver's text of a timestamptz costs a look at
// the system's time zone for every entry. Held within years 1 to 9999, so no stored date, not even
// an infinite one from before the server bounded them, can fail the read.
const QString entriesStatement =
    QStringLiteral("SELECT (extract(epoch FROM greatest(least(saved_at, timestamptz '9999-12-31 23:59:59+00'), "
                   "timestamptz '0001-01-01 00:00:00+00')) * 1000)::bigint, %1 FROM quimbel.pupil_entries(?) "
                   "ORDER BY saved_at, id")
        .arg(history::resultColumnNames().join(QStringLiteral(", ")));

ReadProblem problemOf(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // 42501: the login has no teacher's rights on the class lists.
    if (state == QLatin1String("42501"))
        return ReadProblem::NotTeacher;
    // 22…: the server holds something it cannot turn into what was asked for.
    if (state.startsWith(QLatin1String("22")))
        return ReadProblem::DataError;
    return ReadProblem::NotReachable;
}

template <typename Reading>
Reading failedRead(const QSqlError& error)
{
    Reading reading;
    reading.problem = problemOf(error);
    reading.detail = error.text();
    return reading;
}

QDateTime momentOf(const QVariant& milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds.toLongLong(), QTimeZone::utc());
}

// The server's text of a float8[], "{40,50.5}"; the shortest text that reads back as the same number.
std::vector<double> percentagesOf(const QString& array)
{
    std::vector<double> percentages;
    const QStringView inner = QStringView(array).mid(1, std::max<qsizetype>(array.size() - 2, 0));
    if (inner.isEmpty())
        return percentages;
    for (const QStringView value : inner.split(QLatin1Char(',')))
        percentages.push_back(value.toDouble());
    return percentages;
}

// The first line of what libpq and the server said, to show beside the class view's own words.
QString firstLine(const QSqlError& error)
{
    const QString words = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return words.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// After a failed login, asking again is all the teacher can do, and the same password is not
// sent again by itself.
ReadProblem openProblem(schoolserver::OpenProblem problem)
{
    switch (problem) {
    case schoolserver::OpenProblem::NotReachable:
        return ReadProblem::NotReachable;
    case schoolserver::OpenProblem::LoginNeeded:
        return ReadProblem::LoginNeeded;
    case schoolserver::OpenProblem::LoginFailed:
        return ReadProblem::LoginFailed;
    case schoolserver::OpenProblem::LoginRefused:
        return ReadProblem::LoginRefused;
    }
    return ReadProblem::NotReachable;
}

// Opens a connection of its own, runs `read` on it and closes it again; a failed open or a
// failed time limit becomes the reading's problem.
template <typename Reading, typename Read>
Reading withConnection(const schoolserver::ServerSettings& settings, const QString& login, const QString& password,
                       schoolserver::NetworkStop* stop, Read read)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        Reading missing;
        missing.problem = ReadProblem::NoDriver;
        return missing;
    }
    schoolserver::ServerConnection connection(settings, login, password, readLimits, stop);
    if (connection.open())
        return read(connection.database());
    if (!connection.refusedConnect())
        return failedRead<Reading>(connection.error());
    Reading reading;
    reading.problem = openProblem(connection.problem());
    reading.detail = firstLine(connection.error());
    return reading;
}

} // namespace

QString classFiguresStatement()
{
    return figuresStatement;
}

ClassReply queryClass(const QSqlDatabase& database, const QString& wantedClass, const QDateTime& readAt)
{
    // Not forward-only: Qt then fetches each row of the result separately from libpq.
    QSqlQuery query(database);
    if (!query.exec(classesStatement))
        return failedRead<ClassReply>(query.lastError());
    ClassReply reading;
    reading.readAt = readAt;
    while (query.next())
        reading.classes << query.value(0).toString();
    if (reading.classes.isEmpty()) {
        reading.problem = ReadProblem::NoClasses;
        return reading;
    }
    reading.className = reading.classes.contains(wantedClass) ? wantedClass : reading.classes.first();

    if (!query.prepare(figuresStatement))
        return failedRead<ClassReply>(query.lastError());
    query.addBindValue(reading.className);
    query.addBindValue(recentSince(readAt).toMSecsSinceEpoch());
    query.addBindValue(readAt.toMSecsSinceEpoch());
    if (!query.exec())
        return failedRead<ClassReply>(query.lastError());
    while (query.next()) {
        PupilFigures pupil;
        pupil.login = query.value(0).toString();
        pupil.displayName = query.value(1).toString();
        pupil.entryCount = query.value(2).toInt();
        if (!query.isNull(3))
            pupil.lastPractice = momentOf(query.value(3));
        pupil.recentCount = query.value(4).toInt();
        pupil.recentSum = query.value(5).toDouble();
        int column = 6;
        for (qint64& right : pupil.recentRight)
            right = query.value(column++).toLongLong();
        for (qint64& wrong : pupil.recentWrong)
            wrong = query.value(column++).toLongLong();
        if (!query.isNull(column))
            pupil.trendPercentages = percentagesOf(query.value(column).toString());
        reading.pupils.push_back(std::move(pupil));
    }
    if (query.lastError().isValid())
        return failedRead<ClassReply>(query.lastError());
    return reading;
}

PupilReply queryPupil(const QSqlDatabase& database, const QString& pupilLogin, const QString& displayName)
{
    QSqlQuery query(database);
    if (!query.prepare(entriesStatement))
        return failedRead<PupilReply>(query.lastError());
    query.addBindValue(pupilLogin);
    if (!query.exec())
        return failedRead<PupilReply>(query.lastError());
    PupilReply reading;
    reading.pupil.login = pupilLogin;
    reading.pupil.displayName = displayName;
    while (query.next())
        reading.pupil.entries.push_back({momentOf(query.value(0)), history::resultFrom(query, 1)});
    if (query.lastError().isValid())
        return failedRead<PupilReply>(query.lastError());
    return reading;
}

ClassReply fetchClass(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& wantedClass, const QDateTime& readAt,
                                 schoolserver::NetworkStop* stop)
{
    ClassReply reading = withConnection<ClassReply>(
        settings, login, password, stop,
        [&](const QSqlDatabase& database) { return queryClass(database, wantedClass, readAt); });
    reading.readAt = readAt;
    return reading;
}

PupilReply fetchPupil(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& pupilLogin, const QString& displayName,
                                 schoolserver::NetworkStop* stop)
{
    PupilReply reading = withConnection<PupilReply>(
        settings, login, password, stop,
        [&](const QSqlDatabase& database) { return queryPupil(database, pupilLogin, displayName); });
    reading.pupil.login = pupilLogin;
    reading.pupil.displayName = displayName;
    return reading;
}

} // namespace quimbel::classview
