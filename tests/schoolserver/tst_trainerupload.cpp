// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The school server as a pupil meets it: the real trainer's windows grade, the history records,
// and the entries reach the fixture's PostgreSQL under the computer's login name.
#include "classimport.h"
#include "classlist.h"
#include "connectionoptions.h"
#include "historyrecorder.h"
#include "historystore.h"
#include "historytestdata.h"
#include "historywindow.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "noticerecorder.h"
#include "schemamigration.h"
#include "scorecells.h"
#include "scoreboardwindow.h"
#include "testserver.h"
#include "trainer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace quimbel::schoolserver;
using namespace quimbel::test;
namespace server = quimbel::schoolserver::test;

namespace {

const QString database = QStringLiteral("trainer_upload");
// On the German login server, which checks the password against the school's LDAP directory.
const QString directoryDatabase = QStringLiteral("trainer_ldap");

SettingsReading usableSettings(const QString& host, const QString& databaseName = database)
{
    SettingsReading reading;
    reading.status = SettingsStatus::Usable;
    reading.settings.host = host;
    reading.settings.database = databaseName;
    return reading;
}

bool setUpDatabase(const QString& databaseName, const QString& pupil, const QString& host = server::socketFolder())
{
    if (!server::recreateDatabase(databaseName, host))
        return false;
    bool done = false;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, databaseName, host);
        const QByteArray csv = "Klasse;Anmeldename;Anzeigename\n8b;" + pupil.toUtf8() + ";Pia Probe\n";
        const ClassList list = readClassList(QStringLiteral("schueler.csv"), csv, {}, {}, {});
        done = list.problems.empty() && migrateSchema(admin).status == MigrationStatus::Done
            && importClassList(admin, list).status != ImportStatus::Failed;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return done;
}

// What the server keeps: each row's pupil, moment and percentage, sorted (two gradings may share
// a millisecond).
QStringList serverRows(const QString& databaseName = database, const QString& host = server::socketFolder())
{
    QStringList rows;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("rows"), server::superuser, databaseName, host);
        QSqlQuery query(connection);
        if (!query.exec(QStringLiteral("SELECT pupil, to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS'), "
                                       "percentage FROM quimbel.entries")))
            rows.append(query.lastError().text());
        while (query.next()) {
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(query.value(0).toString(), query.value(1).toString(),
                                 QString::number(query.value(2).toDouble(), 'g', 17)));
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    rows.sort();
    return rows;
}

// The same rows as the pupil's own history has them, sorted alike.
QStringList historyRows(const QString& pupil)
{
    quimbel::test::historyRecorder()->finish();
    quimbel::history::HistoryStore store(quimbel::history::HistoryStore::defaultFolder());
    const quimbel::history::LoadedHistory loaded = store.load();
    QStringList rows;
    for (const quimbel::history::HistoryEntry& entry : loaded.entries)
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(pupil, entry.savedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                        .arg(QString::number(entry.result.percentage, 'g', 17)));
    rows.sort();
    return rows;
}

void gradeOnce(int rightAnswers)
{
    ScoreboardWindow* board = scoreboardWindow();
    // Right answers in the first kind, one wrong in the second: each grading another percentage.
    for (int answer = 0; answer < rightAnswers; ++answer)
        board->increment(quimbel::scoreboard::rightColumn, 1);
    board->increment(quimbel::scoreboard::wrongColumn, 2);
    QTest::mouseClick(board->findChild<QPushButton*>(QStringLiteral("gradeButton")), Qt::LeftButton);
}

LoginDialog* openLoginDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<LoginDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class TrainerUploadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutAServerNothingIsSent_data();
    void withoutAServerNothingIsSent();
    void gradingsArriveOnceUnderThePupil();
    void nothingIsSentBeforeTheFirstPaint();
    void entriesWaitWhileTheServerIsDown();
    void anInterruptedDeleteSendsNoDuplicate();
    void aWrongPasswordIsToldAndAskedOnce();

private:
    // Starts the trainer as the program does, with these server settings.
    void startTrainer(const SettingsReading& reading);
    // The line the "Verlauf" window shows about the school server, opened through its menu item;
    // empty when it is hidden.
    QString verlaufServerLine();

    QString pupil_;
    std::unique_ptr<QTemporaryDir> dataHome_;
    std::unique_ptr<Trainer> trainer_;
};

