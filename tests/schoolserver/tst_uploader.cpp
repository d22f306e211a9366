// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"
#include "classlist.h"
#include "grade.h"
#include "historyoutbox.h"
#include "historystore.h"
#include "historytestdata.h"
#include "memoryoutbox.h"
#include "mutelistener.h"
#include "schemamigration.h"
#include "testserver.h"
#include "uploader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QScopeGuard>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;
using quimbel::history::HistoryOutbox;
using quimbel::history::OutboxEntry;
using server::MemoryOutbox;
using server::MuteListener;

namespace {

const QString database = QStringLiteral("upload_test");
// The fixture asks for passwords in this database.

// The history's own outbox, whose delete after the server's commit is lost once when asked, as
// when the trainer is killed between the two.
class HistoryOutboxLosingADelete : public HistoryOutbox {
public:
    using HistoryOutbox::HistoryOutbox;

    std::optional<quimbel::history::OutboxCounts> markUploaded(const std::vector<OutboxEntry>& sent) override
    {
        if (loseNextDelete.exchange(false))
            return counts();
        return HistoryOutbox::markUploaded(sent);
    }

    std::atomic<bool> loseNextDelete = false;
};

// An entry as the scoreboard grades it: its percentage and grade follow from the total and the
// wrong counts, as the server checks.
OutboxEntry makeEntry(int number, std::optional<qint32> total = std::nullopt)
{
    OutboxEntry queued;
    queued.id = QUuid::createUuid();
    queued.entry.savedAt = QDateTime(QDate(2026, 3, 9), QTime(8, 15 + number % 40, 30), QTimeZone("Europe/Berlin"));
    auto& result = queued.entry.result;
    result.right = {number, 2, 3, 4};
    result.wrong = {1, 0, 2, 0};
    result.total = total.value_or(number + 9);
    result.percentage = quimbel::scoreboard::scorePercentage(result.total, quimbel::scoreboard::answerCount(result.total, result.wrong));
    result.grade = quimbel::scoreboard::gradeText(result.percentage);
    return queued;
}

// An entry no scoreboard made: the server refuses it for good.
OutboxEntry madeUpEntry(int number, double percentage, const QString& grade)
{
    OutboxEntry queued = makeEntry(number);
    queued.entry.result.percentage = percentage;
    queued.entry.result.grade = grade;
    return queued;
}

ServerSettings settingsFor(const QString& host, const QString& databaseName = database)
{
    ServerSettings settings;
    settings.host = host;
    settings.database = databaseName;
    settings.sslMode = QStringLiteral("prefer");
    return settings;
}

// A short retry, so a test waits for the uploader's second try only briefly.
const RetryPolicy quickRetry{std::chrono::milliseconds(50), std::chrono::milliseconds(200)};

QStringList serverRows(const QString& databaseName = database, const QString& host = server::socketFolder())
{
    QStringList rows;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("rows"), server::superuser, databaseName, host);
        QSqlQuery query(connection);
        if (!query.exec(QStringLiteral(
                "SELECT id::text || ' ' || pupil || ' ' || to_char(saved_at AT TIME ZONE 'Europe/Berlin', "
                "'YYYY-MM-DD HH24:MI:SS') || ' ' || concat_ws(',', right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                "wrong_3, wrong_4, total, percentage) || ' ' || grade FROM quimbel.entries ORDER BY 1")))
            rows.append(query.lastError().text());
        while (query.next())
            rows.append(query.value(0).toString());
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

QString expectedRow(const OutboxEntry& queued, const QString& pupil)
{
    const auto& result = queued.entry.result;
    return QStringLiteral("%1 %2 %3 %4,2,3,4,1,0,2,0,%5,%6 %7")
        .arg(queued.id.toString(QUuid::WithoutBraces), pupil,
             queued.entry.savedAt.toTimeZone(QTimeZone("Europe/Berlin")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(result.right[0])
        .arg(result.total)
        .arg(QString::number(result.percentage, 'g', QLocale::FloatingPointShortest))
        .arg(result.grade);
}

bool setUpDatabase(const QString& databaseName, const QString& host = server::socketFolder())
{
    if (!server::recreateDatabase(databaseName, host))
        return false;
    bool done = false;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, databaseName, host);
        const ClassList list = readClassList(QStringLiteral("schueler.csv"),
                                             "Klasse;Anmeldename;Anzeigename\n7a;upload_anna;Anna\n7a;upload_ben;Ben\n",
                                             {}, {}, {});
        done = migrateSchema(admin).status == MigrationStatus::Done && importClassList(admin, list).status != ImportStatus::Failed;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return done;
}

int uploaderConnections(const QString& pupil)
{
    int count = -1;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("activity"), server::superuser, database);
        QSqlQuery query(connection);
        if (query.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'quimbel8' "
                                      "AND usename = '%1'").arg(pupil))
            && query.next())
            count = query.value(0).toInt();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("activity"));
    return count;
}

// A queue that notes the threads it is made and ended in.
class ThreadNotingQueue : public MemoryOutbox {
public:
    ThreadNotingQueue(std::atomic<QThread*>& made, std::atomic<QThread*>& ended) : ended_(ended)
    {
        made = QThread::currentThread();
    }
    ~ThreadNotingQueue() override { ended_ = QThread::currentThread(); }
    ThreadNotingQueue(const ThreadNotingQueue&) = delete;
    ThreadNotingQueue& operator=(const ThreadNotingQueue&) = delete;

private:
    std::atomic<QThread*>& ended_;
};

// The history's own outbox, made in the uploader's thread as the trainer makes it.
Uploader::OutboxFactory historyOutboxIn(const QString& folder)
{
    return [folder]() -> std::unique_ptr<quimbel::history::Outbox> { return std::make_unique<HistoryOutbox>(folder); };
}

// Waits for the uploader's report that nothing waits any more.
bool allUploaded(QSignalSpy& spy)
{
    return QTest::qWaitFor([&] {
        return !spy.isEmpty() && spy.last().at(0).value<UploadStatus>().waiting == 0;
    }, 20000);
}

