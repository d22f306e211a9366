// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsource.h"
#include "classviewschool.h"
#include "classviewwindow.h"
#include "logindialog.h"
#include "mutelistener.h"
#include "programfont.h"
#include "pupilhistorydialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace quimbel::classview;
namespace school = quimbel::classview::test;

namespace {

// A server of this test's own, so stopping it leaves the other tests' server alone.
const QString folder = QStringLiteral(QUIMBEL_CLASSVIEW_PG_FOLDER);
const QString database = QStringLiteral("lost_server");
// The server script asks every role but the superuser for its password in this database.
const QString passwordDatabase = QStringLiteral("password_test");
const QString prefix = QStringLiteral("cvs_");
const QString albers = prefix + QStringLiteral("albers");
const QString albersPassword = QStringLiteral("Kreide-am-Tafelrand-7");

bool serverScript(const QString& action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    // The server speaks German, as a school's may: refusals are told apart whatever its words.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUIMBEL_PG_SERVER_OPTIONS"), QStringLiteral("-c lc_messages=de_DE.UTF-8"));
    // Started from the C locale, as by a build daemon: the refusals the server sends before a
    // database is chosen must still reach the window in UTF-8, with their »«.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), action, folder});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool startAndSeed()
{
    if (!serverScript(QStringLiteral("start")))
        return false;
    school::School withPasswords = school::exampleSchool(prefix);
    if (!school::seedSchool(folder, database, withPasswords))
        return false;
    // The same lists where the server asks for passwords; the entries are not needed there.
    withPasswords.entries.clear();
    withPasswords.extraStatements << QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(albers, albersPassword)
                                  // A teacher who may not log in any more, and a login without a right on
                                  // the school's database.
                                  << QStringLiteral("CREATE ROLE %1gesperrt NOLOGIN PASSWORD 'Gesperrt-1' IN ROLE "
                                                    "quimbel_teacher").arg(prefix)
                                  << QStringLiteral("CREATE ROLE %1fremd LOGIN PASSWORD 'Fremd-1'").arg(prefix);
    return school::seedSchool(folder, passwordDatabase, withPasswords);
}

// The class view's read threads still running in this process, by the name the system knows them by.
int readThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Klassen"))
            ++count;
    }
    return count;
}

bool asSuperuser(const QString& statement)
{
    bool done = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("superuser"));
        admin.setHostName(folder);
        admin.setDatabaseName(database);
        admin.setUserName(QStringLiteral("postgres"));
        done = admin.open() && QSqlQuery(admin).exec(statement);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("superuser"));
    return done;
}

QLabel* label(const ClassViewWindow& window, const QString& name)
{
    return window.findChild<QLabel*>(name);
}

int rows(const ClassViewWindow& window)
{
    return window.findChild<QTableView*>(QStringLiteral("pupilTable"))->model()->rowCount();
}

LoginDialog* loginDialog(const ClassViewWindow& window)
{
    return window.findChild<LoginDialog*>(QStringLiteral("loginDialog"));
}

} // namespace

class ClassViewServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordAskedOnce();
    void refusedAfterAPassword_data();
    void refusedAfterAPassword();
    void aFullLoginKeepsThePassword();
    void aReadEndingAtItsDeadlineIsToldOnce_data();
    void aReadEndingAtItsDeadlineIsToldOnce();
    void aConnectNeverAnsweredEndsAtTheDeadline_data();
    void aConnectNeverAnsweredEndsAtTheDeadline();
    void serverStoppedWhileOpen();
    void silentServerFreezesNothing();
    void stalledPupilHistoryEnds();
    void cleanup();

private:
    std::unique_ptr<ClassViewWindow> window(const QString& databaseName, const QString& login);
    // Holds the class's entries locked while `startRead` starts a read, until the read waits for
    // them; stops the backend serving that read (SIGSTOP), then lets go of the lock: the read has
    // connected and then hears nothing more. cleanup() wakes every backend stopped so.
    bool stallRead(const std::function<void()>& startRead);

    std::vector<qint64> stoppedBackends_;
};

