// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connectionoptions.h"
#include "pqsocket.h"
#include "serversettings.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

// addColumn and QFETCH carry column values through Qt's meta-type system, so the enum has to be
// known there before it can be a column of the readsSettings table.
Q_DECLARE_METATYPE(quimbel::schoolserver::SettingsStatus)

namespace {

// Truncate matters because tests write the same path again for one row after another; a longer
// earlier text would otherwise leave its tail behind. A short write counts as failure, and so does
// a missing parent folder, so callers create folders first. The file is closed when the function
// returns, before the code under test reads it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a connection made by the real code ended up with: libpq's options as it used them and
// what the server says about the session.
QStringList connectionFacts(const ServerSettings& settings)
{
    QStringList facts;
    {
        // The inner block ends the life of the connection handle and the query before
        // removeDatabase runs; Qt warns about a connection still in use and breaks the queries
        // left on it.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("environment"));
        configureConnection(connection, settings, server::superuser);
        if (!connection.open()) {
            // A refused connection becomes an entry of the list instead of ending the test here.
            // Compared with a list from a working connection it differs, and the failure output
            // then shows libpq's own message.
            facts.append(connection.lastError().text());
        } else {
            PGconn* pg = pgConnection(connection);
            // PQconninfo hands over a freshly allocated array, or null when it has no memory for
            // it, and the array must go back through PQconninfoFree. It holds the values in
            // effect, including those libpq took from its defaults or the environment.
            if (PQconninfoOption* options = pg ? PQconninfo(pg) : nullptr) {
                // The array carries no length; an entry with a null keyword ends it.
                for (const PQconninfoOption* option = options; option->keyword; ++option) {
                    // The password is the caller's; a service name and the old requiressl only
                    // echo their variables, and what they would change is compared here.
                    const QByteArray keyword(option->keyword);
                    // An option without a value is listed like an empty one, for example
                    // "hostaddr=", because val may be null and must not reach fromUtf8's result as
                    // a missing entry.
                    if (keyword != "password" && keyword != "service" && keyword != "requiressl")
                        facts.append(QStringLiteral("%1=%2").arg(QLatin1String(option->keyword),
                                                                  QString::fromUtf8(option->val ? option->val : "")));
                }
                PQconninfoFree(options);
            }
            QSqlQuery query(connection);
            // inet_server_addr() is NULL for a Unix socket, so the first column reads "true" there
            // and "false" over TCP. The later columns show settings that a start-up option or a
            // service file could have changed for the session.
            if (query.exec(QStringLiteral("SELECT inet_server_addr() IS NULL, current_database(), session_user, "
                                          "current_setting('search_path'), current_setting('application_name'), "
                                          "current_setting('statement_timeout'), current_setting('work_mem')"))
                && query.next()) {
                // The bound has to match the number of columns selected above.
                for (int column = 0; column < 7; ++column)
                    facts.append(query.value(column).toString());
            } else {
                facts.append(query.lastError().text());
            }
        }
        connection.close();
    }
    // The name must be free again, since environmentChangesNothing calls this function twice for
    // one row and both calls register the same name.
    QSqlDatabase::removeDatabase(QStringLiteral("environment"));
    return facts;
}

} // namespace

// Qt Test runs initTestCase first and then the other slots, feeding a slot with the rows of its
// "_data" partner. Reading the settings file and building the option string are checked without a
// server; serverTakesTheOptions and environmentChangesNothing open real connections to the test
// server. All files written live in one temporary folder that the tests share.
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
    void environmentChangesNothing_data();
    void environmentChangesNothing();

private:
    // Removed with its contents when the test object goes. Files stay from one row to the next
    // until then, so a test that needs a file to be absent has to delete it itself.
    QTemporaryDir folder_;
    QString caPath_;
};

// A failed check here makes Qt Test skip the remaining test functions, so they may rely on the
// folder and on caPath_.
void ServerSettingsTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    caPath_ = folder_.filePath(QStringLiteral("schul-ca.pem"));
    // The PEM markers enclose no certificate. That is enough where the file has to be readable but
    // no TLS handshake takes place.
    QVERIFY(writeBytes(caPath_, "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"));
}

