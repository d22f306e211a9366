// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploader.h"

#include "connectionoptions.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace quimbel::schoolserver {
namespace {

constexpr int batchSize = 50;

// How long the uploader's end waits for its thread. A statement is ended at once by shutting its
// socket; only a connect attempt, bounded by connect_timeout, can outlast this and is left to
// end on its own.
constexpr auto stopWait = std::chrono::milliseconds(250);

const QString insertStatement = QStringLiteral(
    "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
    "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");

// Rows the server refuses for what they hold (a check, an unknown pupil, row security): sending
// them again cannot help.
bool refusedForGood(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23"))
        || state == QLatin1String("42501");
}

// The socket of a libpq connection. libpq comes with Qt's PostgreSQL plugin, loaded with the first
// connection; linked into the trainer, it would load at every start, with its TLS, Kerberos and
// LDAP libraries, though most computers have no school server.
int connectionSocket(PGconn* connection)
{
    using SocketFunction = int (*)(const PGconn*);
    static const SocketFunction socketOf = [] {
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<SocketFunction>(dlsym(library, "PQsocket")) : nullptr;
    }();
    return connection && socketOf ? socketOf(connection) : -1;
}

} // namespace

// What the uploader and its worker share; it lives as long as the longer-lived of the two.
struct StopSwitch {
    QMutex mutex;
    bool stopped = false;
    // A duplicate of the open connection's socket: shutting it down ends any wait on the server
    // at once, and being ours, its number is never reused while it is kept here.
    int socket = -1;
};

namespace {

// The caller's queue for as long as the uploader lives: once it has ended, the queue may be gone,
// and a worker still returning from the network finds an empty, unchangeable outbox instead.
class StoppableQueue : public UploadQueue {
public:
    StoppableQueue(UploadQueue& queue, std::shared_ptr<StopSwitch> stop) : queue_(queue), stop_(std::move(stop)) {}

    std::optional<std::vector<QueuedEntry>> waiting(int limit) override
    {
        QMutexLocker lock(&stop_->mutex);
        if (stop_->stopped)
            return std::vector<QueuedEntry>{};
        return queue_.waiting(limit);
    }

    bool markUploaded(const std::vector<QUuid>& ids) override
    {
        QMutexLocker lock(&stop_->mutex);
        return !stop_->stopped && queue_.markUploaded(ids);
    }

    bool park(const QUuid& id, const QString& reason) override
    {
        QMutexLocker lock(&stop_->mutex);
        return !stop_->stopped && queue_.park(id, reason);
    }

    int waitingCount() override
    {
        QMutexLocker lock(&stop_->mutex);
        return stop_->stopped ? 0 : queue_.waitingCount();
    }

    int parkedCount() override
    {
        QMutexLocker lock(&stop_->mutex);
        return stop_->stopped ? 0 : queue_.parkedCount();
    }

private:
    UploadQueue& queue_;
    std::shared_ptr<StopSwitch> stop_;
};

} // namespace