void ClassViewServerTest::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
    quimbel::applyProgramFont();
    QVERIFY(startAndSeed());
}

void ClassViewServerTest::cleanupTestCase()
{
    QVERIFY(serverScript(QStringLiteral("stop")));
}

void ClassViewServerTest::cleanup()
{
    for (const qint64 backend : stoppedBackends_)
        kill(static_cast<pid_t>(backend), SIGCONT);
    stoppedBackends_.clear();
}

bool ClassViewServerTest::stallRead(const std::function<void()>& startRead)
{
    bool stalled = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("stall"));
        admin.setHostName(folder);
        admin.setDatabaseName(database);
        admin.setUserName(QStringLiteral("postgres"));
        QSqlQuery query(admin);
        if (admin.open() && admin.transaction()
            && query.exec(QStringLiteral("LOCK TABLE quimbel.entries IN ACCESS EXCLUSIVE MODE"))) {
            startRead();
            QDeadlineTimer waiting(10000);
            while (!stalled && !waiting.hasExpired()) {
                QCoreApplication::processEvents();
                // Within a transaction the server shows the activity as it first saw it.
                query.exec(QStringLiteral("SELECT pg_catalog.pg_stat_clear_snapshot()"));
                query.exec(QStringLiteral("SELECT pid FROM pg_catalog.pg_stat_activity WHERE usename = '%1' AND "
                                          "datname = '%2' AND wait_event_type = 'Lock'")
                               .arg(albers, database));
                if (query.next()) {
                    const qint64 backend = query.value(0).toLongLong();
                    stalled = kill(static_cast<pid_t>(backend), SIGSTOP) == 0;
                    if (stalled)
                        stoppedBackends_.push_back(backend);
                }
            }
            admin.rollback();
        }
        query.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stall"));
    return stalled;
}

std::unique_ptr<ClassViewWindow> ClassViewServerTest::window(const QString& databaseName, const QString& login)
{
    auto made = std::make_unique<ClassViewWindow>(school::testSettings(folder, databaseName), login);
    made->source().setClock([] { return school::exampleNow(); });
    made->show();
    return made;
}

void ClassViewServerTest::passwordAskedOnce()
{
    const auto view = window(passwordDatabase, albers);
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    // No password first; the server wants one, and the dialog asks for it by itself.
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QCOMPARE(label(*view, QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach."));
    QCOMPARE(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("loginEdit"))->text(), albers);
    // The teacher is asked as a teacher.
    QCOMPARE(loginDialog(*view)->findChild<QLabel*>(QStringLiteral("hintLabel"))->text(),
             QStringLiteral("Der Schulserver möchte Ihr Passwort."));

    // A wrong password is told, and the dialog does not come back by itself.
    QTest::keyClicks(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("falsch"));
    QTest::keyClick(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    QVERIFY(shown.wait(15000));
    QVERIFY2(label(*view, QStringLiteral("messageLabel"))
                 ->text()
                 .startsWith(QStringLiteral("Der Schulserver hat die Anmeldung als „cvs_albers“ abgelehnt. "
                                            "„Aktualisieren“ fragt erneut nach dem Passwort. Der Schulserver meldet: ")),
             qPrintable(label(*view, QStringLiteral("messageLabel"))->text()));
    QTest::qWait(200);
    QTRY_VERIFY(!loginDialog(*view));
    QCOMPARE(rows(*view), 0);

    // "Aktualisieren" asks again, saying the last one was refused; the right password shows the class.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QCOMPARE(loginDialog(*view)->findChild<QLabel*>(QStringLiteral("hintLabel"))->text(),
             QStringLiteral("Der Schulserver hat die Anmeldung mit Ihrem Passwort abgelehnt. Bitte geben Sie es "
                            "noch einmal ein."));
    QTest::keyClicks(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), albersPassword);
    QTest::keyClick(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    QVERIFY(shown.wait(15000));
    QVERIFY(!label(*view, QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(rows(*view), 5);

    // The password stays for this run: reading again asks nothing.
    QTRY_VERIFY(!loginDialog(*view));
    // The desktop gives the window back its keys when the dialog has gone; the offscreen one
    // must be told.
    view->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), view.get());
    QTest::keyClick(view.get(), Qt::Key_F5);
    QVERIFY(shown.wait(15000));
    QVERIFY(!loginDialog(*view));
    QCOMPARE(rows(*view), 5);
}

void ClassViewServerTest::refusedAfterAPassword_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addRow("a wrong password") << albers << QStringLiteral("falsch");
    QTest::addRow("a login that may not log in") << prefix + QStringLiteral("gesperrt") << QStringLiteral("Gesperrt-1");
    QTest::addRow("no right on the database") << prefix + QStringLiteral("fremd") << QStringLiteral("Fremd-1");
    QTest::addRow("no such login") << prefix + QStringLiteral("niemand") << QStringLiteral("Irgendwas-1");
}