void ServerSettingsTest::readsSettings_data()
{
    // "%CA%" stands for a readable CA file, "%FILE%" for the settings file's path.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<SettingsStatus>("status");
    QTest::addColumn<QString>("expected"); // "host|port|database|sslmode|ca" or the German line

    QTest::addRow("no file") << QByteArray() << SettingsStatus::NotConfigured << QString();
    // A valid file that lacks the group counts as not configured, not as an error, so the expected
    // problem text is empty, as it is without a file.
    QTest::addRow("no school-server group")
        << QByteArray("[Anderes]\nRechner=x\n") << SettingsStatus::NotConfigured << QString();
    QTest::addRow("everything, TLS verified")
        << QByteArray("[Schulserver]\nRechner=db.schule.example\nPort=5433\nDatenbank=quimbel8\n"
                      "SSL-Modus=verify-full\nCA-Zertifikat=%CA%\n")
        << SettingsStatus::Usable << QStringLiteral("db.schule.example|5433|quimbel8|verify-full|%CA%");
    QTest::addRow("defaults: port 5432 and verify-full")
        << QByteArray("[Schulserver]\nRechner=db.schule.example\nDatenbank=quimbel8\nCA-Zertifikat=%CA%\n")
        << SettingsStatus::Usable << QStringLiteral("db.schule.example|5432|quimbel8|verify-full|%CA%");
    // A host that starts with a slash is a socket folder. The mode still defaults to verify-full,
    // yet the missing CA is accepted, and the joined text ends in an empty last field.
    QTest::addRow("Unix socket needs no CA")
        << QByteArray("[Schulserver]\nRechner=/var/run/postgresql\nDatenbank=quimbel8\n")
        << SettingsStatus::Usable << QStringLiteral("/var/run/postgresql|5432|quimbel8|verify-full|");
    QTest::addRow("spaces around values")
        << QByteArray("[Schulserver]\nRechner = /run/postgresql \nDatenbank = quimbel8 \nSSL-Modus = require \n")
        << SettingsStatus::Usable << QStringLiteral("/run/postgresql|5432|quimbel8|require|");
    // Over the network only a verified name keeps a machine on the path from posing as the
    // server; a socket never leaves the computer.
    for (const char* mode : {"disable", "allow", "prefer", "require", "verify-ca"}) {
        QTest::addRow("%s over a socket", mode)
            << QByteArray("[Schulserver]\nRechner=/var/run/postgresql\nDatenbank=q\nSSL-Modus=") + mode + "\n"
            << SettingsStatus::Usable << QStringLiteral("/var/run/postgresql|5432|q|%1|").arg(QLatin1String(mode));
        // "localhost" is refused like the other two: it is a TCP host name, not a socket path.
        for (const char* host : {"db.schule.example", "10.0.0.5", "localhost"}) {
            // These rows name a readable CA, so the refusal can come from the mode alone. The
            // two-argument arg() fills %1 and %2 in one pass and leaves %FILE% untouched for
            // readsSettings to replace.
            QTest::addRow("%s to %s", mode, host)
                << QByteArray("[Schulserver]\nRechner=") + host + "\nDatenbank=q\nSSL-Modus=" + mode
                       + "\nCA-Zertifikat=%CA%\n"
                << SettingsStatus::Unusable
                << QStringLiteral("Schulserver: „SSL-Modus=%1“ in %FILE% prüft nicht, ob „%2“ wirklich der Schulserver "
                                  "ist; ein fremder Rechner könnte so das Passwort erfragen. Über das Netz gilt nur "
                                  "„SSL-Modus=verify-full“.")
                       .arg(QLatin1String(mode), QLatin1String(host));
        }
    }

    QTest::addRow("damaged file")
        << QByteArray("[Schulserver\nRechner=db\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Die Datei %FILE% ist beschädigt.");
    QTest::addRow("no host")
        << QByteArray("[Schulserver]\nDatenbank=quimbel8\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: In %FILE% fehlt der „Rechner“.");
    // "require" to a network host would be refused too. Expecting the database message pins the
    // order: the missing value is reported before the mode.
    QTest::addRow("empty database")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=\nSSL-Modus=require\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: In %FILE% fehlt die „Datenbank“.");
    // 0 and 65536 lie just outside the permitted range, and "5432x" must not be read as 5432. An
    // empty Port is an error as well; the default 5432 applies when the key is absent.
    for (const char* port : {"fünf", "0", "65536", "5432x", ""}) {
        QTest::addRow("port \"%s\"", port)
            << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=require\nPort=") + port + "\n"
            << SettingsStatus::Unusable << QStringLiteral("Schulserver: Der „Port“ in %FILE% ist keine Zahl von 1 bis 65535.");
    }
    QTest::addRow("misspelt SSL mode")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=verify_full\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Der „SSL-Modus“ in %FILE% muss einer von disable, allow, prefer, require, "
                          "verify-ca, verify-full sein.");
    // Skipping the unknown key would silently put the default mode in place of the one the
    // administrator wrote. The row has no CA either, so it also shows that the unknown key is
    // reported first.
    QTest::addRow("misspelt key")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Mode=disable\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Die Einstellung „SSL-Mode“ in %FILE% ist unbekannt.");
    QTest::addRow("verification without a CA")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nSSL-Modus=verify-full\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Zu „SSL-Modus=verify-full“ fehlt in %FILE% das „CA-Zertifikat“.");
    QTest::addRow("verification by default without a CA")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Zu „SSL-Modus=verify-full“ fehlt in %FILE% das „CA-Zertifikat“.");
    QTest::addRow("CA file missing")
        << QByteArray("[Schulserver]\nRechner=db\nDatenbank=q\nCA-Zertifikat=/nirgends/ca.pem\n") << SettingsStatus::Unusable
        << QStringLiteral("Schulserver: Das „CA-Zertifikat“ /nirgends/ca.pem lässt sich nicht lesen.");
    // A relative path gets the same message as a missing file and is quoted as written, not
    // resolved against some folder.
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
    // The path is the same for all rows; without this a row with no content would read the file of
    // the row before it.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeBytes(path, content.replace("%CA%", caPath_.toUtf8())));
    // The temporary folder's name is known only at run time, so the table cannot contain it and
    // the placeholders are filled in here.
    expected.replace(QLatin1String("%CA%"), caPath_).replace(QLatin1String("%FILE%"), path);

    const SettingsReading reading = readServerSettings(path);
    QCOMPARE(reading.status, status);
    if (status == SettingsStatus::Usable) {
        const ServerSettings& read = reading.settings;
        // Joining the five fields lets one comparison cover them, for instance
        // "db.schule.example|5433|quimbel8|verify-full|" followed by the CA path. The order must
        // match the table's column.
        QCOMPARE(QStringList({read.host, QString::number(read.port), read.database, read.sslMode, read.caCertificate})
                     .join(QLatin1Char('|')),
                 expected);
        QVERIFY(reading.problem.isEmpty());
    } else {
        // Covers both remaining states: Unusable expects its German line, NotConfigured an empty
        // text.
        QCOMPARE(reading.problem, expected);
    }
}