// The server process behind the uploader's newest connection; an earlier test's may still be
// on its way out.
qint64 uploaderBackend(const QString& pupil, const QString& host = server::socketFolder())
{
    qint64 pid = 0;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("backend"), server::superuser, database, host);
        QSqlQuery query(connection);
        if (query.exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'quimbel8' "
                                      "AND usename = '%1' ORDER BY backend_start DESC LIMIT 1").arg(pupil))
            && query.next())
            pid = query.value(0).toLongLong();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backend"));
    return pid;
}

// A session of `role` on `databaseName` that stays open until release(): the slot it takes is
// not the uploader's.
class HeldSession {
public:
    HeldSession(const QString& role, const QString& databaseName, const QString& host,
                const QString& name = QStringLiteral("held"))
        : name_(name), connection_(server::openConnection(name, role, databaseName, host))
    {
    }
    ~HeldSession() { release(); }
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;

    bool isOpen() const { return connection_.isOpen(); }
    void release()
    {
        if (!connection_.isValid())
            return;
        connection_.close();
        connection_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }

private:
    QString name_;
    QSqlDatabase connection_;
};

bool fullServerScript(const QString& action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    // One connection for all roles but the superuser, whose own slots are left to the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"),
                       QStringLiteral("-c max_connections=5 -c superuser_reserved_connections=4 -c lc_messages=de_DE.UTF-8"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), action, QStringLiteral(QUIMBEL_FULL_SERVER_FOLDER)});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// The uploader as upload_anna on a server that turns the login away because a limit of
// connections is reached: after taking the password, or (`askedWhileFull` false) before asking
// for one. `hold` reaches the limit, `release` frees the slot.
void sendsOnceTheSlotIsFree(const QString& host, const QString& databaseName, const QString& password,
                            const std::function<bool()>& hold, const std::function<void()>& release,
                            bool askedWhileFull = true)
{
    QVERIFY(server::runAsSuperuser(databaseName, {QStringLiteral("TRUNCATE quimbel.entries")}, host));
    QVERIFY(hold());
    const auto queue = std::make_shared<MemoryOutbox>();
    const OutboxEntry entry = makeEntry(1);
    queue->add(entry);
    Uploader uploader(settingsFor(host, databaseName), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    QSignalSpy passwordNeeded(&uploader, &Uploader::passwordNeeded);
    QObject::connect(&uploader, &Uploader::passwordNeeded, &uploader, [&uploader, password] { uploader.providePassword(password); });
    const auto line = [&status] {
        return status.isEmpty() ? QString() : uploadStatusLine(status.last().at(0).value<UploadStatus>());
    };
    uploader.start();
    QTRY_COMPARE_WITH_TIMEOUT(line(), QStringLiteral("1 Eintrag wartet auf den Schulserver: nicht erreichbar."), 20000);

    // Over many retry periods the password is kept and sent again: never told as refused, never
    // asked for again.
    QTest::qWait(1000);
    QCOMPARE(line(), QStringLiteral("1 Eintrag wartet auf den Schulserver: nicht erreichbar."));
    for (const QList<QVariant>& report : std::as_const(status))
        QVERIFY(report.at(0).value<UploadStatus>().problem != UploadProblem::LoginFailed);
    QCOMPARE(passwordNeeded.size(), askedWhileFull ? 1 : 0);

    release();
    QVERIFY(allUploaded(status));
    QCOMPARE(line(), QStringLiteral("Alle Einträge sind auf dem Schulserver."));
    QCOMPARE(serverRows(databaseName, host), QStringList{expectedRow(entry, QStringLiteral("upload_anna"))});
    QCOMPARE(passwordNeeded.size(), 1);
}

} // namespace

class UploaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void uploadsEachEntryOnce();
    void lostCommitIsNotSentTwice();
    void theOutboxLivesInTheUploadersThread();
    void refusedEntriesAreParked();
    void theLastRemovalEndsTheRound_data();
    void theLastRemovalEndsTheRound();
    void reconnectsAfterTheConnectionIsKilled();
    void waitsWhileTheServerIsAway();
    void theDailyLimitWaitsForTheNextDay();
    void asksForThePasswordOnce();
    void loginsAreToldApart_data();
    void loginsAreToldApart();
    void aLoginAtItsConnectionLimitKeepsThePassword_data();
    void aLoginAtItsConnectionLimitKeepsThePassword();
    void aFullServerKeepsThePassword_data();
    void aFullServerKeepsThePassword();
    void historyEntriesArriveOnce_data();
    void historyEntriesArriveOnce();
    void aHistoryHeldByAnotherProgramWaits();
    void anOrphanedLockIsWaitedOut_data();
    void anOrphanedLockIsWaitedOut();
    void aFrozenServerIsCutOff();
    void aDamagedHistoryEndsItsRound_data();
    void aDamagedHistoryEndsItsRound();
    void anOutboxThatMakesNoProgressEndsTheRound();
    void parkedEntriesAreOfferedAgain_data();
    void parkedEntriesAreOfferedAgain();
    void aWriteProtectedHistoryIsToldSo();
    void quittingDoesNotWaitForASilentServer_data();
    void quittingDoesNotWaitForASilentServer();
};

void UploaderTest::initTestCase()
{
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS upload_test WITH (FORCE)"),
                                    QStringLiteral("DROP ROLE IF EXISTS upload_anna"),
                                    QStringLiteral("DROP ROLE IF EXISTS upload_ben")}));
    QVERIFY(setUpDatabase(database));
    // The login servers, each with the databases its pg_hba.conf names and the roles of every
    // kind of refusal.
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
        const QString host = server::loginServer(language);
        QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                       {QStringLiteral("DROP DATABASE IF EXISTS login_trust WITH (FORCE)"),
                                        QStringLiteral("DROP DATABASE IF EXISTS login_noconnect WITH (FORCE)"),
                                        QStringLiteral("DROP DATABASE IF EXISTS login_reject WITH (FORCE)")},
                                       host));
        QVERIFY(setUpDatabase(QStringLiteral("login_ldap"), host));
        QVERIFY(setUpDatabase(QStringLiteral("login_scram"), host));
        QVERIFY(server::runAsSuperuser(
            QStringLiteral("postgres"),
            {QStringLiteral("CREATE DATABASE login_trust"), QStringLiteral("CREATE DATABASE login_noconnect"),
             QStringLiteral("CREATE DATABASE login_reject"), QStringLiteral("REVOKE CONNECT ON DATABASE login_noconnect FROM PUBLIC"),
             QStringLiteral("ALTER ROLE upload_anna PASSWORD 'Richtig-7'"), QStringLiteral("DROP ROLE IF EXISTS upload_nologin"),
             QStringLiteral("CREATE ROLE upload_nologin NOLOGIN"), QStringLiteral("DROP ROLE IF EXISTS upload_noconnect"),
             QStringLiteral("CREATE ROLE upload_noconnect LOGIN"), QStringLiteral("DROP ROLE IF EXISTS upload_nobody")},
            host));
    }
}

