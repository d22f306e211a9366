// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classreply.h"
#include "serversettings.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// Reads from the school server in threads of their own, so the window never waits on the network.
namespace quimbel::classview {

class PendingFetch;

// One class read at a time; a read asked for meanwhile follows when the running one is done. A
// read that has not ended by its deadline is cut off: its socket is shut, it ends as "not
// reachable", and its thread is left to finish on its own.
class ClassSource : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Bounds the connect timeout and the statement timeout with room to spare.
    static constexpr std::chrono::milliseconds defaultDeadline{30000};

    ClassSource(const schoolserver::SettingsReading& settings, const QString& login, QObject* parent = nullptr);
    // Returns within a moment: the sockets of reads still running are shut.
    ~ClassSource() override;

    const QString& login() const { return login_; }
    // The moment a reading is computed against; the tests fix it.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

    void requestClass(const QString& className);
    // One pupil's entries, for their history; told by pupilArrived.
    void requestPupil(const QString& pupilLogin, const QString& displayName);
    // Kept in memory for this run only.
    void setPassword(const QString& password) { password_ = password; }
    bool hasPassword() const { return !password_.isEmpty(); }
    bool busy() const { return classFetch_ != nullptr; }

signals:
    void classArrived(const quimbel::classview::ClassReply& reading);
    void pupilArrived(const quimbel::classview::PupilReply& reading);

private:
    ReadProblem settingsProblem() const;
    void start(const QString& className);
    void classFetched(ClassReply reading);

    schoolserver::SettingsReading settings_;
    QString login_;
    QString password_;
    Clock clock_;
    std::chrono::milliseconds deadline_ = defaultDeadline;
    std::unique_ptr<PendingFetch> classFetch_;
    std::vector<std::unique_ptr<PendingFetch>> pupilFetches_;
    bool pending_ = false;
    QString pendingClass_;
};

} // namespace quimbel::classview
