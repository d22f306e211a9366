// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uploader.h"

#include "entrycolumns.h"
#include "lingeringthread.h"
#include "serverconnection.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace quimbel::schoolserver {
namespace {

constexpr int batchSize = 50;

// The entry's id and moment, then its result's columns; the pupil is the server's to fill in.
const QString insertStatement = [] {
    const QStringList columns = QStringList{QStringLiteral("id"), QLatin1String(history::savedAtColumn)}
                                + history::resultColumnNames();
    return QStringLiteral("INSERT INTO quimbel.entries (%1) VALUES (%2) ON CONFLICT DO NOTHING")
        .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}();

} // namespace

class UploadWorker : public QObject {
    Q_OBJECT
public:
    UploadWorker(const ServerSettings& settings, const QString& login, Uploader::OutboxFactory makeOutbox,
                 const RetryPolicy& policy, const StatementLimits& limits, std::shared_ptr<NetworkStop> stop)
        : settings_(settings), login_(login), makeOutbox_(std::move(makeOutbox)), stop_(std::move(stop)), policy_(policy),
          limits_(limits), retryTimer_(new QTimer(this)), offerTimer_(new QTimer(this))
    {
        retryTimer_->setSingleShot(true);
        connect(retryTimer_, &QTimer::timeout, this, &UploadWorker::upload);
        offerTimer_->setSingleShot(true);
        connect(offerTimer_, &QTimer::timeout, this, [this] {
            offerDue_ = true;
            upload();
        });
    }

    // In the worker's thread as it ends (or in the owner's, if it never started): the connection
    // and the outbox belong to the thread that opened them.
    ~UploadWorker() override
    {
        closeConnection();
        outbox_.reset();
    }

public slots:
    void upload()
    {
        retryTimer_->stop();
        if (stop_->stopped())
            return;
        if (!outbox_)
            outbox_ = makeOutbox_();
        offerParkedWhenDue();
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
            case Round::Tomorrow:
                retryTimer_->start(delayUntilNextDay(QDateTime::currentMSecsSinceEpoch()));
                break;
            }
        }
        if (!stop_->stopped())
            emit statusChanged(status());
    }

    void setPassword(const QString& password)
    {
        // A password the server refused in this run is not sent again, typed twice or not.
        if (refusedPasswords_.contains(password)) {
            emit statusChanged(status());
            return;
        }
        password_ = password;
        waitingForPassword_ = false;
        failures_ = 0;
        upload();
    }

signals:
    void statusChanged(const quimbel::schoolserver::UploadStatus& status);
    void passwordNeeded();