void UploaderTest::init()
{
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("TRUNCATE quimbel.entries, quimbel.daily_entries")}));
}

void UploaderTest::uploadsEachEntryOnce()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    QStringList expected;
    // More than one batch, and every grade text with its umlaut.
    for (int number = 0; number < 120; ++number) {
        // Every other one without a point: 0 %, "ungenügend".
        const OutboxEntry entry = makeEntry(number, number % 2 ? std::optional<qint32>(0) : std::nullopt);
        queue->add(entry);
        expected.append(expectedRow(entry, QStringLiteral("upload_anna")));
    }
    expected.sort();

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(allUploaded(status));
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{0, 0, UploadProblem::None}));
    QCOMPARE(serverRows(), expected);
    // The moment of the first entry arrives as the moment it was, in Berlin's winter time.
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("moment"), server::superuser, database);
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS') "
                                          "FROM quimbel.entries WHERE right_1 = 0")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("2026-03-09 07:15:30"));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("moment"));
    // With nothing left to send, the uploader holds no server process.
    QTRY_COMPARE(uploaderConnections(QStringLiteral("upload_anna")), 0);

    // A later entry goes when the trainer says so.
    const OutboxEntry later = makeEntry(7);
    queue->add(later);
    status.clear();
    uploader.uploadNow();
    QVERIFY(allUploaded(status));
    QCOMPARE(serverRows().size(), 121);
}

void UploaderTest::lostCommitIsNotSentTwice()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    QStringList expected;
    for (int number = 0; number < 5; ++number) {
        const OutboxEntry entry = makeEntry(number);
        queue->add(entry);
        expected.append(expectedRow(entry, QStringLiteral("upload_ben")));
    }
    expected.sort();
    queue->forgetNextMark = true;

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_ben"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    // The forgotten delete leaves the entries waiting; the same round sends them again.
    QVERIFY(allUploaded(status));
    QCOMPARE(serverRows(), expected);
}

void UploaderTest::theOutboxLivesInTheUploadersThread()
{
    // An SQLite connection belongs to the thread that opened it: the outbox is made, used and
    // ended in the uploader's thread, never in the window's.
    std::atomic<QThread*> made = nullptr;
    std::atomic<QThread*> ended = nullptr;
    const OutboxEntry entry = makeEntry(1);
    {
        Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"),
                          [&made, &ended, entry]() -> std::unique_ptr<quimbel::history::Outbox> {
                              auto queue = std::make_unique<ThreadNotingQueue>(made, ended);
                              queue->add(entry);
                              return queue;
                          },
                          quickRetry);
        QSignalSpy status(&uploader, &Uploader::statusChanged);
        uploader.start();
        QVERIFY(allUploaded(status));
        QVERIFY(made != nullptr);
        QVERIFY(made != QThread::currentThread());
        QCOMPARE(ended.load(), nullptr);
    }
    QTRY_VERIFY(ended != nullptr);
    QCOMPARE(ended.load(), made.load());
    QCOMPARE(serverRows(), QStringList{expectedRow(entry, QStringLiteral("upload_anna"))});
}

void UploaderTest::refusedEntriesAreParked()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    const OutboxEntry good = makeEntry(1);
    const OutboxEntry notFinite = madeUpEntry(2, std::numeric_limits<double>::infinity(), QStringLiteral("sehr gut"));
    const OutboxEntry foreignGrade = madeUpEntry(3, 50.0, QStringLiteral("sehr gut+"));
    const OutboxEntry alsoGood = makeEntry(4);
    for (const OutboxEntry& entry : {good, notFinite, foreignGrade, alsoGood})
        queue->add(entry);

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(allUploaded(status));
    // Parked by the SQLSTATE of the check they failed, never by the server's words.
    const UploadStatus refused{0, 2, UploadProblem::None, 0, {{QStringLiteral("23514"), 2}}};
    QCOMPARE(status.last().at(0).value<UploadStatus>(), refused);
    QStringList expected{expectedRow(good, QStringLiteral("upload_anna")), expectedRow(alsoGood, QStringLiteral("upload_anna"))};
    expected.sort();
    QCOMPARE(serverRows(), expected);
    const auto parked = queue->parked();
    QCOMPARE(parked.size(), std::size_t(2));
    QCOMPARE(parked.at(notFinite.id), QStringLiteral("23514"));
    QCOMPARE(parked.at(foreignGrade.id), QStringLiteral("23514"));

    // Parked entries are not sent again in the same run before their day is out.
    status.clear();
    uploader.uploadNow();
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), refused);
    QCOMPARE(queue->offeredAgain.load(), 1);
}

void UploaderTest::theLastRemovalEndsTheRound_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("oneRefused");
    QTest::addColumn<int>("batches");
    QTest::addRow("one batch") << 3 << false << 1;
    QTest::addRow("two batches") << 60 << false << 2;
    // The batch goes again without the refused entry.
    QTest::addRow("one entry refused") << 3 << true << 2;
}

void UploaderTest::theLastRemovalEndsTheRound()
{
    QFETCH(int, entries);
    QFETCH(bool, oneRefused);
    QFETCH(int, batches);
    const auto queue = std::make_shared<MemoryOutbox>();
    for (int number = 0; number < entries; ++number) {
        queue->add(oneRefused && number == 1 ? madeUpEntry(number, 50.0, QStringLiteral("sehr gut+"))
                                             : makeEntry(number));
    }
    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_ben"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(allUploaded(status));
    const UploadStatus expected = oneRefused ? UploadStatus{0, 1, UploadProblem::None, 0, {{QStringLiteral("23514"), 1}}}
                                             : UploadStatus{0, 0, UploadProblem::None};
    QCOMPARE(status.last().at(0).value<UploadStatus>(), expected);
    // The removal of the last batch counts what is left: no empty batch is asked for and no
    // counts are read apart, so a history is opened twice for a batch.
    QCOMPARE(queue->batches.load(), batches);
    QCOMPARE(queue->countsRead.load(), 0);
    QCOMPARE(serverRows().size(), entries - (oneRefused ? 1 : 0));
}

