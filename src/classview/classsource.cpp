// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsource.h"

#include "classquery.h"
#include "lingeringthread.h"

#include <QVariant>

#include <algorithm>

namespace quimbel::classview {
namespace {

using Job = std::function<QVariant(schoolserver::NetworkStop*)>;

} // namespace

class FetchWorker : public QObject {
    Q_OBJECT
public:
    FetchWorker(Job job, std::shared_ptr<schoolserver::NetworkStop> stop)
        : job_(std::move(job)), stop_(std::move(stop))
    {
    }

    void run() { emit done(job_(stop_.get())); }

signals:
    void done(const QVariant& reading);

private:
    Job job_;
    std::shared_ptr<schoolserver::NetworkStop> stop_;
};

// One read in a thread of its own, with its deadline; past it, the read is stopped (its socket
// shut) and `overdue` is told as the reading. Deleting it shuts the read's socket and leaves the
// thread to end on its own when it does not end at once.
class PendingFetch : public QObject {
    Q_OBJECT
public:
    PendingFetch(Job job, std::chrono::milliseconds deadline, const QVariant& overdue)
        : thread_(QStringLiteral("Klassenübersicht")), worker_(new FetchWorker(std::move(job), thread_.networkStop()))
    {
        thread_.adopt(worker_);
        connect(worker_, &FetchWorker::done, this, &PendingFetch::end);
        thread_.start();
        QMetaObject::invokeMethod(worker_, &FetchWorker::run, Qt::QueuedConnection);
        // Told from the stop's watchdog, which never outlives this unheard: deleting this stops
        // the read first, and a call posted before is dropped with this object.
        thread_.networkStop()->stopAfter(deadline, [this, overdue] {
            QMetaObject::invokeMethod(this, [this, overdue] { end(overdue); }, Qt::QueuedConnection);
        });
    }

    ~PendingFetch() override { disconnect(worker_, nullptr, this, nullptr); }

signals:
    void finished(const QVariant& reading);

private:
    // Told once. The read lives on until its owner's deleteLater() comes round: a reading and the
    // deadline met in one turn of the event loop must not end it a second time.
    void end(const QVariant& reading)
    {
        if (ended_)
            return;
        ended_ = true;
        disconnect(worker_, nullptr, this, nullptr);
        emit finished(reading);
    }

    schoolserver::LingeringThread thread_;
    FetchWorker* worker_;
    bool ended_ = false;
};

ClassSource::ClassSource(const schoolserver::SettingsReading& settings, const QString& login, QObject* parent)
    : QObject(parent), settings_(settings), login_(login), clock_([] { return QDateTime::currentDateTime(); })
{
    qRegisterMetaType<ClassReply>();
    qRegisterMetaType<PupilReply>();
}

// Defined here, where ClassRead is complete; the header only declares it, and a unique_ptr cannot
// delete an incomplete type.
ClassSource::~ClassSource() = default;

// Meant for settings that are not usable: every status but NotConfigured comes out as Unusable.
ReadProblem ClassSource::settingsProblem() const
{
    return settings_.status == schoolserver::SettingsStatus::NotConfigured ? ReadProblem::NotConfigured
                                                                           : ReadProblem::Unusable;
}

void ClassSource::requestClass(const QString& className)
{
    if (classFetch_) {
        pending_ = true;
        pendingClass_ = className;
        return;
    }
    start(className);
}

void ClassSource::start(const QString& className)
{
    const QDateTime readAt = clock_();
    // Problems of the settings are told without touching the network.
    if (settings_.status != schoolserver::SettingsStatus::Usable) {
        ClassReply reading;
        reading.problem = settingsProblem();
        reading.detail = settings_.problem;
        reading.readAt = readAt;
        // Queued, so the caller sees the same order as with a read from the server.
        QMetaObject::invokeMethod(this, [this, reading] { emit classArrived(reading); }, Qt::QueuedConnection);
        return;
    }
    ClassReply overdue;
    overdue.problem = ReadProblem::NotReachable;
    overdue.readAt = readAt;
    classFetch_ = std::make_unique<PendingFetch>(
        [settings = settings_.settings, login = login_, password = password_, className,
         readAt](schoolserver::NetworkStop* stop) {
            return QVariant::fromValue(fetchClass(settings, login, password, className, readAt, stop));
        },
        deadline_, QVariant::fromValue(overdue));
    connect(classFetch_.get(), &PendingFetch::finished, this,
            [this](const QVariant& reading) { classFetched(reading.value<ClassReply>()); });
}

void ClassSource::classFetched(ClassReply reading)
{
    // Deleted later: this runs in one of the read's own signals.
    classFetch_.release()->deleteLater();
    emit classArrived(reading);
    if (pending_) {
        pending_ = false;
        start(pendingClass_);
    }
}

void ClassSource::requestPupil(const QString& pupilLogin, const QString& displayName)
{
    if (settings_.status != schoolserver::SettingsStatus::Usable) {
        PupilReply reading;
        reading.problem = settingsProblem();
        reading.detail = settings_.problem;
        reading.pupil = {pupilLogin, displayName, {}};
        QMetaObject::invokeMethod(this, [this, reading] { emit pupilArrived(reading); }, Qt::QueuedConnection);
        return;
    }
    PupilReply overdue;
    overdue.problem = ReadProblem::NotReachable;
    overdue.pupil = {pupilLogin, displayName, {}};
    auto read = std::make_unique<PendingFetch>(
        [settings = settings_.settings, login = login_, password = password_, pupilLogin,
         displayName](schoolserver::NetworkStop* stop) {
            return QVariant::fromValue(fetchPupil(settings, login, password, pupilLogin, displayName, stop));
        },
        deadline_, QVariant::fromValue(overdue));
    PendingFetch* running = read.get();
    connect(running, &PendingFetch::finished, this, [this, running](const QVariant& reading) {
        const auto found = std::find_if(pupilFetches_.begin(), pupilFetches_.end(),
                                        [running](const auto& each) { return each.get() == running; });
        if (found != pupilFetches_.end()) {
            found->release()->deleteLater();
            pupilFetches_.erase(found);
        }
        emit pupilArrived(reading.value<PupilReply>());
    });
    pupilFetches_.push_back(std::move(read));
}

} // namespace quimbel::classview

#include "classsource.moc"
