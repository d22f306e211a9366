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
    // Binding to port 0 lets the kernel pick an unused port, and getsockname then reads the number
    // back. A failed step leaves the port at 0, which initTestCase checks for. The port is only
    // known, not held, once the socket is closed, so a server must be started on it before the
    // next port is asked for.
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

// True only when the program started, ended normally within 120 seconds and returned 0. An empty
// environment means that the program inherits the one of the tests.
bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // Error output is joined with normal output, so the single readAll() in the warning shows
    // both.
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
    // Without root nothing changes hands, and the files stay with the user who runs the tests. As
    // root, a system without a postgres user makes this false, and with it makeCertificate.
    if (::geteuid() != 0)
        return true;
    const passwd* user = ::getpwnam("postgres");
    return user && ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

} // namespace

// verify-full against PostgreSQL servers with TLS on 127.0.0.1, their certificates made by a CA of
// the test as the admin guide makes them: the server's for serverAuth, the pupils' for clientAuth.
class TlsConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void verifiesTheServer_data();
    void verifiesTheServer();

private:
    QString file(const char* name) const { return certificates_.filePath(QLatin1String(name)); }
    bool makeCertificate(const char* name, const char* subject, const QByteArray& extensions);
    bool startServer(const QString& folder, int port, const char* name);

    // Holds each key, request and certificate, and removes them when the test object ends, which
    // is after cleanupTestCase has stopped the servers that use them.
    QTemporaryDir certificates_;
    // Filled by startServer and read by cleanupTestCase.
    QStringList serverFolders_;
    int schoolPort_ = 0;
    int impostorPort_ = 0;
};

// A key and a certificate of the school's CA, with the given X.509 extensions.
bool TlsConnectionTest::makeCertificate(const char* name, const char* subject, const QByteArray& extensions)
{
    const QString key = file(name) + QStringLiteral(".key");
    const QString request = file(name) + QStringLiteral(".csr");
    const QString certificate = file(name) + QStringLiteral(".crt");
    QFile extensionFile(file(name) + QStringLiteral(".ext"));
    if (!extensionFile.open(QIODevice::WriteOnly) || extensionFile.write(extensions) != extensions.size())
        return false;
    // Closing flushes the buffered text to disk; openssl reads the file by name in its own process
    // and could otherwise find it empty.
    extensionFile.close();
    const QString openssl = QStringLiteral("openssl");
    // The first call makes the key and a signing request, the second has the CA sign it, so ca.crt
    // and ca.key must exist already. The extensions are given at signing because they are not part
    // of the request. With -nodes the key has no passphrase that a starting server would have to
    // ask for. PostgreSQL refuses a key that others can read, hence owner-only access for the key,
    // while the certificate may be read by everyone.
    return run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", QLatin1String(subject), "-keyout", key,
                         "-out", request})
        && run(openssl, {"x509", "-req", "-in", request, "-CA", file("ca.crt"), "-CAkey", file("ca.key"),
                         "-CAcreateserial", "-days", "2", "-extfile", extensionFile.fileName(), "-out", certificate})
        && QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && QFile::setPermissions(certificate, QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup)
        && handToServerUser(key) && handToServerUser(certificate);
}

bool TlsConnectionTest::startServer(const QString& folder, int port, const char* name)
{
    // Setting a process environment replaces the inherited one entirely, so the script's variable
    // is added to a copy of the system's; otherwise sh would lose PATH and the rest.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The first arg() fills %1 with the port, the second fills both places of %2. The name
    // "server" thus gives server.crt and server.key in the certificate folder.
    environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"),
                       QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c ssl=on -c ssl_cert_file=%2.crt "
                                      "-c ssl_key_file=%2.key")
                           .arg(port)
                           .arg(file(name)));
    serverFolders_.append(folder); // stop even a half-started server
    return run(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), QStringLiteral("start"), folder}, environment);
}