void UploaderTest::reconnectsAfterTheConnectionIsKilled()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    QStringList expected;
    for (int number = 0; number < 60; ++number) {
        const OutboxEntry entry = makeEntry(number);
        queue->add(entry);
        expected.append(expectedRow(entry, QStringLiteral("upload_anna")));
    }
    expected.sort();
    // The uploader's own connection ends just before it sends its second batch.
    queue->batchesBeforeHook = 1;
    bool terminated = false;
    queue->beforeNextBatch = [&terminated] {
        QSqlDatabase killer = server::openConnection(QStringLiteral("killer"), server::superuser, database);
        QSqlQuery query(killer);
        terminated = query.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE usename = 'upload_anna' AND application_name = 'quimbel8'"))
            && query.next() && query.value(0).toBool();
        query.finish();
        killer.close();
    };

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(allUploaded(status));
    QSqlDatabase::removeDatabase(QStringLiteral("killer"));
    QVERIFY(terminated);
    QCOMPARE(status.first().at(0).value<UploadStatus>().problem, UploadProblem::NotReachable);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{0, 0, UploadProblem::None}));
    QCOMPARE(serverRows(), expected);
}

void UploaderTest::waitsWhileTheServerIsAway()
{
    // A socket folder with no server in it; the server "comes back" as a link to the real socket.
    QTemporaryDir folder(QStringLiteral("/tmp/quimbel8-away-XXXXXX"));
    QVERIFY(folder.isValid());
    const auto queue = std::make_shared<MemoryOutbox>();
    const OutboxEntry entry = makeEntry(1);
    queue->add(entry);

    Uploader uploader(settingsFor(folder.path()), QStringLiteral("upload_ben"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QTRY_VERIFY(status.size() >= 2);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::NotReachable}));
    QCOMPARE(serverRows(), QStringList());

    QVERIFY(QFile::link(server::socketFolder() + QStringLiteral("/.s.PGSQL.5432"), folder.filePath(QStringLiteral(".s.PGSQL.5432"))));
    QVERIFY(allUploaded(status));
    QCOMPARE(serverRows(), QStringList{expectedRow(entry, QStringLiteral("upload_ben"))});
}

void UploaderTest::theDailyLimitWaitsForTheNextDay()
{
    // Ben's trainer has sent the most entries the server takes from a pupil in a day.
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("fill"), QStringLiteral("upload_ben"), database);
        QSqlQuery query(connection);
        QVERIFY2(query.exec(QStringLiteral(
                     "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                     "wrong_3, wrong_4, total, percentage, grade) SELECT gen_random_uuid(), now(), 1, 0, 0, 0, 0, 0, 0, 0, "
                     "1, 100, 'sehr gut' FROM generate_series(1, 2000)")),
                 qPrintable(query.lastError().text()));
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const int before = serverRows().size();

    const auto queue = std::make_shared<MemoryOutbox>();
    for (int number = 0; number < 3; ++number)
        queue->add(makeEntry(number));
    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_ben"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{3, 0, UploadProblem::DailyLimit}));
    // Not a refused entry, and not a server away: nothing is parked, and no quick retry follows.
    const qsizetype reports = status.size();
    QTest::qWait(1000);
    QCOMPARE(status.size(), reports);
    QCOMPARE(queue->parked().size(), std::size_t(0));
    QCOMPARE(serverRows().size(), before);
}

void UploaderTest::asksForThePasswordOnce()
{
    // A German server that checks the password against the directory, behind a counter of the
    // connections made to it.
    const QString host = server::loginServer(QStringLiteral("de"));
    QVERIFY(server::runAsSuperuser(QStringLiteral("login_ldap"), {QStringLiteral("TRUNCATE quimbel.entries")}, host));
    server::ConnectionCounter counter(host);
    QVERIFY(counter.isListening());
    const auto queue = std::make_shared<MemoryOutbox>();
    const OutboxEntry entry = makeEntry(1);
    queue->add(entry);

    Uploader uploader(settingsFor(counter.folder(), QStringLiteral("login_ldap")), QStringLiteral("upload_anna"),
                      server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    QSignalSpy passwordNeeded(&uploader, &Uploader::passwordNeeded);
    uploader.start();
    QTRY_COMPARE(passwordNeeded.size(), 1);
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::LoginNeeded}));

    // Without a password it does not try again by itself, over many retry periods, nor when the
    // trainer says a new entry waits.
    const int tries = counter.connections();
    QVERIFY(tries > 0);
    QTest::qWait(1000);
    const OutboxEntry later = makeEntry(2);
    queue->add(later);
    status.clear();
    uploader.uploadNow();
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{2, 0, UploadProblem::LoginNeeded}));
    QCOMPARE(counter.connections(), tries);

    // A wrong password reaches the directory twice, by the driver and once more to learn why it was
    // refused, and never again, however long the run and however often it is given.
    const int binds = server::directoryBinds(QStringLiteral("upload_anna"));
    status.clear();
    uploader.providePassword(QStringLiteral("falsch"));
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{2, 0, UploadProblem::LoginFailed}));
    QTest::qWait(1000);
    uploader.uploadNow();
    uploader.providePassword(QStringLiteral("falsch"));
    QTest::qWait(300);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{2, 0, UploadProblem::LoginFailed}));
    QCOMPARE(server::directoryBinds(QStringLiteral("upload_anna")) - binds, 2);
    QCOMPARE(passwordNeeded.size(), 1);

    uploader.providePassword(server::directoryPassword(QStringLiteral("upload_anna")));
    QVERIFY(allUploaded(status));
    QStringList expected{expectedRow(entry, QStringLiteral("upload_anna")), expectedRow(later, QStringLiteral("upload_anna"))};
    expected.sort();
    QCOMPARE(serverRows(QStringLiteral("login_ldap"), host), expected);
    QCOMPARE(server::directoryBinds(QStringLiteral("upload_anna")) - binds, 3);
    QCOMPARE(passwordNeeded.size(), 1);
}

