// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QObject;
class QSqlDatabase;
class QThread;

// A worker thread that talks to the school server and may outlive its owner. The owner never
// waits on the network: to stop, it asks the worker to stop, shuts the socket of the worker's
// connection (which ends any wait on the server at once), waits briefly, and otherwise leaves the
// thread to finish on its own (a connect attempt, bounded by connect_timeout) and delete itself.
namespace quimbel::schoolserver {

// What a worker shares with its owner; it lives as long as the longer-lived of the two. All of it
// may be called from any thread.
class NetworkStop {
public:
    NetworkStop() = default;
    ~NetworkStop();
    NetworkStop(const NetworkStop&) = delete;
    NetworkStop& operator=(const NetworkStop&) = delete;

    // The worker, once its connection is open: keeps a duplicate of the connection's socket, whose
    // number is never reused while it is kept here. False when the owner has stopped meanwhile.
    bool watch(const QSqlDatabase& database);
    // The worker, before it closes the connection.
    void unwatch();

    // The owner: no more work, and any wait on the server ends now.
    void stop();
    bool stopped() const;

    // The worker, around a call to a server that may freeze: unless disarmed within `limit`, the
    // socket is shut, and the call fails as a broken connection.
    void armDeadline(std::chrono::milliseconds limit);
    void disarm();

    // The owner, for the whole of the work: unless stopped before, it stops as stop() does
    // `limit` from now, and `passed` is then called in the watchdog's thread with this stop's lock
    // held, so it may only post to the owner's thread. Stopping first means it is never called.
    void stopAfter(std::chrono::milliseconds limit, std::function<void()> passed);

private:
    using Clock = std::chrono::steady_clock;

    void shutSocket();
    void startWatchdog();
    void watchDeadlines();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    bool ending_ = false;
    int socket_ = -1;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> stopAt_;
    std::function<void()> passed_;
    // Started with the first deadline; sleeps until an armed deadline passes or is disarmed.
    std::thread watchdog_;
};

// The thread itself. A worker adopted by it is moved to it and deleted in it as the thread ends.
class LingeringThread {
public:
    explicit LingeringThread(const QString& name);
    // Stops (see stop()).
    ~LingeringThread();
    LingeringThread(const LingeringThread&) = delete;
    LingeringThread& operator=(const LingeringThread&) = delete;

    // Once, before start(). The worker connects its signals before or after, as it likes.
    void adopt(QObject* worker);
    void start();
    std::shared_ptr<NetworkStop> networkStop() const { return stop_; }

    // Asks the worker to stop and shuts its socket, then waits at most `wait` for the thread to
    // end; a thread still busy after that deletes its worker and itself when it ends.
    void stop(std::chrono::milliseconds wait = std::chrono::milliseconds(250));

private:
    std::shared_ptr<NetworkStop> stop_;
    QThread* thread_;
    QObject* worker_ = nullptr;
};

} // namespace quimbel::schoolserver