void TrainerUploadTest::initTestCase()
{
    pupil_ = systemLoginName();
    QVERIFY(!pupil_.isEmpty());
    if (pupil_ == server::superuser)
        QSKIP("The tests run as the server's superuser, whom no pupil may be.");
    QVERIFY(setUpDatabase(database, pupil_));
    QVERIFY(setUpDatabase(directoryDatabase, pupil_, server::loginServer(QStringLiteral("de"))));
}

void TrainerUploadTest::init()
{
    // Each test's history begins empty, in a folder of its own, never the user's.
    dataHome_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dataHome_->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_->path()));
    QFile::remove(QStringLiteral("Ergebnis.dat"));
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DELETE FROM quimbel.entries")}));
}

void TrainerUploadTest::cleanup()
{
    trainer_.reset();
    dataHome_.reset();
    QFile::remove(QStringLiteral("Ergebnis.dat"));
}

void TrainerUploadTest::startTrainer(const SettingsReading& reading)
{
    trainer_ = std::make_unique<Trainer>();
    trainer_->windows().connectSchoolServer(reading);
    trainer_->windows().showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
}

QString TrainerUploadTest::verlaufServerLine()
{
    QString line;
    const bool opened = trainer_->choose(mainWindow()->findChild<QAction*>(QStringLiteral("historyItem")), [&](QDialog* window) {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("serverLabel"));
        line = label && label->isVisible() ? label->text() : QString();
    });
    return opened ? line : QStringLiteral("(kein Verlauf-Fenster)");
}

void TrainerUploadTest::withoutAServerNothingIsSent_data()
{
    // What the administrator's file holds; what is wrong with it goes to the log, naming the file
    // in place of %1, and the pupil's line only says that nothing is sent.
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("logged");

    QTest::addRow("no file") << QByteArray() << QString() << QString();
    QTest::addRow("no server group") << QByteArrayLiteral("[Anderes]\nRechner=schulserver\n") << QString() << QString();
    QTest::addRow("mistyped key") << QByteArrayLiteral("[Schulserver]\nServer=schulserver\nDatenbank=quimbel\n")
                                  << QStringLiteral("Die Einträge bleiben auf diesem Rechner: Der Schulserver ist hier "
                                                    "nicht richtig eingerichtet. Sag deiner Lehrkraft Bescheid.")
                                  << QStringLiteral("Schulserver: Die Einstellung „Server“ in %1 ist unbekannt.");
}

void TrainerUploadTest::withoutAServerNothingIsSent()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(QString, line);
    QFETCH(QString, logged);
    const QString path = dataHome_->filePath(QStringLiteral("quimbel8.conf"));
    if (!settingsFile.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settingsFile) == settingsFile.size());
    }
    // Fails the case unless the details reach the log.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logged.arg(path)));
    startTrainer(readServerSettings(path));
    gradeOnce(3);
    QTest::qWait(300);

    // Nothing reaches the server, the line is the settings' problem or none, and no exercise
    // window has anything new to say.
    QCOMPARE(serverRows(), QStringList());
    QCOMPARE(verlaufServerLine(), line);
    QVERIFY(!trainer_->windows().schoolServer()->sends());
    QCOMPARE(openLoginDialog(), nullptr);
    QCOMPARE(historyRows(pupil_).size(), 1);
}

void TrainerUploadTest::gradingsArriveOnceUnderThePupil()
{
    NoticeRecorder notices;
    startTrainer(usableSettings(server::socketFolder()));
    for (int grading = 1; grading <= 4; ++grading)
        gradeOnce(grading);
    QTRY_COMPARE_WITH_TIMEOUT(serverRows().size(), 4, 20000);
    QCOMPARE(serverRows(), historyRows(pupil_));
    QTRY_COMPARE(verlaufServerLine(), QStringLiteral("Alle Einträge sind auf dem Schulserver."));
    QVERIFY(notices.texts.isEmpty());
}

void TrainerUploadTest::nothingIsSentBeforeTheFirstPaint()
{
    // The start of the program never waits for the school server: until the main window has been
    // painted, the trainer does not even try.
    trainer_ = std::make_unique<Trainer>();
    trainer_->windows().connectSchoolServer(usableSettings(server::socketFolder()));
    gradeOnce(2);
    QTest::qWait(500);
    QCOMPARE(serverRows(), QStringList());
    QCOMPARE(verlaufServerLine(), QStringLiteral("Die Verbindung zum Schulserver wird geprüft …"));

    trainer_->windows().showMainWindow();
    QTRY_COMPARE_WITH_TIMEOUT(serverRows(), historyRows(pupil_), 20000);
    QCOMPARE(serverRows().size(), 1);
}