void ServerSettingsTest::pupilsEnvironmentCannotRedirect()
{
    // Qt's own system scope would follow XDG_CONFIG_DIRS; a pupil could point it at their own file.
    const QString pupilsFolder = folder_.filePath(QStringLiteral("eigene"));
    // The subfolder and file name repeat the layout below /etc/xdg, so a lookup that followed the
    // variables would really find this file.
    QVERIFY(QDir().mkpath(pupilsFolder + QStringLiteral("/quimbel")));
    QVERIFY(writeBytes(pupilsFolder + QStringLiteral("/quimbel/quimbel8.conf"),
                       "[Schulserver]\nRechner=boese.example\nDatenbank=q\nSSL-Modus=disable\n"));
    const QByteArray previousDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray previousHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_DIRS", pupilsFolder.toUtf8());
    qputenv("XDG_CONFIG_HOME", pupilsFolder.toUtf8());
    const QString path = serverSettingsPath();
    const SettingsReading reading = readServerSettings();
    // Restored before the checks, because a failing QCOMPARE or QVERIFY leaves the function at
    // once and the changed variables would reach later tests.
    qputenv("XDG_CONFIG_DIRS", previousDirs);
    qputenv("XDG_CONFIG_HOME", previousHome);

    QCOMPARE(path, QStringLiteral("/etc/xdg/quimbel/quimbel8.conf"));
    // The computer running the test may have a real settings file, so the host can be anything or
    // empty; it just must not come from the pupil's file.
    QVERIFY(reading.settings.host != QLatin1String("boese.example"));
}

