// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// 300 trainers upload 10 entries each to one school server at the same moment, as at the end of
// a lesson in ten rooms. Every entry must arrive exactly once; the time until the last one has
// arrived and the 95th percentile of one trainer's upload are printed against their targets.
#include "classimport.h"
#include "classlist.h"
#include "schemamigration.h"
#include "uploader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quimbel::schoolserver;

namespace {

constexpr int trainerCount = 300;
constexpr int entriesPerTrainer = 10;
// A teacher looking at the class after the bell should find every entry there within half a
// minute; one trainer's own upload should be done within 15 s for 19 of 20 trainers.
constexpr double lastArrivalTarget = 30.0;
constexpr double percentile95Target = 15.0;

const QString database = QStringLiteral("bench");

// The outbox of one trainer, in memory.
class MemoryQueue : public UploadQueue {
public:
    explicit MemoryQueue(std::vector<QueuedEntry> entries) : waiting_(std::move(entries)) {}

    std::optional<std::vector<QueuedEntry>> waiting(int limit) override
    {
        QMutexLocker lock(&mutex_);
        return std::vector<QueuedEntry>(waiting_.begin(),
                                        waiting_.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(waiting_)));
    }
    bool markUploaded(const std::vector<QUuid>& ids) override
    {
        QMutexLocker lock(&mutex_);
        std::erase_if(waiting_, [&](const QueuedEntry& entry) { return std::ranges::find(ids, entry.id) != ids.end(); });
        return true;
    }
    bool park(const QUuid& id, const QString&) override
    {
        QMutexLocker lock(&mutex_);
        std::erase_if(waiting_, [&](const QueuedEntry& entry) { return entry.id == id; });
        ++parked_;
        return true;
    }
    int waitingCount() override
    {
        QMutexLocker lock(&mutex_);
        return int(waiting_.size());
    }
    int parkedCount() override
    {
        QMutexLocker lock(&mutex_);
        return parked_;
    }

private:
    QMutex mutex_;
    std::vector<QueuedEntry> waiting_;
    int parked_ = 0;
};

// Starts the throw-away server of the tests and stops it again however the benchmark ends.
class Server {
public:
    explicit Server(QString folder) : folder_(std::move(folder)) {}
    ~Server() { run(QStringLiteral("stop")); }
    bool start() { return run(QStringLiteral("start")); }
    const QString& folder() const { return folder_; }

private:
    bool run(const QString& action)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Durable commits as on a real server, and a connection for every trainer.
        environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"),
                           QStringLiteral("-c max_connections=%1 -c fsync=on -c synchronous_commit=on")
                               .arg(trainerCount + 20));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), action, folder_});
        return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    QString folder_;
};

