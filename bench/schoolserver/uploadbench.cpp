// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// 300 trainers upload 10 entries each to one school server at the same moment, as at the end of
// a lesson in ten rooms. Every entry must arrive exactly once; the time until the last one has
// arrived and the 95th percentile of one trainer's upload are printed against their targets.
#include "benchserver.h"
#include "classlist.h"
#include "grade.h"
#include "memoryoutbox.h"
#include "uploader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace quimbel::bench;
using namespace quimbel::schoolserver;
using quimbel::schoolserver::test::MemoryOutbox;

namespace {

constexpr int trainerCount = 300;
constexpr int entriesPerTrainer = 10;
// A teacher looking at the class after the bell should find every entry there within half a
// minute; one trainer's own upload should be done within 15 s for 19 of 20 trainers.
constexpr double lastArrivalTarget = 30.0;
constexpr double percentile95Target = 15.0;

const QString database = QStringLiteral("bench");

QString pupilName(int trainer)
{
    return QStringLiteral("bench_%1").arg(trainer, 3, 10, QLatin1Char('0'));
}

bool setUpDatabase(const QString& folder)
{
    QByteArray list = "Klasse;Anmeldename;Anzeigename\n";
    for (int trainer = 0; trainer < trainerCount; ++trainer)
        list += QStringLiteral("%1;%2;Schüler %3\n").arg(5 + trainer / 30).arg(pupilName(trainer)).arg(trainer).toUtf8();
    return setUpSchool(folder, database, readClassList(QStringLiteral("bench.csv"), list, {}, {}));
}

// Entries on the server, distinct ids, and pupils with exactly their ten.
std::array<int, 3> arrivals(const QString& folder)
{
    std::array<int, 3> counts{-1, -1, -1};
    {
        QSqlDatabase admin = openAsSuperuser(folder, database, QStringLiteral("count"));
        QSqlQuery query(admin);
        if (admin.isOpen()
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Durable commits as on a real server, and a connection for every trainer.
    ThrowawayServer server(QStringLiteral("/tmp/quimbel8-bench-%1").arg(QCoreApplication::applicationPid()),
                           QStringLiteral("-c max_connections=%1 -c fsync=on -c synchronous_commit=on").arg(trainerCount + 20));
    if (!server.start() || !setUpDatabase(server.folder())) {
        std::puts("FAIL  the benchmark's server could not be set up");
        return 1;
    }

    // Each trainer's outbox, in memory, as the uploader's tests keep it.
    std::vector<std::shared_ptr<MemoryOutbox>> queues;
    std::vector<std::unique_ptr<Uploader>> uploaders;
    std::vector<double> finished(trainerCount, -1.0);
    int done = 0;
    QElapsedTimer clock;
    ServerSettings settings;
    settings.host = server.folder();
    settings.database = database;
    settings.sslMode = QStringLiteral("prefer");
    for (int trainer = 0; trainer < trainerCount; ++trainer) {
        queues.push_back(std::make_shared<MemoryOutbox>());
        for (int number = 0; number < entriesPerTrainer; ++number) {
            quimbel::history::OutboxEntry queued{QUuid::createUuid(), {}};
            queued.entry.savedAt = QDateTime(QDate(2026, 3, 9), QTime(9, 40, number), QTimeZone("Europe/Berlin"));
            queued.entry.result.right = {number, 1, 2, 3};
            queued.entry.result.wrong = {1, 0, 0, 1};
            queued.entry.result.total = number + 6;
            // Graded as the scoreboard grades, which the server checks.
            queued.entry.result.percentage = quimbel::scoreboard::scorePercentage(
                queued.entry.result.total,
                quimbel::scoreboard::answerCount(queued.entry.result.total, queued.entry.result.wrong));
            queued.entry.result.grade = quimbel::scoreboard::gradeText(queued.entry.result.percentage);
            queues.back()->add(queued);
        }
        uploaders.push_back(std::make_unique<Uploader>(settings, pupilName(trainer), quimbel::schoolserver::test::sharing(queues.back()),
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
