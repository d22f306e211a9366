// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connectionoptions.h"

#include <QSqlDatabase>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace quimbel::schoolserver {
namespace {

// A peer gone silent is noticed after idle + interval * count seconds of keepalive probes.
constexpr int keepaliveIdleSeconds = 10;
constexpr int keepaliveIntervalSeconds = 5;
constexpr int keepaliveCount = 3;
// Unacknowledged data (a pulled cable during an upload) ends the connection after this.
constexpr int tcpUserTimeoutMilliseconds = 20000;

// libpq's quoting: single quotes, with backslash before a quote or a backslash.
QString quotedValue(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

QString connectionOptions(const ServerSettings& settings)
{
    QStringList options{
        QStringLiteral("connect_timeout=%1").arg(connectTimeout.count()),
        QStringLiteral("keepalives=1"),
        QStringLiteral("keepalives_idle=%1").arg(keepaliveIdleSeconds),
        QStringLiteral("keepalives_interval=%1").arg(keepaliveIntervalSeconds),
        QStringLiteral("keepalives_count=%1").arg(keepaliveCount),
        QStringLiteral("tcp_user_timeout=%1").arg(tcpUserTimeoutMilliseconds),
        QStringLiteral("application_name=quimbel8"),
        // libpq fills every option not given here from the pupil's environment (PGHOSTADDR,
        // PGOPTIONS, a service from PGSERVICE, PGSERVICEFILE or PGSYSCONFDIR …): given here, even
        // empty, it is ours. An empty hostaddr connects to the host as named.
        QStringLiteral("hostaddr=''"),
        QStringLiteral("options=''"),
        QStringLiteral("target_session_attrs=any"),
        QStringLiteral("channel_binding=prefer"),
        QStringLiteral("ssl_min_protocol_version=TLSv1.2"),
        QStringLiteral("sslmode=%1").arg(settings.sslMode.isEmpty() ? defaultSslMode : settings.sslMode),
        QStringLiteral("sslrootcert=%1").arg(quotedValue(settings.caCertificate)),
    };
    return options.join(QLatin1Char(';'));
}

void configureConnection(QSqlDatabase& database, const ServerSettings& settings, const QString& login,
                         const QString& password)
{
    database.setHostName(settings.host);
    database.setPort(settings.port);
    database.setDatabaseName(settings.database);
    database.setUserName(login);
    database.setPassword(password);
    database.setConnectOptions(connectionOptions(settings));
}

QByteArray connectionStringWithoutPassword(const QSqlDatabase& database)
{
    QStringList parts;
    if (!database.hostName().isEmpty())
        parts.append(QStringLiteral("host=") + quotedValue(database.hostName()));
    if (!database.databaseName().isEmpty())
        parts.append(QStringLiteral("dbname=") + quotedValue(database.databaseName()));
    if (!database.userName().isEmpty())
        parts.append(QStringLiteral("user=") + quotedValue(database.userName()));
    if (database.port() != -1)
        parts.append(QStringLiteral("port=") + quotedValue(QString::number(database.port())));
    // No password file either (a path that cannot exist): a stored password would be one more try
    // the pupil did not make.
    parts.append(QStringLiteral("passfile=/dev/null/none"));
    if (!database.connectOptions().isEmpty())
        parts.append(QString(database.connectOptions()).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return parts.join(QLatin1Char(' ')).toUtf8();
}

QString systemLoginName()
{
    // Not $USER or $LOGNAME: those are the pupil's to change, the login is not.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace quimbel::schoolserver