void TlsConnectionTest::initTestCase()
{
    QVERIFY(certificates_.isValid());
    // Mode 0711: a temporary folder is open to its owner only, but a server running as postgres
    // must pass through it to reach its files. Execute without read lets it open them by name, not
    // list them.
    QVERIFY(QFile::setPermissions(certificates_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                            | QFileDevice::ExeOther));
    const QString openssl = QStringLiteral("openssl");
    // The school's CA comes first, since makeCertificate signs with it. The foreign CA signs
    // nothing here; it only serves as a root that does not match.
    QVERIFY(run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-nodes", "-subj", "/CN=Test-Schul-CA",
                          "-keyout", file("ca.key"), "-out", file("ca.crt")}));
    QVERIFY(run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-nodes", "-subj", "/CN=Fremde CA",
                          "-keyout", file("foreign.key"), "-out", file("foreign.crt")}));
    QVERIFY(makeCertificate("server", "/CN=localhost", "subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n"));
    // A pupil's certificate of the same CA whose name happens to be the server's: it proves who
    // a pupil is, never which server this is.
    QVERIFY(makeCertificate("pupil", "/CN=localhost", "subjectAltName=DNS:localhost\nextendedKeyUsage=clientAuth\n"));

    schoolPort_ = freeLoopbackPort();
    QVERIFY(schoolPort_ > 0);
    QVERIFY(startServer(QStringLiteral(QUIMBEL_TLS_FOLDER), schoolPort_, "server"));
    impostorPort_ = freeLoopbackPort(); // the school's server holds its port by now
    QVERIFY(impostorPort_ > 0);
    QVERIFY(startServer(QStringLiteral(QUIMBEL_TLS_FOLDER "-pupil"), impostorPort_, "pupil"));
}

void TlsConnectionTest::cleanupTestCase()
{
    for (const QString& folder : std::as_const(serverFolders_))
        QVERIFY(run(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), QStringLiteral("stop"), folder}));
}

void TlsConnectionTest::verifiesTheServer_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<bool>("impostor"); // the server that presents a pupil's certificate
    QTest::addColumn<bool>("connects");

    QTest::addRow("the school's CA, the certificate's name")
        << QStringLiteral("localhost") << QStringLiteral("ca.crt") << false << true;
    QTest::addRow("a foreign CA") << QStringLiteral("localhost") << QStringLiteral("foreign.crt") << false << false;
    // The server does listen on this address, so the connection reaches it and fails on the name:
    // the certificate lists only localhost.
    QTest::addRow("a name the certificate does not have")
        << QStringLiteral("127.0.0.1") << QStringLiteral("ca.crt") << false << false;
    QTest::addRow("a pupil's certificate presented as the server's")
        << QStringLiteral("localhost") << QStringLiteral("ca.crt") << true << false;
}

void TlsConnectionTest::verifiesTheServer()
{
    QFETCH(QString, host);
    QFETCH(QString, ca);
    QFETCH(bool, impostor);
    QFETCH(bool, connects);

    ServerSettings settings;
    settings.host = host;
    settings.port = impostor ? impostorPort_ : schoolPort_;
    settings.database = QStringLiteral("postgres");
    settings.sslMode = QStringLiteral("verify-full");
    settings.caCertificate = certificates_.filePath(ca);
    bool opened = false;
    // Stays empty when the query fails, so the last comparison fails too instead of passing
    // unnoticed.
    QString encrypted;
    {
        // The block ends the connection object and its query before removeDatabase, which must not
        // run while either is still in use.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tls"));
        configureConnection(connection, settings, QStringLiteral("postgres"));
        opened = connection.open();
        if (opened) {
            QSqlQuery query(connection);
            // Asks the server about this very session, so a connection that opened without TLS
            // would show up.
            if (query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && query.next())
                encrypted = query.value(0).toString();
        } else {
            qInfo() << connection.lastError().text();
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tls"));
    // Compared only after the connection is removed: a failing QCOMPARE returns at once and would
    // leave "tls" registered for the next row.
    QCOMPARE(opened, connects);
    if (connects)
        QCOMPARE(encrypted, QStringLiteral("true"));
}

QTEST_GUILESS_MAIN(TlsConnectionTest)
#include "tst_tlsconnection.moc"