void UploaderTest::loginsAreToldApart_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("role");
    // What the pupil types when asked; nothing: the dialog is cancelled.
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("problemNumber");

    const QString right = server::directoryPassword(QStringLiteral("upload_anna"));
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
        const auto row = [&language](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", language == QLatin1String("de") ? "German" : "English", name) << language;
        };
        row("SCRAM, no password") << "login_scram" << "upload_anna" << QString() << int(UploadProblem::LoginNeeded);
        row("SCRAM, wrong password") << "login_scram" << "upload_anna" << "falsch" << int(UploadProblem::LoginFailed);
        row("SCRAM, right password") << "login_scram" << "upload_anna" << right << int(UploadProblem::None);
        row("LDAP, wrong password") << "login_ldap" << "upload_anna" << "falsch" << int(UploadProblem::LoginFailed);
        row("LDAP, right password") << "login_ldap" << "upload_anna" << right << int(UploadProblem::None);
        row("role may not log in") << "login_trust" << "upload_nologin" << QString() << int(UploadProblem::LoginFailed);
        row("no such role") << "login_trust" << "upload_nobody" << QString() << int(UploadProblem::LoginFailed);
        row("no CONNECT right") << "login_noconnect" << "upload_noconnect" << QString() << int(UploadProblem::LoginFailed);
        row("pg_hba.conf rejects") << "login_reject" << "upload_anna" << QString() << int(UploadProblem::LoginFailed);
    }
    QTest::addRow("server down") << QString() << "login_trust" << "upload_anna" << QString() << int(UploadProblem::NotReachable);
}

void UploaderTest::loginsAreToldApart()
{
    QFETCH(QString, language);
    QFETCH(QString, databaseName);
    QFETCH(QString, role);
    QFETCH(QString, password);
    QFETCH(int, problemNumber);
    const auto problem = UploadProblem(problemNumber);
    // No server: a socket folder with nothing in it.
    QTemporaryDir away(QStringLiteral("/tmp/quimbel8-away-XXXXXX"));
    QVERIFY(away.isValid());
    const QString host = language.isEmpty() ? away.path() : server::loginServer(language);
    if (problem == UploadProblem::None)
        QVERIFY(server::runAsSuperuser(databaseName, {QStringLiteral("TRUNCATE quimbel.entries")}, host));
    const int binds = server::directoryBinds(role);
    const int refusals = language.isEmpty() ? 0 : server::refusedLogins(host, role, databaseName);

    const auto queue = std::make_shared<MemoryOutbox>();
    queue->add(makeEntry(1));
    Uploader uploader(settingsFor(host, databaseName), role, server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    connect(&uploader, &Uploader::passwordNeeded, &uploader, [&uploader, password] {
        if (!password.isEmpty())
            uploader.providePassword(password);
    });
    const auto last = [&status] { return status.last().at(0).value<UploadStatus>(); };
    uploader.start();
    const bool told = QTest::qWaitFor([&] { return !status.isEmpty() && last().problem == problem; }, 20000);
    QVERIFY2(told, qPrintable(QStringLiteral("%1 reports, the last: %2").arg(status.size()).arg(status.isEmpty() ? -1 : int(last().problem))));

    // Many retry periods, a new entry, the same password once more: what the line says stays.
    QTest::qWait(700);
    uploader.uploadNow();
    if (!password.isEmpty())
        uploader.providePassword(password);
    QTest::qWait(300);
    QCOMPARE(last().problem, problem);
    QCOMPARE(last().waiting, problem == UploadProblem::None ? 0 : 1);
    if (problem == UploadProblem::None)
        QCOMPARE(serverRows(databaseName, host).size(), 1);
    // A typed password that got in reached the server once; a refused one twice (the second
    // attempt learns why it was refused) and never again.
    const int tries = problem == UploadProblem::LoginFailed ? 2 : 1;
    if (databaseName == QLatin1String("login_ldap"))
        QCOMPARE(server::directoryBinds(role) - binds, tries);
    if (databaseName == QLatin1String("login_scram") && problem == UploadProblem::LoginFailed)
        QCOMPARE(server::refusedLogins(host, role, databaseName) - refusals, tries);
}

void UploaderTest::aLoginAtItsConnectionLimitKeepsThePassword_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("databaseName");
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("en")}) {
        const char* name = language == QLatin1String("de") ? "German" : "English";
        QTest::addRow("%s, SCRAM", name) << language << "login_scram";
        QTest::addRow("%s, LDAP", name) << language << "login_ldap";
    }
}

// The login's CONNECTION LIMIT, reached by a session of the pupil's own elsewhere, is checked by
// the server after the password: a right password is not taken for a wrong one.
void UploaderTest::aLoginAtItsConnectionLimitKeepsThePassword()
{
    QFETCH(QString, language);
    QFETCH(QString, databaseName);
    const QString host = server::loginServer(language);
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("ALTER ROLE upload_anna CONNECTION LIMIT 1")}, host));
    const auto unlimited = qScopeGuard([&host] {
        server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("ALTER ROLE upload_anna CONNECTION LIMIT -1")}, host);
    });
    std::optional<HeldSession> held;
    sendsOnceTheSlotIsFree(
        host, databaseName, server::directoryPassword(QStringLiteral("upload_anna")),
        [&] { return held.emplace(QStringLiteral("upload_anna"), QStringLiteral("login_trust"), host).isOpen(); },
        [&held] { held.reset(); });
}

void UploaderTest::aFullServerKeepsThePassword_data()
{
    QTest::addColumn<int>("superuserSessions");
    // The server checks the password before it says that the rest is the superuser's.
    QTest::addRow("only the superuser's slots left") << 0;
    // The server says so before it asks for a password.
    QTest::addRow("every slot taken") << 4;
}

