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

class ClassReadWorker : public QObject {
    Q_OBJECT
public:
    ClassReadWorker(Job job, std::shared_ptr<schoolserver::NetworkStop> stop)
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
class ClassRead : public QObject {
    Q_OBJECT
public:
    ClassRead(Job job, std::chrono::milliseconds deadline, const QVariant& overdue)
        : thread_(QStringLiteral("Klassenübersicht")), worker_(new ClassReadWorker(std::move(job), thread_.networkStop()))
    {
        thread_.adopt(worker_);
        connect(worker_, &ClassReadWorker::done, this, &ClassRead::end);
        thread_.start();
        QMetaObject::invokeMethod(worker_, &ClassReadWorker::run, Qt::QueuedConnection);
        // Told from the stop's watchdog, which never outlives this unheard: deleting this stops
        // the read first, and a call posted before is dropped with this object.
        thread_.networkStop()->stopAfter(deadline, [this, overdue] {
            QMetaObject::invokeMethod(this, [this, overdue] { end(overdue); }, Qt::QueuedConnection);
        });
    }

    ~ClassRead() override { disconnect(worker_, nullptr, this, nullptr); }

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
    ClassReadWorker* worker_;
    bool ended_ = false;
};

ClassSource::ClassSource(const schoolserver::SettingsReading& settings, const QString& login, QObject* parent)
    : QObject(parent), settings_(settings), login_(login), clock_([] { return QDateTime::currentDateTime(); })
{
    qRegisterMetaType<ClassReading>();
    qRegisterMetaType<PupilReading>();
}

ClassSource::~ClassSource() = default;

ReadProblem ClassSource::settingsProblem() const
{
    return settings_.status == schoolserver::SettingsStatus::NotConfigured ? ReadProblem::NotConfigured
                                                                           : ReadProblem::Unusable;
}

void ClassSource::read(const QString& className)
{
    if (classRead_) {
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
        ClassReading reading;
        reading.problem = settingsProblem();
        reading.detail = settings_.problem;
        reading.readAt = readAt;
        // Queued, so the caller sees the same order as with a read from the server.
        QMetaObject::invokeMethod(this, [this, reading] { emit classRead(reading); }, Qt::QueuedConnection);
        return;
    }
    ClassReading overdue;
    overdue.problem = ReadProblem::NotReachable;
    overdue.readAt = readAt;
    classRead_ = std::make_unique<ClassRead>(
        [settings = settings_.settings, login = login_, password = password_, className,
         readAt](schoolserver::NetworkStop* stop) {
            return QVariant::fromValue(connectAndReadClass(settings, login, password, className, readAt, stop));
        },
        deadline_, QVariant::fromValue(overdue));
    connect(classRead_.get(), &ClassRead::finished, this,
            [this](const QVariant& reading) { classDone(reading.value<ClassReading>()); });
}

void ClassSource::classDone(ClassReading reading)
{
    // Deleted later: this runs in one of the read's own signals.
    classRead_.release()->deleteLater();
    emit classRead(reading);
    if (pending_) {
        pending_ = false;
        start(pendingClass_);
    }
}

void ClassSource::readPupil(const QString& pupilLogin, const QString& displayName)
{
    if (settings_.status != schoolserver::SettingsStatus::Usable) {
        PupilReading reading;
        reading.problem = settingsProblem();
        reading.detail = settings_.problem;
        reading.pupil = {pupilLogin, displayName, {}};
        QMetaObject::invokeMethod(this, [this, reading] { emit pupilRead(reading); }, Qt::QueuedConnection);
        return;
    }
    PupilReading overdue;
    overdue.problem = ReadProblem::NotReachable;
    overdue.pupil = {pupilLogin, displayName, {}};
    auto read = std::make_unique<ClassRead>(
        [settings = settings_.settings, login = login_, password = password_, pupilLogin,
         displayName](schoolserver::NetworkStop* stop) {
            return QVariant::fromValue(connectAndReadPupil(settings, login, password, pupilLogin, displayName, stop));
        },
        deadline_, QVariant::fromValue(overdue));
    ClassRead* running = read.get();
    connect(running, &ClassRead::finished, this, [this, running](const QVariant& reading) {
        const auto found = std::find_if(pupilReads_.begin(), pupilReads_.end(),
                                        [running](const auto& each) { return each.get() == running; });
        if (found != pupilReads_.end()) {
            found->release()->deleteLater();
            pupilReads_.erase(found);
        }
        emit pupilRead(reading.value<PupilReading>());
    });
    pupilReads_.push_back(std::move(read));
}

} // namespace quimbel::classview

#include "classsource.moc"
