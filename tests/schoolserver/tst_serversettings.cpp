// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connectionoptions.h"
#include "serversettings.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

Q_DECLARE_METATYPE(quimbel::schoolserver::SettingsStatus)

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class ServerSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void readsSettings_data();
    void readsSettings();
    void pupilsEnvironmentCannotRedirect();
    void optionsBoundEveryWait_data();
    void optionsBoundEveryWait();
    void serverTakesTheOptions();

private:
    QTemporaryDir folder_;
    QString caPath_;
};

void ServerSettingsTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    caPath_ = folder_.filePath(QStringLiteral("schul-ca.pem"));
    QVERIFY(writeBytes(caPath_, "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"));
}

void ServerSettingsTest::readsSettings_data()
{
    // "%CA%" stands for a readable CA file, "%FILE%" for the settings file's path.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<SettingsStatus>("status");
    QTest::addColumn<QString>("expected"); // "host|port|database|sslmode|ca" or the German line

    QTest::addRow("no file") << QByteArray() << SettingsStatus::NotConfigured << QString();
    QTest::addRow("no school-server group")
        << QByteArray("[Anderes]\nRechner=x\n") << SettingsStatus::NotConfigured << QString();
    QTest::addRow("everything, TLS verified")
        << QByteArray("[Schulserver]\nRechner=db.schule.example\nPort=5433\nDatenbank=quimbel8\n"
                      "SSL-Modus=verify-full\nCA-Zertifikat=%CA%\n")
        << SettingsStatus::Usable << QStringLiteral("db.schule.example|5433|quimbel8|verify-full|%CA%");
    QTest::addRow("defaults: port 5432 and verify-full")
        << QByteArray("[Schulserver]\nRechner=db.schule.example\nDatenbank=quimbel8\nCA-Zertifikat=%CA%\n")
        << SettingsStatus::Usable << QStringLiteral("db.schule.example|5432|quimbel8|verify-full|%CA%");
    QTest::addRow("Unix socket needs no CA")
        << QByteArray("[Schulserver]\nRechner=/var/run/postgresql\nDatenbank=quimbel8\n")
        << SettingsStatus::Usable << QStringLiteral("/var/run/postgresql|5432|quimbel8|verify-full|");
    QTest::addRow("spaces around values")
        << QByteArray("[Schulserver]\nRechner = db \nDatenbank = quimbel8 \nSSL-Modus = require \n")
        << SettingsStatus::Usable << QStringLiteral("db|5432|quimbel8|require|");

    QTest::addRow("damaged file")
        << QByteArray("[Schulserver\nRechner=db\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Die Datei %FILE% ist beschädigt.");
    QTest::addRow("no host")
        << QByteArray("[Schulserver]\nDatenbank=quimbel8\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: In %FILE% fehlt der „Rechner“.");
    QTest::addRow("empty database")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=\nSSL-Modus=require\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: In %FILE% fehlt die „Datenbank“.");
    for (const char* port : {"fünf", "0", "65536", "5432x", ""}) {
        QTest::addRow("port \"%s\"", port)
            << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=require\nPort=") + port + "\n"
            << SettingsStatus::Unusable << QStringLiteral("Schulserver: Der „Port“ in %FILE% ist keine Zahl von 1 bis 65535.");
    }
    QTest::addRow("misspelt SSL mode")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=verify_full\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Der „SSL-Modus“ in %FILE% muss einer von disable, allow, prefer, require, "
                          "verify-ca, verify-full sein.");
    QTest::addRow("misspelt key")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Mode=disable\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Die Einstellung „SSL-Mode“ in %FILE% ist unbekannt.");
    QTest::addRow("verification without a CA")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=verify-ca\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Zu „SSL-Modus=verify-ca“ fehlt in %FILE% das „CA-Zertifikat“.");
    QTest::addRow("verification by default without a CA")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Zu „SSL-Modus=verify-full“ fehlt in %FILE% das „CA-Zertifikat“.");
    QTest::addRow("CA file missing")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nCA-Zertifikat=/nirgends/ca.pem\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Das „CA-Zertifikat“ /nirgends/ca.pem lässt sich nicht lesen.");
    QTest::addRow("CA path relative")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nCA-Zertifikat=ca.pem\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Das „CA-Zertifikat“ ca.pem lässt sich nicht lesen.");
}