class UploadWorker : public QObject {
    Q_OBJECT
public:
    UploadWorker(const ServerSettings& settings, const QString& login, UploadQueue& queue, const RetryPolicy& policy,
                 std::shared_ptr<StopSwitch> stop)
        : settings_(settings), login_(login), stop_(stop), queue_(queue, std::move(stop)), policy_(policy),
          connectionName_(QStringLiteral("quimbel-upload-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
          retryTimer_(new QTimer(this))
    {
        retryTimer_->setSingleShot(true);
        connect(retryTimer_, &QTimer::timeout, this, &UploadWorker::upload);
    }

    // In the worker's thread as it ends (or in the owner's, if it never started): the connection
    // belongs to the thread that opened it.
    ~UploadWorker() override { closeConnection(); }

public slots:
    void upload()
    {
        retryTimer_->stop();
        if (!waitingForPassword_) {
            switch (uploadWaiting()) {
            case Round::Done:
                failures_ = 0;
                problem_ = UploadProblem::None;
                // A whole school's trainers idling on open connections would each hold a server
                // process; the next entry opens a new one.
                closeConnection();
                break;
            case Round::Retry:
                ++failures_;
                retryTimer_->start(retryDelay(failures_, policy_, QRandomGenerator::global()->generateDouble()));
                break;
            case Round::WaitForPassword:
                break;
            }
        }
        emit statusChanged({queue_.waitingCount(), queue_.parkedCount(), problem_});
    }

    void setPassword(const QString& password)
    {
        password_ = password;
        waitingForPassword_ = false;
        failures_ = 0;
        upload();
    }

signals:
    void statusChanged(const quimbel::schoolserver::UploadStatus& status);
    void passwordNeeded();

private:
    enum class Round { Done, Retry, WaitForPassword };

    Round uploadWaiting()
    {
        if (queue_.waitingCount() == 0)
            return Round::Done;
        if (!insert_ && !open())
            return waitingForPassword_ ? Round::WaitForPassword : Round::Retry;
        for (;;) {
            // A history another program holds is not an empty outbox: try again later.
            const std::optional<std::vector<QueuedEntry>> batch = queue_.waiting(batchSize);
            if (!batch) {
                problem_ = UploadProblem::HistoryUnreadable;
                return Round::Retry;
            }
            if (batch->empty())
                return Round::Done;
            if (!connection().transaction())
                return lost();
            std::vector<QUuid> sent;
            for (const QueuedEntry& queued : *batch) {
                if (!send(queued)) {
                    const QSqlError error = insert_->lastError();
                    connection().rollback();
                    if (!connection().isOpen() || !refusedForGood(error))
                        return lost();
                    // One bad entry must not hold back the others: park it and send the batch again.
                    if (!queue_.park(queued.id, error.databaseText()))
                        return Round::Retry;
                    sent.clear();
                    break;
                }
                sent.push_back(queued.id);
            }
            if (sent.empty())
                continue;
            // Without the commit's answer nobody knows whether it arrived: the entries stay and
            // are sent again, which the server takes as a no-op if they did.
            if (!connection().commit())
                return lost();
            if (!queue_.markUploaded(sent))
                return Round::Retry;
        }
    }

    // A handle for one statement only: a copy held across lost() would keep the closed
    // connection "in use" when it is removed.
    QSqlDatabase connection() const { return QSqlDatabase::database(connectionName_, false); }

    bool send(const QueuedEntry& queued)
    {
        const scoreboard::SavedResult& result = queued.entry.result;
        int column = 0;
        insert_->bindValue(column++, queued.id.toString(QUuid::WithoutBraces));
        insert_->bindValue(column++, queued.entry.savedAt);
        for (const qint32 right : result.right)
            insert_->bindValue(column++, right);
        for (const qint32 wrong : result.wrong)
            insert_->bindValue(column++, wrong);
        insert_->bindValue(column++, result.total);
        insert_->bindValue(column++, result.percentage);
        insert_->bindValue(column++, result.grade);
        return insert_->exec();
    }

    bool open()
    {
        if (!QSqlDatabase::contains(connectionName_))
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        QSqlDatabase database = connection();
        configureConnection(database, settings_, login_, password_);
        if (!database.open()) {
            if (loginRefused(database.lastError())) {
                problem_ = password_.isEmpty() ? UploadProblem::LoginNeeded : UploadProblem::LoginFailed;
                waitingForPassword_ = true;
                if (!askedForPassword_) {
                    askedForPassword_ = true;
                    emit passwordNeeded();
                }
            } else {
                problem_ = UploadProblem::NotReachable;
            }
            return false;
        }
        bool ready = keepSocket(database);
        if (ready) {
            // Statements are prepared afresh on every new connection.
            insert_.emplace(database);
            ready = insert_->prepare(insertStatement);
            if (!ready)
                problem_ = UploadProblem::NotReachable;
        }
        // No handle may outlive this when a failed start removes the connection.
        database = QSqlDatabase();
        if (!ready)
            closeConnection();
        return ready;
    }

    Round lost()
    {
        // Qt does not reconnect by itself: close, and open anew at the next try.
        closeConnection();
        problem_ = UploadProblem::NotReachable;
        return Round::Retry;
    }

    // False when the uploader has ended meanwhile: nobody waits for this connection any more.
    bool keepSocket(const QSqlDatabase& database)
    {
        const QVariant handle = database.driver()->handle();
        // Qt's documentation names libpq's typedef; Qt 6 reports the struct behind it.
        const bool isPg = qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0;
        PGconn* const pg = isPg ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
        QMutexLocker lock(&stop_->mutex);
        if (stop_->stopped)
            return false;
        if (const int socket = connectionSocket(pg); socket >= 0)
            stop_->socket = fcntl(socket, F_DUPFD_CLOEXEC, 0);
        return true;
    }

    void closeConnection()
    {
        {
            QMutexLocker lock(&stop_->mutex);
            if (stop_->socket >= 0)
                ::close(std::exchange(stop_->socket, -1));
        }
        insert_.reset();
        if (QSqlDatabase::contains(connectionName_)) {
            QSqlDatabase::database(connectionName_, false).close();
            QSqlDatabase::removeDatabase(connectionName_);
        }
    }

    ServerSettings settings_;
    QString login_;
    QString password_;
    std::shared_ptr<StopSwitch> stop_;
    StoppableQueue queue_;
    RetryPolicy policy_;
    QString connectionName_;
    QTimer* retryTimer_;
    std::optional<QSqlQuery> insert_;
    int failures_ = 0;
    UploadProblem problem_ = UploadProblem::None;
    bool waitingForPassword_ = false;
    bool askedForPassword_ = false;
};

Uploader::Uploader(const ServerSettings& settings, const QString& login, UploadQueue& queue, const RetryPolicy& policy,
                   QObject* parent)
    : QObject(parent), stop_(std::make_shared<StopSwitch>()), thread_(new QThread),
      worker_(new UploadWorker(settings, login, queue, policy, stop_))
{
    qRegisterMetaType<UploadStatus>();
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &UploadWorker::statusChanged, this, &Uploader::statusChanged);
    connect(worker_, &UploadWorker::passwordNeeded, this, &Uploader::passwordNeeded);
    thread_->setObjectName(QStringLiteral("Schulserver"));
}

Uploader::~Uploader()
{
    {
        QMutexLocker lock(&stop_->mutex);
        stop_->stopped = true;
        // A statement waiting for a server that stopped answering returns at once.
        if (stop_->socket >= 0)
            ::shutdown(stop_->socket, SHUT_RDWR);
    }
    if (!thread_->isRunning()) {
        delete worker_;
        delete thread_;
        return;
    }
    // Quitting never waits for the network: a thread still connecting ends by itself, bounded by
    // the connect timeout, and deletes its worker and then itself.
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(stopWait)))
        delete thread_;
}

void Uploader::start()
{
    thread_->start();
    uploadNow();
}

void Uploader::uploadNow()
{
    QMetaObject::invokeMethod(worker_, &UploadWorker::upload, Qt::QueuedConnection);
}

void Uploader::providePassword(const QString& password)
{
    QMetaObject::invokeMethod(worker_, [worker = worker_, password] { worker->setPassword(password); }, Qt::QueuedConnection);
}

} // namespace quimbel::schoolserver

#include "uploader.moc"
