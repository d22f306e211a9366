// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsource.h"

#include "connectionoptions.h"
#include "historyentry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace quimbel::classview {
namespace {

// How long the end of the program waits for a read; a connect attempt can outlast it and is left
// to end on its own, bounded by the connect timeout.
constexpr auto stopWait = std::chrono::milliseconds(250);
// A statement the server does not finish in this time is given up, so a read always ends.
constexpr int statementTimeoutMilliseconds = 15000;

const QString classesStatement =
    QStringLiteral("SELECT class_name FROM quimbel.my_classes()");
const QString pupilsStatement =
    QStringLiteral("SELECT login, display_name FROM quimbel.class_pupils(?)");
// No ORDER BY: the server would sort the whole class's entries, which takes longer than finding
// them; each pupil's entries are put in order here. The moment as milliseconds since the epoch,
// kept in UTC: the driver's text of a timestamptz, or
// a moment in local time, costs a look at the system's time zone for every entry. Held within
// years 1 to 9999, so an infinite date from before the server's bounds cannot fail the read.
const QString entriesStatement = QStringLiteral(
    "SELECT pupil, (extract(epoch FROM greatest(least(saved_at, timestamptz '9999-12-31 23:59:59+00'), "
    "timestamptz '0001-01-01 00:00:00+00')) * 1000)::bigint, "
    "right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, wrong_4, "
    "total, percentage, grade FROM quimbel.class_entries(?)");

ClassReading failedRead(const QSqlError& error)
{
    ClassReading reading;
    // 42501: the login has no teacher's rights on the class lists.
    reading.problem = error.nativeErrorCode() == QLatin1String("42501") ? ReadProblem::NotTeacher
                                                                         : ReadProblem::NotReachable;
    reading.detail = error.text();
    return reading;
}

// Like a refused password, an unknown login is told only in words. A server that asks for
// passwords never names it; one that trusts a lab's rule or a Kerberos ticket does.
bool unknownLogin(const QSqlError& error, const QString& login)
{
    return error.text().contains(QStringLiteral("role \"%1\" does not exist").arg(login));
}

} // namespace

QString readProblemText(const ClassReading& reading, const QString& login)
{
    switch (reading.problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::NotConfigured:
        return QStringLiteral("Es ist kein Schulserver eingerichtet. Die Verwaltung trägt ihn in „%1“ ein.")
            .arg(QDir::toNativeSeparators(schoolserver::serverSettingsPath()));
    case ReadProblem::Unusable:
        return reading.detail;
    case ReadProblem::NoDriver:
        return QStringLiteral("Quimbel 8 ist unvollständig installiert, der PostgreSQL-Treiber von Qt fehlt. Bitte "
                              "Quimbel 8 neu installieren.");
    case ReadProblem::NotReachable:
        return QStringLiteral("Der Schulserver ist nicht erreichbar.");
    case ReadProblem::LoginNeeded:
        return QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach.");
    case ReadProblem::LoginFailed:
        return QStringLiteral("Der Schulserver hat die Anmeldung „%1“ abgelehnt: Das Passwort stimmt nicht. "
                              "„Aktualisieren“ fragt erneut danach.")
            .arg(login);
    case ReadProblem::UnknownLogin:
        return QStringLiteral("Der Schulserver kennt die Anmeldung „%1“ nicht. Die Verwaltung legt Lehrkräfte mit "
                              "„quimbel8-schulserver“ an.")
            .arg(login);
    case ReadProblem::NotTeacher:
        return QStringLiteral("Die Anmeldung „%1“ gehört keiner Lehrkraft. Die Klassenübersicht zeigt nur "
                              "Lehrkräften ihre Klassen.")
            .arg(login);
    case ReadProblem::NoClasses:
        return QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Das erledigt die "
                              "Verwaltung mit „quimbel8-schulserver“.");
    }
    return {};
}

QString classEntriesStatement()
{
    return entriesStatement;
}