void ServerSettingsTest::readsSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(SettingsStatus, status);
    QFETCH(QString, expected);

    const QString path = folder_.filePath(QStringLiteral("quimbel8.conf"));
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeBytes(path, content.replace("%CA%", caPath_.toUtf8())));
    expected.replace(QLatin1String("%CA%"), caPath_).replace(QLatin1String("%FILE%"), path);

    const SettingsReading reading = readServerSettings(path);
    QCOMPARE(reading.status, status);
    if (status == SettingsStatus::Usable) {
        const ServerSettings& read = reading.settings;
        QCOMPARE(QStringList({read.host, QString::number(read.port), read.database, read.sslMode, read.caCertificate})
                     .join(QLatin1Char('|')),
                 expected);
        QVERIFY(reading.problem.isEmpty());
    } else {
        QCOMPARE(reading.problem, expected);
    }
}

void ServerSettingsTest::pupilsEnvironmentCannotRedirect()
{
    // Qt's own system scope would follow XDG_CONFIG_DIRS; a pupil could point it at their own file.
    const QString pupilsFolder = folder_.filePath(QStringLiteral("eigene"));
    QVERIFY(QDir().mkpath(pupilsFolder + QStringLiteral("/quimbel")));
    QVERIFY(writeBytes(pupilsFolder + QStringLiteral("/quimbel/quimbel8.conf"),
                       "[Schulserver]\nRechner=boese.example\nDatenbank=q\nSSL-Modus=disable\n"));
    const QByteArray previousDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray previousHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", pupilsFolder.toUtf8());
    qputenv("XDG_CONFIG_HOME", pupilsFolder.toUtf8());
    const QString path = serverSettingsPath();
    const SettingsReading reading = readServerSettings();
    qputenv("XDG_CONFIG_DIRS", previousDirs);
    qputenv("XDG_CONFIG_HOME", previousHome);

    QCOMPARE(path, QStringLiteral("/etc/xdg/quimbel/quimbel8.conf"));
    QVERIFY(reading.settings.host != QLatin1String("boese.example"));
}

void ServerSettingsTest::optionsBoundEveryWait_data()
{
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("expected");

    const QString bounds = QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                          "keepalives_count=3;tcp_user_timeout=20000;application_name=quimbel8");
    QTest::addRow("verified TLS") << QStringLiteral("verify-full") << QStringLiteral("/etc/quimbel/ca.pem")
                                  << bounds + QStringLiteral(";sslmode=verify-full;sslrootcert='/etc/quimbel/ca.pem'");
    QTest::addRow("CA path with a quote and a backslash")
        << QStringLiteral("verify-ca") << QStringLiteral("/etc/O'Brien\\ca.pem")
        << bounds + QStringLiteral(";sslmode=verify-ca;sslrootcert='/etc/O\\'Brien\\\\ca.pem'");
    QTest::addRow("no CA") << QStringLiteral("require") << QString() << bounds + QStringLiteral(";sslmode=require");
}

void ServerSettingsTest::optionsBoundEveryWait()
{
    QFETCH(QString, sslMode);
    QFETCH(QString, ca);
    QFETCH(QString, expected);

    ServerSettings settings;
    settings.host = QStringLiteral("db");
    settings.database = QStringLiteral("quimbel8");
    settings.sslMode = sslMode;
    settings.caCertificate = ca;
    QCOMPARE(connectionOptions(settings), expected);
}

void ServerSettingsTest::serverTakesTheOptions()
{
    // libpq refuses the whole connection for one option it cannot parse; the CA path has a
    // space and a quote. Over the socket no TLS is made, so the file's content does not matter.
    const QString oddCa = folder_.filePath(QStringLiteral("O'Brien CA.pem"));
    QVERIFY(writeBytes(oddCa, "-----BEGIN CERTIFICATE-----\n"));
    ServerSettings settings;
    settings.host = server::socketFolder();
    settings.database = QStringLiteral("postgres");
    settings.sslMode = QStringLiteral("verify-full");
    settings.caCertificate = oddCa;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("options"));
        configureConnection(connection, settings, server::superuser);
        QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT current_setting('application_name'), session_user")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("quimbel8"));
        QCOMPARE(query.value(1).toString(), server::superuser);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("options"));
}

QTEST_GUILESS_MAIN(ServerSettingsTest)
#include "tst_serversettings.moc"
