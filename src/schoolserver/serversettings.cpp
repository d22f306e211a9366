// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serversettings.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>

namespace quimbel::schoolserver {
namespace {

const QString fileName = QStringLiteral("quimbel/quimbel8.conf");
const QString group = QStringLiteral("Schulserver");
const QString hostKey = QStringLiteral("Rechner");
const QString portKey = QStringLiteral("Port");
const QString databaseKey = QStringLiteral("Datenbank");
const QString sslModeKey = QStringLiteral("SSL-Modus");
const QString caKey = QStringLiteral("CA-Zertifikat");

const QStringList sslModes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                           QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

SettingsReading unusable(const QString& problem)
{
    return {SettingsStatus::Unusable, {}, QStringLiteral("Schulserver: %1").arg(problem)};
}

} // namespace

// Not QSettings::SystemScope: Qt takes its folder from XDG_CONFIG_DIRS, which anyone who
// starts the trainer can set.
QString serverSettingsPath()
{
    return QLibraryInfo::path(QLibraryInfo::SettingsPath) + QLatin1Char('/') + fileName;
}

SettingsReading readServerSettings()
{
    return readServerSettings(serverSettingsPath());
}

SettingsReading readServerSettings(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    QSettings settings(path, QSettings::NativeFormat);
    if (settings.status() == QSettings::FormatError)
        return unusable(QStringLiteral("Die Datei %1 ist beschädigt.").arg(path));
    if (settings.status() == QSettings::AccessError || !file.isReadable())
        return unusable(QStringLiteral("Die Datei %1 lässt sich nicht lesen.").arg(path));

    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    if (keys.isEmpty())
        return {};
    // A mistyped key would silently fall back to a default, perhaps an unencrypted one.
    for (const QString& key : keys) {
        if (!QStringList{hostKey, portKey, databaseKey, sslModeKey, caKey}.contains(key))
            return unusable(QStringLiteral("Die Einstellung „%1“ in %2 ist unbekannt.").arg(key, path));
    }

    ServerSettings server;
    server.host = settings.value(hostKey).toString().trimmed();
    server.database = settings.value(databaseKey).toString().trimmed();
    server.sslMode = settings.value(sslModeKey, defaultSslMode).toString().trimmed();
    server.caCertificate = settings.value(caKey).toString().trimmed();
    if (server.host.isEmpty())
        return unusable(QStringLiteral("In %1 fehlt der „%2“.").arg(path, hostKey));
    if (server.database.isEmpty())
        return unusable(QStringLiteral("In %1 fehlt die „%2“.").arg(path, databaseKey));
    if (settings.contains(portKey)) {
        bool isNumber = false;
        server.port = settings.value(portKey).toString().trimmed().toInt(&isNumber);
        if (!isNumber || server.port < 1 || server.port > 65535)
            return unusable(QStringLiteral("Der „%1“ in %2 ist keine Zahl von 1 bis 65535.").arg(portKey, path));
    }
    if (!sslModes.contains(server.sslMode))
        return unusable(QStringLiteral("Der „%1“ in %2 muss einer von %3 sein.")
                            .arg(sslModeKey, path, sslModes.join(QStringLiteral(", "))));
    // Any weaker mode lets a machine on the path pose as the server and ask for the password in
    // clear text; a Unix socket never leaves the computer, so there every mode is fine.
    const bool overSocket = server.host.startsWith(QLatin1Char('/'));
    if (!overSocket && server.sslMode != defaultSslMode)
        return unusable(QStringLiteral("„%1=%2“ in %3 prüft nicht, ob „%4“ wirklich der Schulserver ist; ein fremder "
                                       "Rechner könnte so das Passwort erfragen. Über das Netz gilt nur „%1=%5“.")
                            .arg(sslModeKey, server.sslMode, path, server.host, defaultSslMode));
    // Without its own CA file libpq would trust the one in the pupil's home folder.
    const bool verifies = server.sslMode.startsWith(QLatin1String("verify-"));
    if (verifies && !overSocket && server.caCertificate.isEmpty())
        return unusable(QStringLiteral("Zu „%1=%2“ fehlt in %3 das „%4“.").arg(sslModeKey, server.sslMode, path, caKey));
    if (!server.caCertificate.isEmpty()) {
        // The driver turns every semicolon of its options into a space.
        const QFileInfo ca(server.caCertificate);
        if (server.caCertificate.contains(QLatin1Char(';')) || !ca.isAbsolute() || !ca.isFile() || !ca.isReadable())
            return unusable(QStringLiteral("Das „%1“ %2 lässt sich nicht lesen.").arg(caKey, server.caCertificate));
    }
    return {SettingsStatus::Usable, server, {}};
}

} // namespace quimbel::schoolserver