private:
    // What the outbox holds now: as the removal that ended the round counted it, or else read
    // once; nothing before the outbox is made.
    UploadStatus status()
    {
        std::optional<history::OutboxCounts> counts = std::exchange(counted_, std::nullopt);
        if (!counts)
            counts = outbox_ ? outbox_->counts() : history::OutboxCounts{};
        return {counts->waiting, counts->parked, problem_, counts->unreadable, counts->parkedBecause};
    }

    // A refusal need not last: the pupil's clock is set right, the server eases a rule. The parked
    // entries wait again at the first round of every run and once a day after it.
    void offerParkedWhenDue()
    {
        // An outbox that cannot be written now is asked again at the next round.
        if (!offerDue_ || !outbox_->offerParkedAgain())
            return;
        offerDue_ = false;
        offerTimer_->start(policy_.offerParkedAgain);
    }

    enum class Round { Done, Retry, WaitForPassword, Tomorrow };

    Round uploadWaiting()
    {
        // The entries that left the outbox in this round, sent or parked, and how often one came back.
        QSet<QUuid> gone;
        int cameBack = 0;
        for (;;) {
            counted_.reset();
            if (stop_->stopped())
                return Round::Retry;
            // The batch first: a history another program holds is not an empty outbox, and no
            // reason to keep a server process waiting.
            const std::optional<std::vector<history::OutboxEntry>> batch = outbox_->waiting(batchSize);
            if (!batch)
                return historyTrouble();
            if (batch->empty())
                return Round::Done;
            // A delete lost once is sent again in the same round. Entries that come back again
            // mean an outbox that makes no progress, and sending them over and over would only
            // keep the server busy: the round ends, and a later one tries.
            const auto back = [&gone](const history::OutboxEntry& outgoing) { return gone.contains(outgoing.id); };
            if (std::ranges::any_of(*batch, back) && ++cameBack > 1)
                return local(UploadProblem::HistoryUnreadable);
            if (!insert_) {
                if (const std::optional<Round> failed = open())
                    return *failed;
            }
            std::optional<Round> sent;
            {
                const ServerConnection::ReplyDeadline deadline = connection_->replyDeadline();
                sent = sendBatch(*batch, gone);
            }
            if (sent)
                return *sent;
            // The removal counted what is left: with nothing waiting, no further batch is read.
            if (counted_ && counted_->waiting == 0)
                return Round::Done;
        }
    }

    // Nothing when the batch went in (or one entry was parked and the batch is to go again); `gone`
    // gets the entries that left the outbox.
    std::optional<Round> sendBatch(const std::vector<history::OutboxEntry>& batch, QSet<QUuid>& gone)
    {
        if (!connection().transaction())
            return lost();
        for (const history::OutboxEntry& outgoing : batch) {
            if (!send(outgoing)) {
                const QSqlError error = insert_->lastError();
                connection().rollback();
                const ServerError kind = classifyStatementError(error);
                if (kind == ServerError::DailyLimitReached)
                    return local(UploadProblem::DailyLimit, Round::Tomorrow);
                if (kind != ServerError::RefusedForGood)
                    return lost();
                // One bad entry must not hold back the others: park it and send the batch again.
                // Its SQLSTATE tells why; the server's words are for the server's log.
                if (!outbox_->park(outgoing, error.nativeErrorCode()))
                    return historyTrouble();
                gone.insert(outgoing.id);
                return std::nullopt;
            }
        }
        // Without the commit's answer nobody knows whether it arrived: the entries stay and
        // are sent again, which the server takes as a no-op if they did.
        if (!connection().commit())
            return lost();
        // Every entry of the batch went in.
        counted_ = outbox_->markUploaded(batch);
        if (!counted_)
            return historyTrouble();
        for (const history::OutboxEntry& outgoing : batch)
            gone.insert(outgoing.id);
        return std::nullopt;
    }

    // A handle for one statement only: a copy held across lost() would keep the closed
    // connection "in use" when it is removed.
    QSqlDatabase connection() const { return connection_->database(); }

    bool send(const history::OutboxEntry& outgoing)
    {
        insert_->bindValue(0, outgoing.id.toString(QUuid::WithoutBraces));
        insert_->bindValue(1, outgoing.entry.savedAt);
        history::bindResult(*insert_, 2, outgoing.entry.result);
        return insert_->exec();
    }

    // Nothing when the connection is open and its statement prepared.
    std::optional<Round> open()
    {
        connection_.emplace(settings_, login_, password_, limits_, stop_.get());
        if (connection_->open({insertStatement})) {
            insert_ = &connection_->prepared(0);
            return std::nullopt;
        }
        const ServerError kind = connection_->failure();
        problem_ = uploadProblemOf(connection_->problem());
        closeConnection();
        return refused(kind);
    }

    static UploadProblem uploadProblemOf(OpenProblem problem)
    {
        switch (problem) {
        case OpenProblem::NotReachable:
            return UploadProblem::NotReachable;
        case OpenProblem::LoginNeeded:
            return UploadProblem::LoginNeeded;
        // The pupil's line has one word for a refused login, with a password or without.
        case OpenProblem::LoginFailed:
        case OpenProblem::LoginRefused:
            return UploadProblem::LoginFailed;
        }
        return UploadProblem::NotReachable;
    }

    // What follows a failed open, once its problem is told.
    Round refused(ServerError kind)
    {
        switch (kind) {
        case ServerError::PasswordNeeded:
        case ServerError::PasswordRefused:
            // Never again in this run: a directory counts each try towards its lockout.
            if (kind == ServerError::PasswordRefused)
                refusedPasswords_.push_back(std::exchange(password_, QString()));
            waitingForPassword_ = true;
            if (!askedForPassword_) {
                askedForPassword_ = true;
                emit passwordNeeded();
            }
            return Round::WaitForPassword;
        default:
            // A refused login with no password at stake, too: the administrator may yet give the
            // login its rights.
            return Round::Retry;
        }
    }

    // The history could not give or take entries.
    Round historyTrouble()
    {
        return local(outbox_->writeProtected() ? UploadProblem::HistoryReadOnly : UploadProblem::HistoryUnreadable);
    }

    Round lost()
    {
        // Qt does not reconnect by itself: close, and open anew at the next try. A timeout of the
        // server's, a broken connection, our own deadline: all wait for the next try alike.
        closeConnection();
        problem_ = UploadProblem::NotReachable;
        return Round::Retry;
    }

    // The cause is here, not on the server: no connection waits for it to pass.
    Round local(UploadProblem problem, Round round = Round::Retry)
    {
        closeConnection();
        problem_ = problem;
        return round;
    }

    void closeConnection()
    {
        insert_ = nullptr;
        connection_.reset();
    }

    ServerSettings settings_;
    QString login_;
    QString password_;
    QStringList refusedPasswords_;
    Uploader::OutboxFactory makeOutbox_;
    std::unique_ptr<history::Outbox> outbox_;
    // The outbox as the removal of this round's last batch left it, until the round's status is told.
    std::optional<history::OutboxCounts> counted_;
    std::shared_ptr<NetworkStop> stop_;
    RetryPolicy policy_;
    StatementLimits limits_;
    QTimer* retryTimer_;
    QTimer* offerTimer_;
    // The parked entries are to wait again before the next round: at the first, and once a day.
    bool offerDue_ = true;
    // Open from the first batch of a round until the round is done or the connection is lost.
    std::optional<ServerConnection> connection_;
    // The connection's prepared INSERT while it is open.
    QSqlQuery* insert_ = nullptr;
    int failures_ = 0;
    UploadProblem problem_ = UploadProblem::None;
    bool waitingForPassword_ = false;
    bool askedForPassword_ = false;
};

Uploader::Uploader(const ServerSettings& settings, const QString& login, OutboxFactory makeOutbox,
                   const RetryPolicy& policy, const StatementLimits& limits, QObject* parent)
    : QObject(parent), thread_(std::make_unique<LingeringThread>(QStringLiteral("Schulserver")))
{
    qRegisterMetaType<UploadStatus>();
    worker_ = new UploadWorker(settings, login, std::move(makeOutbox), policy, limits, thread_->networkStop());
    thread_->adopt(worker_);
    connect(worker_, &UploadWorker::statusChanged, this, &Uploader::statusChanged);
    connect(worker_, &UploadWorker::passwordNeeded, this, &Uploader::passwordNeeded);
}

// A statement waiting for a server that stopped answering returns at once; a connect attempt
// ends by itself, bounded by the connect timeout, and its thread then deletes the worker.
Uploader::~Uploader() = default;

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
