// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

// The fixture's PostgreSQL, as the school-server tests reach it: a Unix socket in the folder
// QUIMBEL_TEST_PGHOST names, every role admitted without a password.
namespace quimbel::schoolserver::test {

// The superuser that initdb made.
inline const QString superuser = QStringLiteral("postgres");

QString socketFolder();

// A connection of its own name, opened as `role` on `database`; check isOpen().
QSqlDatabase openConnection(const QString& connectionName, const QString& role, const QString& database,
                            const QString& host = socketFolder());

// A new, empty database for one test program; the server goes away with the fixture anyway,
// but a program that runs again starts from nothing.
bool recreateDatabase(const QString& database, const QString& host = socketFolder());

// Runs statements as the superuser on `database`; false with a warning when one fails.
// A login a test makes in quimbel_pupil or quimbel_teacher brings a CONNECTION LIMIT of its own:
// roles are the whole server's, and a first set-up another test program runs meanwhile gives every
// group login without one a limit, which can meet a test's own change of the role ("tuple
// concurrently updated").
bool runAsSuperuser(const QString& database, const QStringList& statements, const QString& host = socketFolder());

// The login servers (see login-servers.sh): the socket folder of the German ("de") or the English
// ("en") PostgreSQL, which check passwords with SCRAM (database login_scram) or against the LDAP
// directory (login_ldap), reject everyone on login_reject and let roles in on any other database.
QString loginServer(const QString& language);
// The password the directory holds for these pupils: upload_anna, dialog_clara, the computer's user.
QString directoryPassword(const QString& uid);
// How often a login as `uid` was tried against the directory: its log's simple binds.
int directoryBinds(const QString& uid);
// How many logins as `role` on `database` a login server refused (SQLSTATE class 28), counted
// by server process in its log, whatever language it speaks.
int refusedLogins(const QString& server, const QString& role, const QString& database);

// A socket folder in front of a server's, counting every connection made to it: what the server
// sees of a client's tries, whether or not the client got as far as a login.
class ConnectionCounter {
public:
    explicit ConnectionCounter(const QString& serverFolder);
    ~ConnectionCounter();
    ConnectionCounter(const ConnectionCounter&) = delete;
    ConnectionCounter& operator=(const ConnectionCounter&) = delete;

    bool isListening() const { return listener_ >= 0; }
    QString folder() const { return folder_.path(); }
    int connections() const { return connections_; }

private:
    void relay();

    QString target_;
    QTemporaryDir folder_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

// Brings `database` to schema `version` as the command of that version did: the built-in steps up
// to it, each noted in the version table, in one transaction. For tests of a later step.
bool migrateToVersion(const QString& database, int version);

// The school year a school's server is in today, by the date in Europe/Berlin (it begins on
// 1 August), `later` years on: "2026/27". Worked out here apart from the server, as its reference.
QString schoolYearAhead(int later = 0);

} // namespace quimbel::schoolserver::test
