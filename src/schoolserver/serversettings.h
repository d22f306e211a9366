// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where the trainer finds the school server. Only the administrator's system-wide file counts
// (/etc/xdg/quimbel/quimbel8.conf): a pupil's own settings could otherwise send the history,
// and the password typed for it, to a server of their choosing.
namespace quimbel::schoolserver {

// Without a mode named, a network server must show the certificate of its name.
inline const QString defaultSslMode = QStringLiteral("verify-full");

struct ServerSettings {
    QString host;           // name, address, or a folder with the server's Unix socket
    int port = 5432;
    QString database;
    QString sslMode;        // as libpq names it: disable ... verify-full
    QString caCertificate;  // the school's CA, for verify-ca and verify-full
};

enum class SettingsStatus {
    NotConfigured, // no school server: the trainer works as on its own
    Usable,
    Unusable,      // configured, but wrong: `problem` says what, in one German line
};

struct SettingsReading {
    SettingsStatus status = SettingsStatus::NotConfigured;
    ServerSettings settings;
    QString problem;
};

// The system-wide file: Qt's settings folder as built in (/etc/xdg), never one from the
// environment.
QString serverSettingsPath();

SettingsReading readServerSettings();
// The same from another file, for tests.
SettingsReading readServerSettings(const QString& path);

} // namespace quimbel::schoolserver