ClassReading readClass(const QSqlDatabase& database, const QString& wantedClass)
{
    // Not forward-only: Qt then fetches each row of the result separately from libpq, which for a
    // class's thousands of entries takes three times as long as taking the result whole.
    QSqlQuery query(database);
    if (!query.exec(classesStatement))
        return failedRead(query.lastError());
    ClassReading reading;
    while (query.next())
        reading.classes << query.value(0).toString();
    if (reading.classes.isEmpty()) {
        reading.problem = ReadProblem::NoClasses;
        return reading;
    }
    reading.className = reading.classes.contains(wantedClass) ? wantedClass : reading.classes.first();

    if (!query.prepare(pupilsStatement))
        return failedRead(query.lastError());
    query.addBindValue(reading.className);
    if (!query.exec())
        return failedRead(query.lastError());
    QHash<QString, std::size_t> pupilIndex;
    while (query.next()) {
        pupilIndex.insert(query.value(0).toString(), reading.pupils.size());
        reading.pupils.push_back({query.value(0).toString(), query.value(1).toString(), {}});
    }

    if (!query.prepare(entriesStatement))
        return failedRead(query.lastError());
    query.addBindValue(reading.className);
    if (!query.exec())
        return failedRead(query.lastError());
    PupilEntries* pupil = nullptr;
    QString pupilLogin;
    while (query.next()) {
        const QString login = query.value(0).toString();
        if (!pupil || login != pupilLogin) {
            const auto found = pupilIndex.constFind(login);
            // A pupil who changed class between the two statements is left for the next read.
            pupil = found == pupilIndex.cend() ? nullptr : &reading.pupils[*found];
            pupilLogin = login;
        }
        if (!pupil)
            continue;
        history::HistoryEntry entry;
        entry.savedAt = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
        int column = 2;
        for (qint32& right : entry.result.right)
            right = query.value(column++).toInt();
        for (qint32& wrong : entry.result.wrong)
            wrong = query.value(column++).toInt();
        entry.result.total = query.value(column++).toInt();
        entry.result.percentage = query.value(column++).toDouble();
        entry.result.grade = query.value(column++).toString();
        pupil->entries.push_back(std::move(entry));
    }
    if (query.lastError().isValid())
        return failedRead(query.lastError());
    for (PupilEntries& each : reading.pupils) {
        std::stable_sort(each.entries.begin(), each.entries.end(),
                         [](const history::HistoryEntry& left, const history::HistoryEntry& right) {
                             return left.savedAt.toMSecsSinceEpoch() < right.savedAt.toMSecsSinceEpoch();
                         });
    }
    return reading;
}

ClassReading connectAndReadClass(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& wantedClass)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        ClassReading missing;
        missing.problem = ReadProblem::NoDriver;
        return missing;
    }
    const QString name = QStringLiteral("quimbel-classview-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ClassReading reading;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        schoolserver::configureConnection(database, settings, login, password);
        if (!database.open()) {
            const QSqlError error = database.lastError();
            if (schoolserver::loginRefused(error))
                reading.problem = password.isEmpty() ? ReadProblem::LoginNeeded : ReadProblem::LoginFailed;
            else if (unknownLogin(error, login))
                reading.problem = ReadProblem::UnknownLogin;
            else
                reading.problem = ReadProblem::NotReachable;
            reading.detail = error.text();
        } else {
            QSqlQuery limit(database);
            if (!limit.exec(QStringLiteral("SET statement_timeout = %1").arg(statementTimeoutMilliseconds)))
                reading = failedRead(limit.lastError());
            else
                reading = readClass(database, wantedClass);
            limit.finish();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return reading;
}

class ClassReadWorker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void read(const schoolserver::ServerSettings& settings, const QString& login, const QString& password,
              const QString& className)
    {
        emit done(connectAndReadClass(settings, login, password, className));
    }

signals:
    void done(const quimbel::classview::ClassReading& reading);
};

ClassSource::ClassSource(const schoolserver::SettingsReading& settings, const QString& login, QObject* parent)
    : QObject(parent), settings_(settings), login_(login), clock_([] { return QDateTime::currentDateTime(); }),
      thread_(new QThread), worker_(new ClassReadWorker)
{
    qRegisterMetaType<ClassReading>();
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &ClassReadWorker::done, this, &ClassSource::finished);
    thread_->setObjectName(QStringLiteral("Klassenübersicht"));
    thread_->start();
}

ClassSource::~ClassSource()
{
    disconnect(worker_, nullptr, this, nullptr);
    // Quitting never waits for the network: a thread still reading ends by itself, bounded by
    // the connection's timeouts, and deletes its worker and then itself.
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(stopWait)))
        delete thread_;
}

void ClassSource::read(const QString& className)
{
    if (reading_) {
        pending_ = true;
        pendingClass_ = className;
        return;
    }
    start(className);
}

void ClassSource::start(const QString& className)
{
    // Problems of the settings are told without touching the network.
    if (settings_.status != schoolserver::SettingsStatus::Usable) {
        ClassReading reading;
        reading.problem = settings_.status == schoolserver::SettingsStatus::NotConfigured ? ReadProblem::NotConfigured
                                                                                           : ReadProblem::Unusable;
        reading.detail = settings_.problem;
        reading.readAt = clock_();
        // Queued, so the caller sees the same order as with a read from the server.
        QMetaObject::invokeMethod(this, [this, reading] { emit classRead(reading); }, Qt::QueuedConnection);
        return;
    }
    reading_ = true;
    QMetaObject::invokeMethod(worker_,
                              [worker = worker_, settings = settings_.settings, login = login_, password = password_,
                               className] { worker->read(settings, login, password, className); },
                              Qt::QueuedConnection);
}

void ClassSource::finished(ClassReading reading)
{
    reading_ = false;
    reading.readAt = clock_();
    emit classRead(reading);
    if (pending_) {
        pending_ = false;
        start(pendingClass_);
    }
}

} // namespace quimbel::classview

#include "classsource.moc"
