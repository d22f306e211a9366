// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connectionoptions.h"
#include "outbox.h"
#include "retrydelay.h"
#include "serversettings.h"
#include "uploadstatus.h"

#include <QObject>

#include <functional>
#include <memory>

// Sends the outbox to the school server from a thread of its own, so no window ever waits on the
// network. Each entry goes in with INSERT ... ON CONFLICT DO NOTHING and leaves the outbox
// only after the server's commit: a resent entry is kept once, a lost commit is sent again.
namespace quimbel::schoolserver {

class LingeringThread;
class UploadWorker;

class Uploader : public QObject {
    Q_OBJECT
public:
    // Makes the outbox; called in the uploader's thread, which owns and ends the outbox there (an
    // SQLite connection belongs to the thread that opened it).
    using OutboxFactory = std::function<std::unique_ptr<history::Outbox>()>;

    Uploader(const ServerSettings& settings, const QString& login, OutboxFactory makeOutbox,
             const RetryPolicy& policy = {}, const StatementLimits& limits = {}, QObject* parent = nullptr);
    // Returns within a moment, whatever the server does.
    ~Uploader() override;

    void start();

public slots:
    // A new entry waits: try now instead of at the next retry.
    void uploadNow();
    // From the login dialog; kept in memory only.
    void providePassword(const QString& password);

signals:
    void statusChanged(const quimbel::schoolserver::UploadStatus& status);
    // The server asks for a password; emitted once per run.
    void passwordNeeded();

private:
    std::unique_ptr<LingeringThread> thread_;
    // Lives in thread_, which deletes it.
    UploadWorker* worker_;
};

} // namespace quimbel::schoolserver