bool execute(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

QString pupilName(int trainer)
{
    return QStringLiteral("bench_%1").arg(trainer, 3, 10, QLatin1Char('0'));
}

bool setUpDatabase(const QString& folder)
{
    bool done = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(folder);
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        QSqlQuery query(admin);
        if (admin.open() && execute(query, QStringLiteral("CREATE DATABASE %1").arg(database))) {
            admin.close();
            admin.setDatabaseName(database);
            QByteArray list = "Klasse;Anmeldename;Anzeigename\n";
            for (int trainer = 0; trainer < trainerCount; ++trainer)
                list += QStringLiteral("%1;%2;Schüler %3\n").arg(5 + trainer / 30).arg(pupilName(trainer)).arg(trainer).toUtf8();
            done = admin.open() && migrateSchema(admin).status == MigrationStatus::Done
                && importClassList(admin, readClassList(QStringLiteral("bench.csv"), list, {}, {})).status == ImportStatus::Done;
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return done;
}

// Entries on the server, distinct ids, and pupils with exactly their ten.
std::array<int, 3> arrivals(const QString& folder)
{
    std::array<int, 3> counts{-1, -1, -1};
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("count"));
        admin.setHostName(folder);
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(database);
        QSqlQuery query(admin);
        if (admin.open()
            && execute(query, QStringLiteral("SELECT count(*), count(DISTINCT id), (SELECT count(*) FROM (SELECT pupil "
                                             "FROM quimbel.entries GROUP BY pupil HAVING count(*) = %1) AS complete) "
                                             "FROM quimbel.entries").arg(entriesPerTrainer))
            && query.next()) {
            counts = {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return counts;
}

double percentile(std::vector<double> values, double share)
{
    std::ranges::sort(values);
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(index);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Server server(QStringLiteral("/tmp/quimbel8-bench-%1").arg(QCoreApplication::applicationPid()));
    if (!server.start() || !setUpDatabase(server.folder())) {
        std::puts("FAIL  the benchmark's server could not be set up");
        return 1;
    }

    std::vector<std::unique_ptr<MemoryQueue>> queues;
    std::vector<std::unique_ptr<Uploader>> uploaders;
    std::vector<double> finished(trainerCount, -1.0);
    int done = 0;
    QElapsedTimer clock;
    ServerSettings settings;
    settings.host = server.folder();
    settings.database = database;
    settings.sslMode = QStringLiteral("prefer");
    for (int trainer = 0; trainer < trainerCount; ++trainer) {
        std::vector<QueuedEntry> entries;
        for (int number = 0; number < entriesPerTrainer; ++number) {
            QueuedEntry queued{QUuid::createUuid(), {}};
            queued.entry.savedAt = QDateTime(QDate(2026, 3, 9), QTime(9, 40, number), QTimeZone("Europe/Berlin"));
            queued.entry.result.right = {number, 1, 2, 3};
            queued.entry.result.wrong = {1, 0, 0, 1};
            queued.entry.result.total = number + 6;
            queued.entry.result.percentage = 75.0;
            queued.entry.result.grade = QStringLiteral("gut-");
            entries.push_back(queued);
        }
        queues.push_back(std::make_unique<MemoryQueue>(std::move(entries)));
        uploaders.push_back(std::make_unique<Uploader>(settings, pupilName(trainer), *queues.back(),
                                                       RetryPolicy{std::chrono::milliseconds(500), std::chrono::seconds(5)}));
        QObject::connect(uploaders.back().get(), &Uploader::statusChanged, &app,
                         [&, trainer](const UploadStatus& status) {
                             if (status.waiting == 0 && finished[trainer] < 0) {
                                 finished[trainer] = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                                 if (++done == trainerCount)
                                     app.quit();
                             }
                         });
    }
    clock.start();
    for (auto& uploader : uploaders)
        uploader->start();
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    app.exec();
    uploaders.clear();

    const auto [entries, distinct, complete] = arrivals(server.folder());
    const bool exactlyOnce = done == trainerCount && entries == trainerCount * entriesPerTrainer && distinct == entries
        && complete == trainerCount;
    std::printf("== %d trainers, %d entries each, Unix socket, durable commits\n", trainerCount, entriesPerTrainer);
    std::printf("%s  every entry arrived exactly once: %d entries, %d distinct, %d of %d pupils complete\n",
                exactlyOnce ? "PASS" : "FAIL", entries, distinct, complete, trainerCount);
    if (done < trainerCount) {
        std::printf("FAIL  only %d of %d trainers finished within 120 s\n", done, trainerCount);
        return 1;
    }
    const double last = *std::ranges::max_element(finished);
    const double p95 = percentile(finished, 0.95);
    std::printf("%s  time to the last entry %.2f s (target <= %.0f s)\n", last <= lastArrivalTarget ? "PASS" : "FAIL",
                last, lastArrivalTarget);
    std::printf("%s  one trainer's upload: median %.2f s, 95th percentile %.2f s (target <= %.0f s)\n",
                p95 <= percentile95Target ? "PASS" : "FAIL", percentile(finished, 0.5), p95, percentile95Target);
    return exactlyOnce && last <= lastArrivalTarget && p95 <= percentile95Target ? 0 : 1;
}
