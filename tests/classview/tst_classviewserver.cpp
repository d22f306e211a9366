// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsource.h"
#include "classviewschool.h"
#include "classviewwindow.h"
#include "logindialog.h"
#include "programfont.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <memory>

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
    script.start(QStringLiteral("sh"), {QStringLiteral(QUIMBEL_PG_SCRIPT), action, folder});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

// The postmaster's process id, the first line of its pid file.
pid_t postmaster()
{
    QFile pidFile(folder + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<pid_t>(pidFile.readLine().trimmed().toInt());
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
    withPasswords.extraStatements << QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(albers, albersPassword);
    return school::seedSchool(folder, passwordDatabase, withPasswords);
}

QLabel* label(const ClassViewWindow& window, const QString& name)
{
    return window.findChild<QLabel*>(name);
}

int rows(const ClassViewWindow& window)
{
    return window.findChild<QTableView*>(QStringLiteral("pupilTable"))->model()->rowCount();
}

quimbel::schoolserver::LoginDialog* loginDialog(const ClassViewWindow& window)
{
    return window.findChild<quimbel::schoolserver::LoginDialog*>(QStringLiteral("loginDialog"));
}

} // namespace

class ClassViewServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordAskedOnce();
    void serverStoppedWhileOpen();
    void silentServerFreezesNothing();

private:
    std::unique_ptr<ClassViewWindow> window(const QString& databaseName, const QString& login);
};

void ClassViewServerTest::initTestCase()
{
    QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
    quimbel::applyProgramFont();
    QVERIFY(startAndSeed());
}

void ClassViewServerTest::cleanupTestCase()
{
    if (const pid_t pid = postmaster())
        kill(pid, SIGCONT);
    QVERIFY(serverScript(QStringLiteral("stop")));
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
    QSignalSpy shown(view.get(), &ClassViewWindow::readingShown);
    view->refresh();
    QVERIFY(shown.wait(15000));
    // No password first; the server wants one, and the dialog asks for it by itself.
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
    QCOMPARE(label(*view, QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut danach."));
    QCOMPARE(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("loginEdit"))->text(), albers);

    // A wrong password is told, and the dialog does not come back by itself.
    QTest::keyClicks(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("falsch"));
    QTest::keyClick(loginDialog(*view)->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    QVERIFY(shown.wait(15000));
    QCOMPARE(label(*view, QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Der Schulserver hat die Anmeldung „cvs_albers“ abgelehnt: Das Passwort stimmt nicht. "
                            "„Aktualisieren“ fragt erneut danach."));
    QTest::qWait(200);
    QTRY_VERIFY(!loginDialog(*view));
    QCOMPARE(rows(*view), 0);

    // "Aktualisieren" asks again; the right password shows the class.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    QTRY_VERIFY(loginDialog(*view) && loginDialog(*view)->isVisible());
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

void ClassViewServerTest::serverStoppedWhileOpen()
{
    const auto view = window(database, albers);
    QSignalSpy shown(view.get(), &ClassViewWindow::readingShown);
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
             QStringLiteral("Der Schulserver ist nicht erreichbar. Angezeigt wird weiter der Stand vom 30.03.2026 10:00."));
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
    QSignalSpy shown(view.get(), &ClassViewWindow::readingShown);
    view->refresh();
    QVERIFY(shown.wait(15000));

    // A server that takes connections but never answers, like one whose machine hangs.
    const pid_t pid = postmaster();
    QVERIFY(pid > 0);
    QCOMPARE(kill(pid, SIGSTOP), 0);
    QTest::keyClick(view.get(), Qt::Key_F5);
    QCOMPARE(label(*view, QStringLiteral("freshnessLabel"))->text(),
             QStringLiteral("Stand: 30.03.2026 10:00 – wird aktualisiert …"));
    // The window goes on handling events while the read waits.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(50);
    QTest::qWait(1000);
    // Twenty ticks on a quiet machine; a window blocked on the network (connect timeout 5 s) none.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(rows(*view), 5);

    // Closing does not wait for the server either: the read is left to end on its own.
    QElapsedTimer closing;
    closing.start();
    view.reset();
    // Waiting for the read would take the rest of the connect timeout, about four seconds.
    QVERIFY2(closing.elapsed() < 3000, qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(kill(pid, SIGCONT), 0);
    // The read left behind ends once the server answers, and its thread is then deleted here.
    QTest::qWait(1500);
}

QTEST_MAIN(ClassViewServerTest)
#include "tst_classviewserver.moc"