void UploaderTest::aFullServerKeepsThePassword()
{
    QFETCH(int, superuserSessions);
    const QString host = QStringLiteral(QUIMBEL_FULL_SERVER_FOLDER);
    const auto stopped = qScopeGuard([] { fullServerScript(QStringLiteral("stop")); });
    QVERIFY(fullServerScript(QStringLiteral("start")));
    // The server script asks for passwords in this database.
    QVERIFY(setUpDatabase(QStringLiteral("password_test"), host));
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"), {QStringLiteral("ALTER ROLE upload_anna PASSWORD 'Richtig-7'")}, host));
    std::vector<std::unique_ptr<HeldSession>> held;
    const auto hold = [&] {
        // The set-up's own sessions may hold their slots a moment after they closed.
        for (int tried = 0; tried < 100; ++tried) {
            auto ben = std::make_unique<HeldSession>(QStringLiteral("upload_ben"), QStringLiteral("postgres"), host);
            if (ben->isOpen()) {
                held.push_back(std::move(ben));
                break;
            }
            ben.reset();
            QTest::qWait(100);
        }
        if (held.empty())
            return false;
        for (int session = 0; session < superuserSessions; ++session)
            held.push_back(std::make_unique<HeldSession>(server::superuser, QStringLiteral("postgres"), host,
                                                         QStringLiteral("held-%1").arg(session)));
        return std::all_of(held.begin(), held.end(), [](const auto& each) { return each->isOpen(); });
    };
    sendsOnceTheSlotIsFree(host, QStringLiteral("password_test"), QStringLiteral("Richtig-7"), hold,
                           [&held] { held.clear(); }, superuserSessions == 0);
}

void UploaderTest::historyEntriesArriveOnce_data()
{
    QTest::addColumn<bool>("loseADelete");
    QTest::addRow("every outbox delete done") << false;
    QTest::addRow("one delete lost after the commit") << true;
}

void UploaderTest::historyEntriesArriveOnce()
{
    QFETCH(bool, loseADelete);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // More than one batch, recorded as the trainer records them.
    std::vector<quimbel::history::HistoryEntry> entries;
    for (int number = 0; number < 70; ++number)
        entries.push_back(makeEntry(number).entry);
    quimbel::history::HistoryStore recorder(folder.path());
    QCOMPARE(recorder.add(entries).status, quimbel::history::StoreStatus::Done);
    // The ids the history gave the entries, read beside the uploader as the window would.
    const auto expectedRows = [&folder] {
        QStringList rows;
        const std::vector<OutboxEntry> queue = HistoryOutbox(folder.path()).waiting(1000).value();
        for (const OutboxEntry& queued : queue)
            rows.append(expectedRow(queued, QStringLiteral("upload_anna")));
        return rows;
    };
    QStringList expected = expectedRows();
    QCOMPARE(expected.size(), 70);
    expected.sort();

    const auto outbox = std::make_shared<HistoryOutboxLosingADelete>(folder.path());
    outbox->loseNextDelete = loseADelete;
    {
        Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), server::sharing(outbox), quickRetry);
        QSignalSpy status(&uploader, &Uploader::statusChanged);
        uploader.start();
        QVERIFY(allUploaded(status));
        QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{0, 0, UploadProblem::None}));
        QVERIFY(!outbox->loseNextDelete);
        QCOMPARE(serverRows(), expected);

        // The next grading's entry goes when the trainer says so, beside the open uploader.
        QCOMPARE(recorder.add(makeEntry(99).entry).status, quimbel::history::StoreStatus::Done);
        const QStringList later = expectedRows();
        QCOMPARE(later.size(), 1);
        expected += later;
        expected.sort();
        status.clear();
        uploader.uploadNow();
        QVERIFY(allUploaded(status));
        QCOMPARE(serverRows(), expected);
    }
    // Nothing waits any more, and the history keeps every entry.
    QCOMPARE(HistoryOutbox(folder.path()).counts().waiting, 0);
    QCOMPARE(recorder.load().entries.size(), 71u);
}

void UploaderTest::aHistoryHeldByAnotherProgramWaits()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    quimbel::history::HistoryStore recorder(folder.path());
    const std::vector<quimbel::history::HistoryEntry> entries{makeEntry(1).entry, makeEntry(2).entry};
    QCOMPARE(recorder.add(entries).status, quimbel::history::StoreStatus::Done);
    const std::vector<OutboxEntry> queued = HistoryOutbox(folder.path()).waiting(10).value();
    QCOMPARE(queued.size(), 2u);

    // Another program holds the history's write lock from before the uploader starts.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(recorder.databasePath());
    QVERIFY(other.open());
    auto query = std::make_unique<QSqlQuery>(other);
    QVERIFY(query->exec(QStringLiteral("BEGIN IMMEDIATE")));
    const auto closeOther = qScopeGuard([&] {
        query.reset();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    });

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), historyOutboxIn(folder.path()),
                      quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    // Told as what it is, not as an outbox with nothing in it.
    QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 20000));
    QCOMPARE(status.first().at(0).value<UploadStatus>().problem, UploadProblem::HistoryUnreadable);
    QCOMPARE(serverRows(), QStringList());
    // With nothing read there is nothing to send: no server process waits for it, over many retries.
    for (int look = 0; look < 5; ++look) {
        QTest::qWait(200);
        QCOMPARE(uploaderConnections(QStringLiteral("upload_anna")), 0);
    }

    QVERIFY(query->exec(QStringLiteral("ROLLBACK")));
    QVERIFY(allUploaded(status));
    QStringList expected{expectedRow(queued[0], QStringLiteral("upload_anna")),
                         expectedRow(queued[1], QStringLiteral("upload_anna"))};
    expected.sort();
    QCOMPARE(serverRows(), expected);
}

void UploaderTest::anOrphanedLockIsWaitedOut_data()
{
    // The server's two limits; the client's own deadline is far off, so only they can end the wait.
    QTest::addColumn<int>("statementMilliseconds");
    QTest::addColumn<int>("lockMilliseconds");
    QTest::addRow("lock timeout (55P03)") << 30000 << 200;
    QTest::addRow("statement timeout (57014)") << 200 << 30000;
}

