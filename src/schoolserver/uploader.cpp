// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploader.h"

#include "connectionoptions.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <optional>

namespace quimbel::schoolserver {
namespace {

constexpr int batchSize = 50;

const QString insertStatement = QStringLiteral(
    "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, "
    "wrong_1, wrong_2, wrong_3, wrong_4, total, percentage, grade) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");

// Rows the server refuses for what they hold (a check, an unknown pupil, row security): sending
// them again cannot help.
bool refusedForGood(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23"))
        || state == QLatin1String("42501");
}

// libpq gives no code for a failed login, only its words, in English or in the pupil's language.
bool loginRefused(const QSqlError& error)
{
    const QString text = error.text();
    return text.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Passwort"), Qt::CaseInsensitive);
}

} // namespace

class UploadWorker : public QObject {
    Q_OBJECT
public:
    UploadWorker(const ServerSettings& settings, const QString& login, UploadQueue& queue, const RetryPolicy& policy)
        : settings_(settings), login_(login), queue_(queue), policy_(policy),
          connectionName_(QStringLiteral("quimbel-upload-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
          retryTimer_(new QTimer(this))
    {
        retryTimer_->setSingleShot(true);
        connect(retryTimer_, &QTimer::timeout, this, &UploadWorker::upload);
    }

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

    // In the worker's thread, before it ends: the connection belongs to this thread.
    void finish()
    {
        retryTimer_->stop();
        closeConnection();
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
        QSqlDatabase connection = QSqlDatabase::database(connectionName_, false);
        for (;;) {
            const std::vector<QueuedEntry> batch = queue_.waiting(batchSize);
            if (batch.empty())
                return Round::Done;
            if (!connection.transaction())
                return lost();
            std::vector<QUuid> sent;
            for (const QueuedEntry& queued : batch) {
                if (!send(queued)) {
                    const QSqlError error = insert_->lastError();
                    connection.rollback();
                    if (!connection.isOpen() || !refusedForGood(error))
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
            if (!connection.commit())
                return lost();
            if (!queue_.markUploaded(sent))
                return Round::Retry;
        }
    }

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
        QSqlDatabase connection = QSqlDatabase::contains(connectionName_)
            ? QSqlDatabase::database(connectionName_, false)
            : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        configureConnection(connection, settings_, login_, password_);
        if (!connection.open()) {
            if (loginRefused(connection.lastError())) {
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
        // Statements are prepared afresh on every new connection.
        insert_.emplace(connection);
        if (!insert_->prepare(insertStatement)) {
            closeConnection();
            problem_ = UploadProblem::NotReachable;
            return false;
        }
        return true;
    }

    Round lost()
    {
        // Qt does not reconnect by itself: close, and open anew at the next try.
        closeConnection();
        problem_ = UploadProblem::NotReachable;
        return Round::Retry;
    }

    void closeConnection()
    {
        insert_.reset();
        if (QSqlDatabase::contains(connectionName_)) {
            QSqlDatabase::database(connectionName_, false).close();
            QSqlDatabase::removeDatabase(connectionName_);
        }
    }

    ServerSettings settings_;
    QString login_;
    QString password_;
    UploadQueue& queue_;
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
    : QObject(parent), worker_(new UploadWorker(settings, login, queue, policy))
{
    qRegisterMetaType<UploadStatus>();
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &UploadWorker::statusChanged, this, &Uploader::statusChanged);
    connect(worker_, &UploadWorker::passwordNeeded, this, &Uploader::passwordNeeded);
    thread_.setObjectName(QStringLiteral("Schulserver"));
}

Uploader::~Uploader()
{
    if (thread_.isRunning()) {
        QMetaObject::invokeMethod(worker_, &UploadWorker::finish, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    } else {
        delete worker_;
    }
}

void Uploader::start()
{
    thread_.start();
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