void ClassViewServerTest::refusedAfterAPassword()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    const auto view = window(passwordDatabase, login);
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QTest::keyClicks(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), password);
    QTest::keyClick(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    QVERIFY(shown.wait(15000));
    // Told as a refusal with the German server's own first line, never as a server out of reach.
    const QString text = label(*view, QStringLiteral("messageLabel"))->text();
    const QString told = QStringLiteral("Der Schulserver hat die Anmeldung als „%1“ abgelehnt. „Aktualisieren“ fragt erneut "
                                        "nach dem Passwort. Der Schulserver meldet: ")
                             .arg(login);
    QVERIFY2(text.startsWith(told), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("»")), qPrintable(text));
    QCOMPARE(rows(*view), 0);
    QTRY_VERIFY(!loginDialog(*view));

    // "Aktualisieren" asks again instead of sending the same password.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QVERIFY(!view->source().busy());
}

// A teacher's CONNECTION LIMIT, reached by a session elsewhere, is checked after the password: the
// server is told as out of reach for now, and the password stays for the next read.
void ClassViewServerTest::aFullLoginKeepsThePassword()
{
    QVERIFY(asSuperuser(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT 1").arg(albers)));
    const auto unlimited = qScopeGuard([] { asSuperuser(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(albers)); });
    auto held = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("held")));
    const auto removed = qScopeGuard([&held] {
        held.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("held"));
    });
    held->setHostName(folder);
    held->setDatabaseName(database);
    held->setUserName(albers);
    QVERIFY(held->open());

    const auto view = window(passwordDatabase, albers);
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QTest::keyClicks(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), albersPassword);
    QTest::keyClick(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    QVERIFY(shown.wait(15000));
    const QString text = label(*view, QStringLiteral("messageLabel"))->text();
    QVERIFY2(text.startsWith(QStringLiteral("Der Schulserver ist nicht erreichbar.")), qPrintable(text));
    QCOMPARE(rows(*view), 0);
    QTest::qWait(200);
    QTRY_VERIFY(!loginDialog(*view));
    QVERIFY(view->source().hasPassword());

    // The slot free again, the next read goes in with the same password, asking nothing.
    held->close();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    QVERIFY(shown.wait(15000));
    QVERIFY(!loginDialog(*view));
    QVERIFY(!label(*view, QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(rows(*view), 5);
}

void ClassViewServerTest::aReadEndingAtItsDeadlineIsToldOnce_data()
{
    QTest::addColumn<bool>("pupil");
    QTest::addRow("a class") << false;
    QTest::addRow("a pupil's history") << true;
}

// A read whose reading arrives as its deadline passes is told once: the read lives on until its
// deleteLater() comes round, and its deadline must not end it a second time meanwhile.
void ClassViewServerTest::aReadEndingAtItsDeadlineIsToldOnce()
{
    QFETCH(bool, pupil);
    ClassSource source(school::testSettings(folder, database), albers);
    source.setClock([] { return school::exampleNow(); });
    // Due at the first turn of the event loop, which this thread holds back until the read's own
    // thread has sent its reading: both wait in the same turn.
    source.setDeadline(std::chrono::milliseconds(0));
    QSignalSpy classes(&source, &ClassSource::classArrived);
    QSignalSpy pupils(&source, &ClassSource::pupilArrived);
    if (pupil)
        source.requestPupil(prefix + QStringLiteral("anna"), QStringLiteral("Anna"));
    else
        source.requestClass(QStringLiteral("7a"));
    QThread::msleep(2000);
    QTest::qWait(500);
    QCOMPARE(classes.size(), pupil ? 0 : 1);
    QCOMPARE(pupils.size(), pupil ? 1 : 0);
    QVERIFY(!source.busy());
}

void ClassViewServerTest::aConnectNeverAnsweredEndsAtTheDeadline_data()
{
    QTest::addColumn<bool>("pupil");
    QTest::addRow("a class") << false;
    QTest::addRow("a pupil's history") << true;
}

// A server that takes the call and never answers: shutting a socket cannot end a connect, which
// waits for its own timeout (5 s), yet the read is told as not reachable at its deadline.
void ClassViewServerTest::aConnectNeverAnsweredEndsAtTheDeadline()
{
    QFETCH(bool, pupil);
    QTemporaryDir mute(QStringLiteral("/tmp/quimbel8-mute-XXXXXX"));
    QVERIFY(mute.isValid());
    auto listener = std::make_unique<quimbel::schoolserver::test::MuteListener>(mute.path());
    QVERIFY(listener->isListening());
    {
        ClassSource source(school::testSettings(mute.path(), database), albers);
        source.setClock([] { return school::exampleNow(); });
        source.setDeadline(std::chrono::milliseconds(1000));
        QSignalSpy classes(&source, &ClassSource::classArrived);
        QSignalSpy pupils(&source, &ClassSource::pupilArrived);
        QElapsedTimer waited;
        waited.start();
        if (pupil)
            source.requestPupil(prefix + QStringLiteral("anna"), QStringLiteral("Anna"));
        else
            source.requestClass(QStringLiteral("7a"));
        QSignalSpy& told = pupil ? pupils : classes;
        QVERIFY(told.wait(4000));
        QVERIFY2(waited.elapsed() >= 900 && waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(listener->hasCaller());
        const ReadProblem problem = pupil ? told.at(0).at(0).value<PupilReply>().problem
                                          : told.at(0).at(0).value<ClassReply>().problem;
        QCOMPARE(int(problem), int(ReadProblem::NotReachable));
        QTest::qWait(200);
        QCOMPARE(classes.size() + pupils.size(), 1);
    }
    // Hung up on, the connect ends, and its thread with it.
    listener.reset();
    QTRY_COMPARE_WITH_TIMEOUT(readThreads(), 0, 5000);
}

void ClassViewServerTest::serverStoppedWhileOpen()
{
    const auto view = window(database, albers);
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    QCOMPARE(rows(*view), 5);

    QVERIFY(serverScript(QStringLiteral("stop")));
    view->source().setClock([] { return school::exampleNow().addSecs(10 * 60); });
    QTest::keyClick(view.get(), Qt::Key_F5);
    QVERIFY(shown.wait(15000));
    // The last data stays, marked with the time it was read.
    QVERIFY(label(*view, QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(label(*view, QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Der Schulserver ist nicht erreichbar. Versuchen Sie es später noch einmal; bleibt es dabei, "
                            "sagen Sie der Systembetreuung Bescheid. Angezeigt wird weiter der Stand vom 30.03.2026, 10:00\u00A0"
                            "Uhr."));
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(), QStringLiteral("Stand: 30.03.2026 10:00"));
    QCOMPARE(rows(*view), 5);
    QVERIFY(view->findChild<QPushButton*>(QStringLiteral("csvButton"))->isEnabled());
    QVERIFY(view->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());

    // Back again, the next read shows the new state.
    QVERIFY(startAndSeed());
    view->source().setClock([] { return school::exampleNow().addSecs(20 * 60); });
    QTest::keyClick(view.get(), Qt::Key_F5);
    QVERIFY(shown.wait(15000));
    QVERIFY(!label(*view, QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(), QStringLiteral("Stand: 30.03.2026 10:20"));
    QCOMPARE(rows(*view), 5);
}

void ClassViewServerTest::silentServerFreezesNothing()
{
    auto view = window(database, albers);
    view->source().setDeadline(std::chrono::milliseconds(4000));
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    QCOMPARE(rows(*view), 5);

    // A server that took the connection and then stops answering, like one whose machine hangs.
    QVERIFY(stallRead([&view] { QTest::keyClick(view.get(), Qt::Key_F5); }));
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(),
             QStringLiteral("Stand: 30.03.2026 10:00 – wird aktualisiert …"));
    // The window goes on handling events while the read waits.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(50);
    QTest::qWait(1000);
    // Twenty ticks on a quiet machine; a window blocked on the network none.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(shown.count(), 1);

    // The deadline ends the read; what was read before stays on the screen.
    QVERIFY(shown.wait(15000));
    QCOMPARE(label(*view, QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Der Schulserver ist nicht erreichbar. Versuchen Sie es später noch einmal; bleibt es dabei, "
                            "sagen Sie der Systembetreuung Bescheid. Angezeigt wird weiter der Stand vom 30.03.2026, 10:00\u00A0"
                            "Uhr."));
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(), QStringLiteral("Stand: 30.03.2026 10:00"));
    QCOMPARE(rows(*view), 5);
    // Its thread ends too, though the backend still sleeps: its socket was shut.
    QTRY_COMPARE_WITH_TIMEOUT(readThreads(), 0, 5000);

    // The next F5 is not swallowed: a new connection, served by a new backend, reads the class.
    view->source().setClock([] { return school::exampleNow().addSecs(10 * 60); });
    QTest::keyClick(view.get(), Qt::Key_F5);
    QVERIFY(shown.wait(15000));
    QVERIFY(!label(*view, QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(), QStringLiteral("Stand: 30.03.2026 10:10"));

    // Woken up, the backend finds its connection gone and ends: nothing is left on the server.
    const pid_t first = static_cast<pid_t>(stoppedBackends_.front());
    cleanup();
    QTRY_VERIFY_WITH_TIMEOUT(kill(first, 0) != 0, 5000);

    // Closing does not wait for the server either, and shuts the socket of a read still waiting.
    QVERIFY(stallRead([&view] { QTest::keyClick(view.get(), Qt::Key_F5); }));
    QElapsedTimer closing;
    closing.start();
    view.reset();
    QVERIFY2(closing.elapsed() < 3000, qPrintable(QString::number(closing.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(readThreads(), 0, 5000);
}

// A pupil's history read past its deadline ends in the dialog as "not reachable", and the class
// view's other reads go on.
void ClassViewServerTest::stalledPupilHistoryEnds()
{
    auto view = window(database, albers);
    view->source().setDeadline(std::chrono::milliseconds(3000));
    QSignalSpy shown(view.get(), &ClassViewWindow::replyShown);
    view->refresh();
    QVERIFY(shown.wait(15000));

    PupilHistoryDialog* dialog = nullptr;
    QVERIFY(stallRead([&] { dialog = view->openPupil(0); }));
    QVERIFY(dialog && dialog->waitingForEntries());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->waitingForEntries(), 15000);
    const auto* message = dialog->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Der Schulserver ist nicht erreichbar. Versuchen Sie es später noch einmal; "
                                             "bleibt es dabei, sagen Sie der Systembetreuung Bescheid."));
    QTRY_COMPARE_WITH_TIMEOUT(readThreads(), 0, 5000);

    cleanup();
    dialog->close();
    view->refresh();
    QVERIFY(shown.wait(15000));
    QVERIFY(!label(*view, QStringLiteral("messageLabel"))->isVisible());
}

QTEST_MAIN(ClassViewServerTest)
#include "tst_classviewserver.moc"
