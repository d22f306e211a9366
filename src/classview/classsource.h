// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"
#include "serversettings.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QSqlDatabase;
class QThread;

// Reads a teacher's classes and one class's entries from the school server. The server's row
// security decides what the teacher sees: the program asks for everything and gets their classes.
namespace quimbel::classview {

enum class ReadProblem {
    None,
    NotConfigured,  // no school server in the system-wide settings
    Unusable,       // the settings are there but wrong
    NoDriver,       // Qt's PostgreSQL driver is missing
    NotReachable,   // the server did not answer, or the connection broke
    LoginNeeded,    // the server wants a password and none was given
    LoginFailed,    // the server refused the password
    UnknownLogin,   // the server has no such login
    NotTeacher,     // the login may not read the class lists
    NoClasses,      // the teacher has no class
};

struct ClassReading {
    ReadProblem problem = ReadProblem::None;
    QString detail;       // the settings' own line for Unusable, the server's words otherwise
    QStringList classes;  // the teacher's classes, by name
    QString className;    // the class read, one of `classes`
    std::vector<PupilEntries> pupils; // every pupil of the class, also those who never practised
    QDateTime readAt;
};

// What the teacher is told, in one or two German sentences; empty without a problem.
QString readProblemText(const ClassReading& reading, const QString& login);

// The statement that reads a class's entries, one bound value: the class's name.
QString classEntriesStatement();

// On an open connection as the teacher: the teacher's classes, and `wantedClass` (or, when the
// teacher has no such class, their first) with its pupils and entries.
ClassReading readClass(const QSqlDatabase& database, const QString& wantedClass);

// Connects as `login` (no password when it is empty), reads as readClass does, and disconnects.
// Every wait is bounded by the connection's options; runs in any thread.
ClassReading connectAndReadClass(const schoolserver::ServerSettings& settings, const QString& login,
                                 const QString& password, const QString& wantedClass);

class ClassReadWorker;

// Reads in a thread of its own, so the window never waits on the network. One read at a time; a
// read asked for meanwhile follows when the running one is done.
class ClassSource : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    ClassSource(const schoolserver::SettingsReading& settings, const QString& login, QObject* parent = nullptr);
    // Returns within a moment; a connect attempt still running ends by itself.
    ~ClassSource() override;

    const QString& login() const { return login_; }
    // The moment a reading is stamped with; the tests fix it.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    void read(const QString& className);
    // Kept in memory for this run only.
    void setPassword(const QString& password) { password_ = password; }
    bool hasPassword() const { return !password_.isEmpty(); }
    bool reading() const { return reading_; }

signals:
    void classRead(const quimbel::classview::ClassReading& reading);

private:
    void start(const QString& className);
    void finished(ClassReading reading);

    schoolserver::SettingsReading settings_;
    QString login_;
    QString password_;
    Clock clock_;
    QThread* thread_;
    ClassReadWorker* worker_;
    bool reading_ = false;
    bool pending_ = false;
    QString pendingClass_;
};

} // namespace quimbel::classview

Q_DECLARE_METATYPE(quimbel::classview::ClassReading)