void TrainerUploadTest::entriesWaitWhileTheServerIsDown()
{
    // A socket folder with no server in it; the server comes back as a link to the real socket.
    QTemporaryDir away(QStringLiteral("/tmp/quimbel8-away-XXXXXX"));
    QVERIFY(away.isValid());
    startTrainer(usableSettings(away.path()));
    gradeOnce(2);
    gradeOnce(5);
    QTRY_COMPARE_WITH_TIMEOUT(verlaufServerLine(), QStringLiteral("2 Einträge warten auf den Schulserver: nicht erreichbar."),
                              10000);
    // The pupil works on meanwhile.
    gradeOnce(1);
    QCOMPARE(historyRows(pupil_).size(), 3);
    QCOMPARE(serverRows(), QStringList());

    QVERIFY(QFile::link(server::socketFolder() + QStringLiteral("/.s.PGSQL.5432"),
                        away.filePath(QStringLiteral(".s.PGSQL.5432"))));
    // The next retry finds it, without another grading.
    QTRY_COMPARE_WITH_TIMEOUT(serverRows().size(), 3, 30000);
    QCOMPARE(serverRows(), historyRows(pupil_));
    QTRY_COMPARE(verlaufServerLine(), QStringLiteral("Alle Einträge sind auf dem Schulserver."));
}

void TrainerUploadTest::anInterruptedDeleteSendsNoDuplicate()
{
    startTrainer(usableSettings(server::socketFolder()));
    gradeOnce(2);
    gradeOnce(3);
    QTRY_COMPARE_WITH_TIMEOUT(serverRows().size(), 2, 20000);
    trainer_.reset();

    // As the history stands when the trainer is killed after the server's commit and before the
    // outbox's delete: the entries are on the server and still in the outbox.
    const QString history =
        quimbel::history::HistoryStore(quimbel::history::HistoryStore::defaultFolder()).databasePath();
    QCOMPARE(quimbel::history::test::rawRows(history, QStringLiteral("INSERT INTO history_outbox (entry_id) SELECT id FROM history_entry")),
             QStringList());

    startTrainer(usableSettings(server::socketFolder()));
    QTRY_COMPARE_WITH_TIMEOUT(verlaufServerLine(), QStringLiteral("Alle Einträge sind auf dem Schulserver."), 20000);
    gradeOnce(4);
    QTRY_COMPARE_WITH_TIMEOUT(serverRows().size(), 3, 20000);
    QCOMPARE(serverRows(), historyRows(pupil_));
}

void TrainerUploadTest::aWrongPasswordIsToldAndAskedOnce()
{
    const QString host = server::loginServer(QStringLiteral("de"));
    const int binds = server::directoryBinds(pupil_);
    startTrainer(usableSettings(host, directoryDatabase));
    gradeOnce(3);

    QTRY_VERIFY_WITH_TIMEOUT(openLoginDialog(), 10000);
    LoginDialog* dialog = openLoginDialog();
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("loginEdit"))->text(), pupil_);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("falsch"));
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), Qt::Key_Return);
    const QString refused = QStringLiteral(" auf den Schulserver: Er hat die Anmeldung abgelehnt. Dein Passwort kannst du "
                                           "beim nächsten Start von Quimbel 8 noch einmal eingeben; klappt es dann nicht, "
                                           "sag deiner Lehrkraft Bescheid.");
    QTRY_COMPARE_WITH_TIMEOUT(verlaufServerLine(), QStringLiteral("1 Eintrag wartet") + refused, 10000);

    // The pupil is asked once per run: a later grading waits quietly with the others.
    gradeOnce(4);
    QTRY_COMPARE_WITH_TIMEOUT(verlaufServerLine(), QStringLiteral("2 Einträge warten") + refused, 10000);
    QTest::qWait(300);
    QCOMPARE(openLoginDialog(), nullptr);
    QCOMPARE(serverRows(directoryDatabase, host), QStringList());
    QCOMPARE(historyRows(pupil_).size(), 2);
    // The mistyped password reached the directory twice (the second attempt learns why it was
    // refused), the later grading did not send it again.
    QCOMPARE(server::directoryBinds(pupil_) - binds, 2);
}

QTEST_MAIN(TrainerUploadTest)
#include "tst_trainerupload.moc"