void UploaderTest::anOrphanedLockIsWaitedOut()
{
    QFETCH(int, statementMilliseconds);
    QFETCH(int, lockMilliseconds);
    // A transaction someone left open holds the table, as a crashed admin session would.
    QSqlDatabase holder = server::openConnection(QStringLiteral("holder"), server::superuser, database);
    QVERIFY(holder.transaction());
    QVERIFY(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE quimbel.entries IN SHARE MODE")));
    // Closing ends the transaction, if the test has not.
    const auto release = qScopeGuard([&holder] {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    });
    const auto queue = std::make_shared<MemoryOutbox>();
    const OutboxEntry entry = makeEntry(1);
    queue->add(entry);
    const StatementLimits limits{std::chrono::milliseconds(statementMilliseconds), std::chrono::milliseconds(lockMilliseconds),
                                 std::chrono::milliseconds(60000)};
    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_ben"), server::sharing(queue), quickRetry,
                      limits);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();

    // The wait ends, the line says so, and the entry waits for a later try: never parked.
    QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 10000));
    QCOMPARE(status.first().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::NotReachable}));
    QTRY_VERIFY(status.size() >= 3);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::NotReachable}));
    QVERIFY(queue->parked().empty());

    holder.rollback();
    QVERIFY(allUploaded(status));
    QCOMPARE(serverRows(), QStringList{expectedRow(entry, QStringLiteral("upload_ben"))});
}

void UploaderTest::aFrozenServerIsCutOff()
{
    // The English login server, which no other test program stops: its server process and its
    // postmaster freeze after the first batch, so the socket stays open and nothing answers.
    const QString host = server::loginServer(QStringLiteral("en"));
    QVERIFY(setUpDatabase(database, host));
    QFile pidFile(host + QStringLiteral("/data/postmaster.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLong());
    QVERIFY(postmaster > 0);
    std::atomic<qint64> backend = 0;
    const auto resume = qScopeGuard([&backend, postmaster] {
        ::kill(postmaster, SIGCONT);
        if (backend > 0)
            ::kill(pid_t(backend.load()), SIGCONT);
    });

    const auto queue = std::make_shared<MemoryOutbox>();
    for (int number = 0; number < 51; ++number)
        queue->add(makeEntry(number));
    queue->batchesBeforeHook = 1;
    queue->beforeNextBatch = [&backend, &host, postmaster] {
        const qint64 pid = uploaderBackend(QStringLiteral("upload_anna"), host);
        if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0 && ::kill(postmaster, SIGSTOP) == 0)
            backend = pid;
    };
    const StatementLimits limits{std::chrono::milliseconds(5000), std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)};
    Uploader uploader(settingsFor(host), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry, limits);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QTRY_VERIFY(backend > 0);

    // The deadline shuts the socket; the entry left waits, and so it does while the server is frozen.
    QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 5000));
    QCOMPARE(status.first().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::NotReachable}));
    QTest::qWait(1000);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::NotReachable}));
    QCOMPARE(queue->counts().waiting, 1);

    ::kill(postmaster, SIGCONT);
    ::kill(pid_t(backend.load()), SIGCONT);
    QVERIFY(allUploaded(status));
    QCOMPARE(serverRows(database, host).size(), 51);
}

void UploaderTest::quittingDoesNotWaitForASilentServer_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("historyOutbox");
    // The server process stops in the middle of the upload: on a Unix socket nothing ever ends
    // that wait by itself.
    QTest::addRow("server stops during a statement") << true << false;
    // A server that takes the call and never answers: libpq waits for its connect timeout.
    QTest::addRow("server never answers the connect") << false << false;
    // The same with the history's outbox, whose connection the worker opened and leaves behind.
    QTest::addRow("server never answers, history's outbox") << false << true;
}

void UploaderTest::quittingDoesNotWaitForASilentServer()
{
    QFETCH(bool, connected);
    QFETCH(bool, historyOutbox);
    QTemporaryDir folder(QStringLiteral("/tmp/quimbel8-mute-XXXXXX"));
    QVERIFY(folder.isValid());
    MuteListener listener(folder.path());
    QVERIFY(listener.isListening());
    QTemporaryDir history;
    QVERIFY(history.isValid());
    // The worker owns its queue and ends it in its own thread, also after the uploader's end.
    Uploader::OutboxFactory makeQueue;
    std::shared_ptr<MemoryOutbox> memory;
    if (historyOutbox) {
        QCOMPARE(quimbel::history::HistoryStore(history.path()).add(makeEntry(1).entry).status,
                 quimbel::history::StoreStatus::Done);
        makeQueue = historyOutboxIn(history.path());
    } else {
        memory = std::make_shared<MemoryOutbox>();
        // With a server: a batch that goes in, and one left in the middle of its statement.
        for (int number = 0; number < (connected ? 51 : 1); ++number)
            memory->add(makeEntry(number));
        makeQueue = server::sharing(memory);
    }

    std::atomic<qint64> stoppedBackend = 0;
    const auto resume = qScopeGuard([&stoppedBackend] {
        if (stoppedBackend > 0)
            ::kill(pid_t(stoppedBackend.load()), SIGCONT);
    });
    if (connected) {
        // The batch is read before the uploader connects: its server process is there for the second.
        memory->batchesBeforeHook = 1;
        memory->beforeNextBatch = [&stoppedBackend] {
            const qint64 pid = uploaderBackend(QStringLiteral("upload_anna"));
            if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
                stoppedBackend = pid;
        };
    }

    auto uploader = std::make_unique<Uploader>(settingsFor(connected ? server::socketFolder() : folder.path()),
                                               QStringLiteral("upload_anna"), makeQueue, quickRetry);
    uploader->start();
    if (connected) {
        QTRY_VERIFY(stoppedBackend > 0);
    } else {
        QTRY_VERIFY(listener.hasCaller());
    }
    // Let the worker settle into its wait.
    QTest::qWait(200);

    QElapsedTimer stopping;
    stopping.start();
    uploader.reset();
    const qint64 elapsed = stopping.elapsed();
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("stopping took %1 ms").arg(elapsed)));
    if (memory)
        QCOMPARE(memory->counts().waiting, 1);

    // Whatever the worker still does after its owner's end happens while this test watches.
    if (connected) {
        ::kill(pid_t(stoppedBackend.load()), SIGCONT);
        QTRY_COMPARE(uploaderConnections(QStringLiteral("upload_anna")), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(listener.callerHungUp(), 15000);
    }
    QTest::qWait(300);
    QCOMPARE(serverRows().size(), connected ? 50 : 0);
    if (historyOutbox)
        QCOMPARE(HistoryOutbox(history.path()).counts().waiting, 1);
}

