// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testserver.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QtDebug>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

namespace quimbel::schoolserver::test {

// Gives tests their way to PostgreSQL servers that ctest has started and announced through
// environment variables. Databases are set up through short-lived superuser connections, where a
// list of statements runs until the first failure. What login servers saw is read back from their
// log files, while ConnectionCounter puts its own socket in front of a server and relays bytes on
// a thread, so that tries are counted before any login. Missing variables or files lead to a
// warning and an empty result, not to an abort.
QString socketFolder()
{
    const QString folder = qEnvironmentVariable("QUIMBEL_TEST_PGHOST");
    if (folder.isEmpty())
        qWarning("QUIMBEL_TEST_PGHOST is not set: run the test through ctest, which starts the server");
    return folder;
}

QSqlDatabase openConnection(const QString& connectionName, const QString& role, const QString& database,
                            const QString& host)
{
    // A known name is reused, not added again, and fetched with false so that it isn't opened
    // before the settings below are in place.
    QSqlDatabase connection = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    connection.setHostName(host);
    connection.setDatabaseName(database);
    connection.setUserName(role);
    if (!connection.open())
        qWarning() << "cannot connect as" << role << "to" << database << ":" << connection.lastError().text();
    return connection;
}

// Statements run one by one with no transaction around them, so those before a failure stay in
// effect unless the list brings its own BEGIN.
bool runAsSuperuser(const QString& database, const QStringList& statements, const QString& host)
{
    bool done = true;
    {
        QSqlDatabase connection = openConnection(QStringLiteral("superuser"), superuser, database, host);
        QSqlQuery query(connection);
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                qWarning() << statement << "failed:" << query.lastError().text();
                done = false;
                break;
            }
        }
        connection.close();
    }
    // Only after the block above: Qt warns about a connection removed while a QSqlDatabase or
    // QSqlQuery still uses it.
    QSqlDatabase::removeDatabase(QStringLiteral("superuser"));
    return done;
}

// Connects to "postgres" because PostgreSQL won't drop the database a session is in. FORCE ends
// sessions left over from an earlier run, and both statements stay outside a transaction, which
// neither allows.
bool recreateDatabase(const QString& database, const QString& host)
{
    return runAsSuperuser(QStringLiteral("postgres"),
                          {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database),
                           QStringLiteral("CREATE DATABASE %1").arg(database)},
                          host);
}

bool migrateToVersion(const QString& database, int version)
{
    // A failing step ends the list before COMMIT, and closing the connection then rolls everything
    // back.
    QStringList statements{QStringLiteral("BEGIN")};
    for (int step = 1; step <= version; ++step) {
        // Padded to three digits: step 7 reads 007.sql. A missing file returns before anything has
        // reached the server.
        QFile file(QStringLiteral(":/schooladmin/schema/%1.sql").arg(step, 3, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "no schema step" << step;
            return false;
        }
        statements << QString::fromUtf8(file.readAll())
                   << QStringLiteral("INSERT INTO quimbel.schema_version (version) VALUES (%1)").arg(step);
    }
    return runAsSuperuser(database, statements << QStringLiteral("COMMIT"));
}

namespace {

QString loginFolder()
{
    const QString folder = qEnvironmentVariable("QUIMBEL_TEST_LOGIN_FOLDER");
    if (folder.isEmpty())
        qWarning("QUIMBEL_TEST_LOGIN_FOLDER is not set: run the test through ctest, which starts the login servers");
    return folder;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qWarning() << "cannot read" << path;
    return file.readAll();
}

sockaddr_un socketAddress(const QString& folder)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432"));
    // Stops one byte short of the array, so the zeroed struct still ends the path with a null.
    std::memcpy(address.sun_path, path.constData(), std::min(std::size_t(path.size()), sizeof(address.sun_path) - 1));
    return address;
}

} // namespace

QString loginServer(const QString& language)
{
    return loginFolder() + QLatin1Char('/') + language;
}

QString directoryPassword(const QString& uid)
{
    if (uid == QLatin1String("upload_anna"))
        return QStringLiteral("Richtig-7");
    if (uid == QLatin1String("dialog_clara"))
        return QStringLiteral("Kürbis-7");
    return QStringLiteral("richtig-geheim");
}

