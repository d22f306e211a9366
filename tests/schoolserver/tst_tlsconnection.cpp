// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connectionoptions.h"
#include "serversettings.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quimbel::schoolserver;

namespace {

// A port nobody listens on at this moment, on the loopback address only.
int freeLoopbackPort()
{
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketHandle);
    return port;
}

bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!done)
        qWarning() << program << arguments << process.readAll();
    return done;
}

// The server runs as postgres when the tests run as root; its key must be its own.
bool handToServerUser(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    const passwd* user = ::getpwnam("postgres");
    return user && ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

} // namespace

// verify-full against a PostgreSQL with TLS on 127.0.0.1, its certificate made by a CA of the test.
class TlsConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void verifiesTheServer_data();
    void verifiesTheServer();

private:
    QTemporaryDir certificates_;
    QString serverFolder_;
    int port_ = 0;
    bool started_ = false;
};

void TlsConnectionTest::initTestCase()
{
    QVERIFY(certificates_.isValid());
    QVERIFY(QFile::setPermissions(certificates_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                            | QFileDevice::ExeOther));
    const auto file = [this](const char* name) { return certificates_.filePath(QLatin1String(name)); };
    const QString openssl = QStringLiteral("openssl");
    QVERIFY(run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-nodes", "-subj", "/CN=Test-Schul-CA",
                          "-keyout", file("ca.key"), "-out", file("ca.crt")}));
    QVERIFY(run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-nodes", "-subj", "/CN=Fremde CA",
                          "-keyout", file("foreign.key"), "-out", file("foreign.crt")}));
    QVERIFY(run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", file("server.key"),
                          "-out", file("server.csr")}));
    QFile extension(file("server.ext"));
    QVERIFY(extension.open(QIODevice::WriteOnly));
    extension.write("subjectAltName=DNS:localhost\n");
    extension.close();
    QVERIFY(run(openssl, {"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.crt"), "-CAkey", file("ca.key"),
                          "-CAcreateserial", "-days", "2", "-extfile", file("server.ext"), "-out", file("server.crt")}));
    QVERIFY(QFile::setPermissions(file("server.key"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(file("server.crt"), QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    QVERIFY(handToServerUser(file("server.key")));
    QVERIFY(handToServerUser(file("server.crt")));

    port_ = freeLoopbackPort();
    QVERIFY(port_ > 0);
    serverFolder_ = QStringLiteral(QUIMBEL_TLS_FOLDER);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"),
                       QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c ssl=on -c ssl_cert_file=%2 "
                                      "-c ssl_key_file=%3")
                           .arg(port_)
                           .arg(file("server.crt"), file("server.key")));
    started_ = true; // stop even a half-started server
    QVERIFY(run(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), QStringLiteral("start"), serverFolder_}, environment));
}

void TlsConnectionTest::cleanupTestCase()
{
    if (started_)
        QVERIFY(run(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), QStringLiteral("stop"), serverFolder_}));
}

void TlsConnectionTest::verifiesTheServer_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<bool>("connects");

    QTest::addRow("the school's CA, the certificate's name") << QStringLiteral("localhost") << QStringLiteral("ca.crt") << true;
    QTest::addRow("a foreign CA") << QStringLiteral("localhost") << QStringLiteral("foreign.crt") << false;
    QTest::addRow("a name the certificate does not have") << QStringLiteral("127.0.0.1") << QStringLiteral("ca.crt") << false;
}

void TlsConnectionTest::verifiesTheServer()
{
    QFETCH(QString, host);
    QFETCH(QString, ca);
    QFETCH(bool, connects);

    ServerSettings settings;
    settings.host = host;
    settings.port = port_;
    settings.database = QStringLiteral("postgres");
    settings.sslMode = QStringLiteral("verify-full");
    settings.caCertificate = certificates_.filePath(ca);
    bool opened = false;
    QString encrypted;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tls"));
        configureConnection(connection, settings, QStringLiteral("postgres"));
        opened = connection.open();
        if (opened) {
            QSqlQuery query(connection);
            if (query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && query.next())
                encrypted = query.value(0).toString();
        } else {
            qInfo() << connection.lastError().text();
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tls"));
    QCOMPARE(opened, connects);
    if (connects)
        QCOMPARE(encrypted, QStringLiteral("true"));
}

QTEST_GUILESS_MAIN(TlsConnectionTest)
#include "tst_tlsconnection.moc"
