// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lingeringthread.h"

#include "pqsocket.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace quimbel::schoolserver {

// Lets an owner break off a worker's wait on the server, at once or after a time limit, without
// touching the connection from the wrong thread. The worker hands over a duplicate of its socket
// through watch(); stop() or the watchdog thread shuts it, which makes the blocked call return.
// One mutex guards the socket, the flags and both deadlines, and the watchdog sleeps until the
// earlier deadline. LingeringThread shares this state with its worker and decides in stop() who
// deletes the thread.
NetworkStop::~NetworkStop()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        if (socket_ >= 0)
            ::close(std::exchange(socket_, -1));
    }
    changed_.notify_all();
    // Joined only after the lock is released, because the watchdog needs the mutex to wake and see
    // ending_. It is not joinable when no deadline was ever set.
    if (watchdog_.joinable())
        watchdog_.join();
}

bool NetworkStop::watch(const QSqlDatabase& database)
{
    const int socket = connectionSocket(database);
    std::lock_guard lock(mutex_);
    // stop() takes the same lock, so either it came first and the worker gives up here, or the
    // socket is stored first and stop() shuts it.
    if (stopped_)
        return false;
    if (socket_ >= 0)
        ::close(std::exchange(socket_, -1));
    if (socket >= 0)
        socket_ = fcntl(socket, F_DUPFD_CLOEXEC, 0);
    return true;
}

void NetworkStop::unwatch()
{
    std::lock_guard lock(mutex_);
    deadline_.reset();
    if (socket_ >= 0)
        ::close(std::exchange(socket_, -1));
}

void NetworkStop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        // The watchdog calls passed_ under this lock, so once stop() has returned the callback can
        // no longer start.
        passed_ = {};
        shutSocket();
    }
    changed_.notify_all();
}

bool NetworkStop::stopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

void NetworkStop::armDeadline(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(mutex_);
        deadline_ = Clock::now() + limit;
        startWatchdog();
    }
    changed_.notify_all();
}

void NetworkStop::stopAfter(std::chrono::milliseconds limit, std::function<void()> passed)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        stopAt_ = Clock::now() + limit;
        passed_ = std::move(passed);
        startWatchdog();
    }
    changed_.notify_all();
}

void NetworkStop::startWatchdog()
{
    if (!watchdog_.joinable())
        watchdog_ = std::thread([this] { watchDeadlines(); });
}

void NetworkStop::disarm()
{
    std::lock_guard lock(mutex_);
    // The watchdog needs no wake-up: at the old time it finds no deadline and goes back to sleep.
    deadline_.reset();
}

void NetworkStop::shutSocket()
{
    // Shut, not closed: the connection's own descriptor stays valid until libpq closes it.
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_RDWR);
}

void NetworkStop::watchDeadlines()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (stopped_)
            stopAt_.reset();
        std::optional<Clock::time_point> next = deadline_;
        // With a reply deadline in 10 s and stopAt_ in 3 s, it sleeps 3 s.
        if (stopAt_ && (!next || *stopAt_ < *next))
            next = stopAt_;
        if (!next) {
            changed_.wait(lock);
            continue;
        }
        // Anything but a timeout means the state may have changed, so the deadlines are chosen
        // afresh.
        if (changed_.wait_until(lock, *next) != std::cv_status::timeout)
            continue;
        const Clock::time_point now = Clock::now();
        // A missed reply deadline only breaks the current connection; stopped_ stays as it was,
        // unlike below.
        if (deadline_ && now >= *deadline_) {
            deadline_.reset();
            shutSocket();
        }
        // stop() may have taken the mutex between the timeout and this thread's waking, hence the
        // check of stopped_.
        if (stopAt_ && now >= *stopAt_ && !stopped_) {
            stopAt_.reset();
            stopped_ = true;
            shutSocket();
            if (const std::function<void()> passed = std::exchange(passed_, {}))
                passed();
        }
    }
}

LingeringThread::LingeringThread(const QString& name) : stop_(std::make_shared<NetworkStop>()), thread_(new QThread)
{
    thread_->setObjectName(name);
}

LingeringThread::~LingeringThread()
{
    stop();
}

void LingeringThread::adopt(QObject* worker)
{
    worker_ = worker;
    worker->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
}

void LingeringThread::start()
{
    thread_->start();
}

void LingeringThread::stop(std::chrono::milliseconds wait)
{
    if (!thread_)
        return;
    stop_->stop();
    // Emptying the member makes a second call, such as the destructor's after an explicit stop(),
    // return at once.
    QThread* const thread = std::exchange(thread_, nullptr);
    if (thread->isFinished()) {
        // Its worker went as it ended.
        delete thread;
        return;
    }
    if (!thread->isRunning()) {
        // Never started: the worker is still here to delete.
        delete worker_;
        delete thread;
        return;
    }
    // The thread ends when its worker returns from the network and deletes the worker as it ends.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
    if (thread->wait(QDeadlineTimer(wait.count())))
        delete thread;
}

} // namespace quimbel::schoolserver