// Counts over the whole log, so a test of one login compares the numbers before and after it.
int directoryBinds(const QString& uid)
{
    // One line per simple bind as it arrives; a successful one adds a second line, without "method".
    const QByteArray bind = "BIND dn=\"uid=" + uid.toUtf8() + ",ou=schueler,dc=quimbel,dc=test\" method=128";
    return int(fileText(loginFolder() + QStringLiteral("/ldap/slapd.log")).count(bind));
}

int refusedLogins(const QString& server, const QString& role, const QString& database)
{
    // The log's prefix: time, [process], role@database, SQLSTATE.
    const QRegularExpression refusal(QStringLiteral("\\[(\\d+)\\] %1@%2 28[0-9A-Z]{3} ")
                                         .arg(QRegularExpression::escape(role), QRegularExpression::escape(database)));
    // Several refusal lines of one process count once: "[4711] anna@login_scram 28P01 " adds 4711
    // however often it appears.
    QSet<QString> processes;
    for (const QByteArray& line : fileText(server + QStringLiteral("/server.log")).split('\n')) {
        const QRegularExpressionMatch match = refusal.match(QString::fromUtf8(line));
        if (match.hasMatch())
            processes.insert(match.captured(1));
    }
    return int(processes.size());
}

ConnectionCounter::ConnectionCounter(const QString& serverFolder)
    : target_(serverFolder), folder_(QStringLiteral("/tmp/quimbel8-count-XXXXXX"))
{
    if (!folder_.isValid() || ::pipe2(wake_, O_CLOEXEC) != 0)
        return;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(folder_.path());
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listener_, 16) != 0) {
        // Back to -1, so isListening() tells of the failure and the destructor doesn't close the
        // descriptor twice.
        if (listener_ >= 0)
            ::close(std::exchange(listener_, -1));
        return;
    }
    // Started last, since relay() reads the listener, the pipe and the target without a lock.
    thread_ = std::thread([this] { relay(); });
}

ConnectionCounter::~ConnectionCounter()
{
    // The byte wakes relay() from a poll that has no timeout. The join must come before the
    // descriptors are closed, as the thread polls them until it ends.
    if (thread_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int descriptor : {listener_, wake_[0], wake_[1]}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

void ConnectionCounter::relay()
{
    // Each client's socket beside the server's, both ways.
    std::map<int, int> peers;
    // Each pair is entered both ways, client 9 to server 10 and 10 to 9, so either end finds the
    // other and both entries go together.
    const auto hangUp = [&peers](int descriptor) {
        const int peer = peers.at(descriptor);
        peers.erase(descriptor);
        peers.erase(peer);
        ::close(descriptor);
        ::close(peer);
    };
    for (;;) {
        // Rebuilt every round because the pairs change; the pipe and the listener keep places 0
        // and 1, so relayed sockets start at 2.
        std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& [descriptor, peer] : peers)
            watched.push_back({descriptor, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // Counted before the server is tried, so a call it doesn't take counts too.
                ++connections_;
                const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_un address = socketAddress(target_);
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                    peers[client] = server;
                    peers[server] = client;
                } else {
                    ::close(client);
                    if (server >= 0)
                        ::close(server);
                }
            }
        }
        for (std::size_t index = 2; index < watched.size(); ++index) {
            // An earlier hang-up in this round may have closed this socket as the other's peer. No
            // socket is opened inside this loop, so its number can't yet belong to a new
            // connection.
            if (!watched[index].revents || !peers.contains(watched[index].fd))
                continue;
            char buffer[8192];
            const ssize_t read = ::recv(watched[index].fd, buffer, sizeof(buffer), 0);
            // End of stream, an error or a short send ends both sides; MSG_NOSIGNAL keeps a
            // vanished receiver from raising SIGPIPE.
            if (read <= 0 || ::send(peers.at(watched[index].fd), buffer, std::size_t(read), MSG_NOSIGNAL) != read)
                hangUp(watched[index].fd);
        }
    }
    // Both ends are keys, so closing the keys closes each socket once.
    for (const auto& [descriptor, peer] : peers)
        ::close(descriptor);
}

QString schoolYearAhead(int later)
{
    // The zone decides near midnight: 31 July 22:30 UTC is already 1 August in Berlin.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin"))).date();
    // July 2026 still belongs to 2025, giving "2025/26"; August 2026 gives "2026/27".
    const int firstYear = (today.month() >= 8 ? today.year() : today.year() - 1) + later;
    return QStringLiteral("%1/%2").arg(firstYear).arg((firstYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace quimbel::schoolserver::test