void ServerSettingsTest::optionsBoundEveryWait_data()
{
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("expected");

    // connect_timeout and the keepalive times are in seconds, tcp_user_timeout in milliseconds.
    // Keepalives alone give up on a silent peer after about 10 + 3 × 5 = 25 seconds. hostaddr and
    // options are written although empty: libpq turns to PGHOSTADDR and PGOPTIONS when an option
    // is not given at all, and an empty value counts as given.
    const QString bounds = QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                          "keepalives_count=3;tcp_user_timeout=20000;application_name=quimbel8;"
                                          "hostaddr='';options='';target_session_attrs=any;channel_binding=prefer;"
                                          "ssl_min_protocol_version=TLSv1.2");
    QTest::addRow("verified TLS") << QStringLiteral("verify-full") << QStringLiteral("/etc/quimbel/ca.pem")
                                  << bounds + QStringLiteral(";sslmode=verify-full;sslrootcert='/etc/quimbel/ca.pem'");
    // Inside a quoted value libpq wants a backslash before a quote or a backslash. Without the C++
    // escapes, /etc/O'Brien\ca.pem becomes '/etc/O\'Brien\\ca.pem'.
    QTest::addRow("CA path with a quote and a backslash")
        << QStringLiteral("verify-ca") << QStringLiteral("/etc/O'Brien\\ca.pem")
        << bounds + QStringLiteral(";sslmode=verify-ca;sslrootcert='/etc/O\\'Brien\\\\ca.pem'");
    QTest::addRow("no CA") << QStringLiteral("require") << QString() << bounds + QStringLiteral(";sslmode=require;sslrootcert=''");
    // An unset mode must not reach libpq as such, since its own default is weaker; settings built
    // in code thus get the same default as a file without SSL-Modus.
    QTest::addRow("no mode: verified") << QString() << QString() << bounds + QStringLiteral(";sslmode=verify-full;sslrootcert=''");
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
    // The whole string is compared, so the order of the options counts too. Host and database do
    // not appear in it.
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
        // Asking the server shows that the options arrived: application_name is set nowhere but in
        // the option string.
        QVERIFY(query.exec(QStringLiteral("SELECT current_setting('application_name'), session_user")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("quimbel8"));
        QCOMPARE(query.value(1).toString(), server::superuser);
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("options"));
}