void UploaderTest::aDamagedHistoryEndsItsRound_data()
{
    QTest::addColumn<bool>("staleIndex");
    QTest::addColumn<int>("lost");
    // The ids' index has a page of an older copy of the file: the ten newest are not in it.
    QTest::addRow("index page of an older copy") << true << 0;
    // Sixty outbox rows whose entries are gone, older than the ten real entries.
    QTest::addRow("outbox rows whose entries are gone") << false << 60;
}

void UploaderTest::aDamagedHistoryEndsItsRound()
{
    QFETCH(bool, staleIndex);
    QFETCH(int, lost);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto numbered = [](int first, int count) {
        std::vector<quimbel::history::HistoryEntry> entries;
        for (int number = first; number < first + count; ++number)
            entries.push_back(makeEntry(number).entry);
        return entries;
    };
    const QString path = QDir(folder.path()).filePath(quimbel::history::HistoryStore::fileName());
    if (staleIndex) {
        QVERIFY(quimbel::history::test::addWithStaleIndex(folder.path(), numbered(0, 10), numbered(10, 10)));
    } else {
        QCOMPARE(quimbel::history::HistoryStore(folder.path()).add(numbered(0, lost + 10)).status,
                 quimbel::history::StoreStatus::Done);
        QVERIFY(quimbel::history::test::dropOldestEntryRows(path, lost));
    }
    QStringList expected;
    const std::vector<OutboxEntry> waiting = HistoryOutbox(folder.path()).waiting(1000).value();
    for (const OutboxEntry& queued : waiting)
        expected.append(expectedRow(queued, QStringLiteral("upload_anna")));
    QCOMPARE(expected.size(), staleIndex ? 20 : 10);
    expected.sort();

    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), historyOutboxIn(folder.path()),
                      quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    // The round ends, every real entry on the server, and the line tells what can never be sent.
    QVERIFY(allUploaded(status));
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{0, 0, UploadProblem::None, lost}));
    QCOMPARE(serverRows(), expected);
}

void UploaderTest::anOutboxThatMakesNoProgressEndsTheRound()
{
    // An outbox that keeps every entry after the server's commit, however often it is told.
    const auto queue = std::make_shared<MemoryOutbox>();
    for (int number = 0; number < 3; ++number)
        queue->add(makeEntry(number));
    queue->forgetEveryMark = true;
    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_ben"), server::sharing(queue),
                      RetryPolicy{std::chrono::seconds(30), std::chrono::seconds(60)});
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    // The round ends and says so, instead of sending the same batch over and over.
    QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 20000));
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{3, 0, UploadProblem::HistoryUnreadable}));
    const int batches = queue->batches;
    QVERIFY2(batches <= 3, qPrintable(QString::number(batches)));
    QTest::qWait(500);
    QCOMPARE(queue->batches.load(), batches);
    QCOMPARE(serverRows().size(), 3);
}

void UploaderTest::parkedEntriesAreOfferedAgain_data()
{
    QTest::addColumn<bool>("restart");
    QTest::addRow("at the next start") << true;
    QTest::addRow("a day later in the same run") << false;
}

void UploaderTest::parkedEntriesAreOfferedAgain()
{
    QFETCH(bool, restart);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The computer's clock had fallen back to 1970 (a flat battery) when this was graded; the
    // server refuses the moment. (A clock ahead is no longer refused: the server takes its own.)
    OutboxEntry stale = makeEntry(1);
    stale.entry.savedAt = QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());
    const OutboxEntry fine = makeEntry(2);
    QCOMPARE(quimbel::history::HistoryStore(folder.path()).add(std::vector{stale.entry, fine.entry}).status,
             quimbel::history::StoreStatus::Done);
    const auto restoreCheck = qScopeGuard([] {
        server::runAsSuperuser(database, {QStringLiteral(
            "ALTER TABLE quimbel.entries ADD CONSTRAINT entries_saved_at_plausible CHECK (saved_at >= "
            "'2000-01-01 00:00:00+00'::timestamptz AND saved_at <= received_at + interval '1 day') NOT VALID")});
    });
    // A day is shortened to a second for the run that stays.
    RetryPolicy policy = quickRetry;
    if (!restart)
        policy.offerParkedAgain = std::chrono::seconds(1);
    auto uploader = std::make_unique<Uploader>(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"),
                                               historyOutboxIn(folder.path()), policy);
    auto status = std::make_unique<QSignalSpy>(uploader.get(), &Uploader::statusChanged);
    uploader->start();
    QVERIFY(allUploaded(*status));
    QCOMPARE(status->last().at(0).value<UploadStatus>(),
             (UploadStatus{0, 1, UploadProblem::None, 0, {{QStringLiteral("23514"), 1}}}));
    QCOMPARE(serverRows().size(), 1);

    // The server learns to take such a moment (or the pupil's clock has caught up with it).
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral(
        "ALTER TABLE quimbel.entries DROP CONSTRAINT entries_saved_at_plausible")}));
    if (restart) {
        status.reset();
        uploader.reset();
        uploader = std::make_unique<Uploader>(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"),
                                              historyOutboxIn(folder.path()), policy);
        status = std::make_unique<QSignalSpy>(uploader.get(), &Uploader::statusChanged);
        uploader->start();
    }
    QVERIFY(QTest::qWaitFor([&] {
        return !status->isEmpty() && status->last().at(0).value<UploadStatus>() == UploadStatus{};
    }, 20000));
    QCOMPARE(serverRows().size(), 2);
    QCOMPARE(HistoryOutbox(folder.path()).counts().parked, 0);
}

void UploaderTest::aWriteProtectedHistoryIsToldSo()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    queue->add(makeEntry(1));
    queue->readOnly = true;
    Uploader uploader(settingsFor(server::socketFolder()), QStringLiteral("upload_anna"), server::sharing(queue), quickRetry);
    QSignalSpy status(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(QTest::qWaitFor([&] { return !status.isEmpty(); }, 20000));
    QCOMPARE(status.last().at(0).value<UploadStatus>().problem, UploadProblem::HistoryReadOnly);
    QCOMPARE(serverRows(), QStringList());
}

QTEST_GUILESS_MAIN(UploaderTest)
#include "tst_uploader.moc"
