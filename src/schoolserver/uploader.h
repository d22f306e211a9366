// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "retrydelay.h"
#include "serversettings.h"
#include "uploadqueue.h"
#include "uploadstatus.h"

#include <QObject>

#include <memory>

class QThread;

// Sends the outbox to the school server from a thread of its own, so no window ever waits on the
// network. Each entry goes in with INSERT ... ON CONFLICT (id) DO NOTHING and leaves the outbox
// only after the server's commit: a resent entry is kept once, a lost commit is sent again.
namespace quimbel::schoolserver {

class UploadWorker;
struct StopSwitch;

class Uploader : public QObject {
    Q_OBJECT
public:
    // `queue` must outlive the uploader; it is used from the uploader's thread only, and never
    // after the uploader has ended.
    Uploader(const ServerSettings& settings, const QString& login, UploadQueue& queue,
             const RetryPolicy& policy = {}, QObject* parent = nullptr);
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
    std::shared_ptr<StopSwitch> stop_;
    // Owned until the end; a thread still connecting then deletes itself.
    QThread* thread_;
    UploadWorker* worker_;
};

} // namespace quimbel::schoolserver