void ServerSettingsTest::environmentChangesNothing_data()
{
    // "NAME=value" set while connecting; "%DIR%" is a folder with a service file of that name
    // (pg_service.conf) whose service "schule" points elsewhere and changes the session.
    QTest::addColumn<QStringList>("variables");

    // hostaddr takes precedence over host when libpq connects, so a leak would move the session
    // from the socket to TCP and turn the first server fact to "false".
    QTest::addRow("PGHOSTADDR") << QStringList{"PGHOSTADDR=127.0.0.1"};
    QTest::addRow("PGOPTIONS") << QStringList{"PGOPTIONS=-c search_path=pg_temp -c statement_timeout=1"};
    QTest::addRow("PGSERVICE and PGSERVICEFILE")
        << QStringList{"PGSERVICE=schule", "PGSERVICEFILE=%DIR%/pg_service.conf"};
    QTest::addRow("PGSERVICE and PGSYSCONFDIR") << QStringList{"PGSERVICE=schule", "PGSYSCONFDIR=%DIR%"};
    QTest::addRow("PGHOST, PGPORT, PGDATABASE, PGUSER")
        << QStringList{"PGHOST=127.0.0.1", "PGPORT=1", "PGDATABASE=template1", "PGUSER=nobody"};
    QTest::addRow("PGSSLMODE") << QStringList{"PGSSLMODE=disable"};
    QTest::addRow("PGREQUIRESSL") << QStringList{"PGREQUIRESSL=0"};
    // No such file is created; a leak would show as a changed sslrootcert in libpq's option list.
    QTest::addRow("PGSSLROOTCERT") << QStringList{"PGSSLROOTCERT=%DIR%/fremde-ca.pem"};
    QTest::addRow("PGSSLMINPROTOCOLVERSION") << QStringList{"PGSSLMINPROTOCOLVERSION=TLSv1"};
    // A leak here would make libpq reject a server that is not a standby, and the error text would
    // then stand in the list.
    QTest::addRow("PGTARGETSESSIONATTRS") << QStringList{"PGTARGETSESSIONATTRS=standby"};
    QTest::addRow("PGCHANNELBINDING") << QStringList{"PGCHANNELBINDING=require"};
    QTest::addRow("PGAPPNAME and PGCONNECT_TIMEOUT") << QStringList{"PGAPPNAME=boese", "PGCONNECT_TIMEOUT=1000"};
}

void ServerSettingsTest::environmentChangesNothing()
{
    QFETCH(QStringList, variables);

    const QString serviceFolder = folder_.filePath(QStringLiteral("dienst"));
    QVERIFY(QDir().mkpath(serviceFolder));
    // The service sets options for which connectionOptions writes a value of its own, plus
    // work_mem, which shows up among the server's answers if the service's "options" gets through.
    QVERIFY(writeBytes(serviceFolder + QStringLiteral("/pg_service.conf"),
                       "[schule]\nhostaddr=127.0.0.1\noptions=-c search_path=pg_temp -c work_mem=64\n"
                       "sslmode=disable\nsslrootcert=/nirgends/ca.pem\ntarget_session_attrs=standby\n"
                       "channel_binding=require\n"));
    ServerSettings settings;
    settings.host = server::socketFolder();
    settings.database = QStringLiteral("postgres");
    settings.sslMode = QStringLiteral("verify-full");
    settings.caCertificate = caPath_;
    const QStringList unchanged = connectionFacts(settings);
    // Two failed connections could yield equal lists and pass unnoticed. A bare "true" can come
    // from the socket column, so this proves that the baseline connected, and did so over the
    // socket.
    QVERIFY2(unchanged.contains(QStringLiteral("true")), qPrintable(unchanged.join(QLatin1Char('\n'))));

    QStringList names;
    for (QString variable : variables) {
        variable.replace(QLatin1String("%DIR%"), serviceFolder);
        // Only the first equals sign separates name and value. "PGOPTIONS=-c search_path=pg_temp
        // -c statement_timeout=1" gives the name PGOPTIONS and keeps the later signs in the value.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        names.append(variable.left(equals));
        qputenv(variable.left(equals).toUtf8().constData(), variable.mid(equals + 1).toUtf8());
    }
    const QStringList facts = connectionFacts(settings);
    // Cleared before the comparison, which returns on failure; otherwise the variables would
    // colour the baseline of the next row.
    for (const QString& name : names)
        qunsetenv(name.toUtf8().constData());
    QCOMPARE(facts, unchanged);
}

// Sets up a QCoreApplication without a display, enough for Qt to find its SQL driver plugin. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(ServerSettingsTest)
#include "tst_serversettings.moc"
