// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"
#include "classlist.h"
#include "desktopidentity.h"
#include "grade.h"
#include "logindialog.h"
#include "memoryoutbox.h"
#include "programfont.h"
#include "schemamigration.h"
#include "testserver.h"
#include "uploader.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;
using quimbel::history::OutboxEntry;
using server::MemoryOutbox;

namespace {

// On the German login server, which checks the password against the school's LDAP directory.
const QString database = QStringLiteral("dialog_ldap");
// The same name stands spelled out in initTestCase, in the DROP ROLE statement and the imported
// class list; change them together.
const QString pupil = QStringLiteral("dialog_clara");
const QString password = QStringLiteral("Kürbis-7");

// Both the uploader's settings and the superuser connections take their host from here, so the
// rows counted are on the server the uploader sends to.
QString loginServer()
{
    return server::loginServer(QStringLiteral("de"));
}

// The German login server, on the database where it asks for the directory's password.
ServerSettings passwordServer()
{
    ServerSettings settings;
    settings.host = loginServer();
    settings.database = database;
    return settings;
}

// Gives an empty string for a widget without an accessibility interface, so a comparison fails
// instead of dereferencing null.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// QTest::keyClicks knows ASCII only; the password has an umlaut, as a pupil's may.
void type(QWidget* widget, const QString& text)
{
    // The line edit inserts the event's text, not its key. The key comes from the upper-case code:
    // "ü" (U+00FC) becomes U+00DC, which is Qt::Key_Udiaeresis. It goes by UTF-16 unit, so a
    // character beyond the first plane would be sent as two halves.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(character.toUpper().unicode()), QString(character), Qt::NoModifier);
}

QLineEdit* passwordEdit(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
}

// The dialog the uploader's request opened, once it is on screen.
LoginDialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The application's top-level widgets include hidden ones, so a dialog already closed but
        // not yet deleted must be passed over.
        if (auto* dialog = qobject_cast<LoginDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The number becomes the minute of the saving time as well as the first count of right answers, so
// it must lie between 0 and 59, and different numbers give entries that can be told apart.
OutboxEntry makeEntry(int number)
{
    OutboxEntry queued;
    queued.id = QUuid::createUuid();
    queued.entry.savedAt = QDateTime(QDate(2026, 3, 9), QTime(9, number, 0), QTimeZone("Europe/Berlin"));
    queued.entry.result.right = {number, 2, 3, 4};
    queued.entry.result.wrong = {1, 0, 2, 0};
    // The sum of the right answers above: for number 1 it is 1 + 2 + 3 + 4 = 10, or 1 + 9.
    // Changing those counts means changing the 9.
    queued.entry.result.total = number + 9;
    // Graded as the scoreboard grades, which the server checks.
    queued.entry.result.percentage = quimbel::scoreboard::scorePercentage(
        queued.entry.result.total, quimbel::scoreboard::answerCount(queued.entry.result.total, queued.entry.result.wrong));
    queued.entry.result.grade = quimbel::scoreboard::gradeText(queued.entry.result.percentage);
    return queued;
}

int serverRowsOf(const QString& role)
{
    // Stays -1 when the connection or the query fails, so a failure can't pass for "no rows".
    int count = -1;
    {
        // The connection and its query live in this inner block because removeDatabase needs every
        // object that uses the connection to be gone first.
        QSqlDatabase connection = server::openConnection(QStringLiteral("rows"), server::superuser, database, loginServer());
        QSqlQuery query(connection);
        if (query.exec(QStringLiteral("SELECT count(*) FROM quimbel.entries WHERE pupil = '%1'").arg(role)) && query.next())
            count = query.value(0).toInt();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return count;
}

} // namespace

// Tests the login dialog first by itself, then as the uploader's way to ask for a password. The
// first two tests build a dialog directly; the last two start an uploader with queued entries,
// wait for the dialog its request opens, answer it by keyboard and compare the reported status,
// the queue and the server's rows. The database and the pupil are set up once, and the entries are
// emptied before each test.
class LoginDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsThePupilAndHidesThePassword();
    void keyboardDecides_data();
    void keyboardDecides();
    void typedPasswordLetsTheUploaderDeliver();
    void cancelKeepsTheEntriesQueued();

private:
    // Shows the dialog, answers it as the pupil would, and waits for the uploader's word.
    void answerLogin(Uploader& uploader, const std::function<void(LoginDialog*)>& answer);
};

void LoginDialogTest::initTestCase()
{
    // The program loads Qt's German texts; the buttons come from them.
    QVERIFY(quimbel::installGermanQtTexts(*QCoreApplication::instance()));
    // The order matters: PostgreSQL refuses to drop a role while a database still holds rights or
    // objects of it, so the database goes first. FORCE ends sessions left over from an earlier
    // run.
    QVERIFY(server::runAsSuperuser(QStringLiteral("postgres"),
                                   {QStringLiteral("DROP DATABASE IF EXISTS dialog_ldap WITH (FORCE)"),
                                    QStringLiteral("DROP ROLE IF EXISTS dialog_clara"), QStringLiteral("CREATE DATABASE dialog_ldap")},
                                   loginServer()));
    // Kept outside the block and checked last, because a failing QVERIFY returns at once and would
    // skip removing the connection.
    bool ready = false;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, database, loginServer());
        const ClassList list = readClassList(QStringLiteral("schueler.csv"),
                                             "Klasse;Anmeldename;Anzeigename\n8b;dialog_clara;Clara\n", {}, {}, {});
        // The import runs only once the schema is in place.
        ready = migrateSchema(admin).status == MigrationStatus::Done && importClassList(admin, list).status != ImportStatus::Failed;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // The password is the directory's, "Kürbis-7" with its umlaut.
    QVERIFY(ready);
}

void LoginDialogTest::init()
{
    // serverRowsOf counts all of the pupil's rows, so what an earlier test delivered must be gone.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("TRUNCATE quimbel.entries")}, loginServer()));
}

void LoginDialogTest::cleanup()
{
    // A failed check can leave the uploader's dialog open, and the next test would take it for its
    // own. Deleting a dialog removes it from the top-level widgets, which ends the loop.
    while (LoginDialog* dialog = shownDialog())
        delete dialog;
}

void LoginDialogTest::showsThePupilAndHidesThePassword()
{
    LoginDialog dialog(LoginAudience::Pupil, pupil);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anmeldung am Schulserver"));
    QCOMPARE(dialog.font(), quimbel::programFont());

    auto* login = dialog.findChild<QLineEdit*>(QStringLiteral("loginEdit"));
    QVERIFY(login);
    QCOMPARE(login->text(), pupil);
    QVERIFY(login->isReadOnly());
    QLineEdit* secret = passwordEdit(&dialog);
    QVERIFY(secret);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    // The pupil types at once.
    QTRY_COMPARE(QApplication::focusWidget(), secret);

    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    // The text may carry an ampersand that marks the Alt letter; it is removed from a copy, so the
    // button keeps its shortcut.
    QCOMPARE(cancel->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    QCOMPARE(ok->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
    QCOMPARE(accessibleName(login), QStringLiteral("Anmeldename"));
    QCOMPARE(accessibleName(secret), QStringLiteral("Passwort"));
    QCOMPARE(accessibleName(ok), QStringLiteral("OK"));
    QCOMPARE(accessibleName(cancel), QStringLiteral("Abbrechen"));
    // Every label says what it labels, for the screen reader and for Alt+letter.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Only a label with a mnemonic needs a buddy, since Alt+letter moves the focus there;
        // plain hints are passed over.
        if (label->text().contains(QLatin1Char('&')))
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }

    // Tab reaches every control, the buttons included.
    QSet<QWidget*> reached;
    for (int step = 0; step < 6; ++step) {
        // Noted before each Tab, so the starting field counts too. Tab wraps around at the end,
        // which also reaches controls placed before the password field. OK is not expected here,
        // as a disabled button takes no focus.
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(reached.contains(login));
    QVERIFY(reached.contains(cancel));
    secret->setFocus();

    // Nothing to send yet: OK waits for a password.
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(secret, QStringLiteral("x"));
    QVERIFY(ok->isEnabled());
    // Either property lets Enter in the password field press OK, which keyboardDecides relies on.
    QVERIFY(ok->isDefault() || ok->autoDefault());
    // What the screen shows is one mask character, never the typed one.
    QCOMPARE(secret->displayText().size(), 1);
    QVERIFY(secret->displayText() != QStringLiteral("x"));
}

void LoginDialogTest::keyboardDecides_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("result");

    QTest::addRow("Enter sends the password") << password << int(Qt::Key_Return) << false << int(QDialog::Accepted);
    QTest::addRow("keypad Enter sends the password") << password << int(Qt::Key_Enter) << false << int(QDialog::Accepted);
    QTest::addRow("Escape cancels") << password << int(Qt::Key_Escape) << false << int(QDialog::Rejected);
    // The -1 is a filler: the result is compared only when the dialog has closed.
    QTest::addRow("Enter without a password does nothing") << QString() << int(Qt::Key_Return) << true << -1;
}

void LoginDialogTest::keyboardDecides()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, stillOpen);
    QFETCH(int, result);

    LoginDialog dialog(LoginAudience::Pupil, pupil);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(QApplication::focusWidget(), passwordEdit(&dialog));
    type(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // No waiting is needed, since keyClick delivers the key before it returns.
    QCOMPARE(dialog.isVisible(), stillOpen);
    if (!stillOpen) {
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toInt(), result);
        // Holds for Escape as well: a cancelled dialog still returns what was typed, so callers
        // must go by the result, not by whether a password is there.
        QCOMPARE(dialog.password(), typed);
    }
}

void LoginDialogTest::answerLogin(Uploader& uploader, const std::function<void(LoginDialog*)>& answer)
{
    // The spy is in place before the start, so no request is missed. Exactly one is expected,
    // though two entries may be waiting.
    QSignalSpy passwordNeeded(&uploader, &Uploader::passwordNeeded);
    uploader.start();
    QTRY_VERIFY(shownDialog());
    QCOMPARE(passwordNeeded.size(), 1);
    answer(shownDialog());
}

void LoginDialogTest::typedPasswordLetsTheUploaderDeliver()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    queue->add(makeEntry(1));
    queue->add(makeEntry(2));
    // The test keeps its own pointer to the queue, to add to it and count what is left while the
    // uploader works.
    Uploader uploader(passwordServer(), pupil, server::sharing(queue));
    askForPasswordWhenNeeded(uploader, pupil);
    QSignalSpy status(&uploader, &Uploader::statusChanged);

    answerLogin(uploader, [](LoginDialog* dialog) {
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("loginEdit"))->text(), pupil);
        // The trainer asks the pupil as a pupil, and says what cancelling keeps.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("hintLabel"))->text(),
                 QStringLiteral("Der Schulserver möchte dein Passwort."));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("cancelHintLabel"))->text(),
                 QStringLiteral("Mit „Abbrechen“ bleiben deine Einträge auf diesem Computer; sie werden später gesendet."));
        type(passwordEdit(dialog), password);
        QTest::keyClick(passwordEdit(dialog), Qt::Key_Return);
    });
    // Several statuses may arrive on the way, so the last one decides; the emptiness check must
    // come first, as last() needs an element.
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(0).value<UploadStatus>().waiting == 0, 20000);
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{0, 0, UploadProblem::None}));
    // Counted on the server itself, so an emptied queue alone does not pass as delivery.
    QCOMPARE(serverRowsOf(pupil), 2);
    QCOMPARE(queue->counts().waiting, 0);
    // The dialog is gone, and with it the only copy the program showed.
    QTRY_VERIFY(!shownDialog());
}

void LoginDialogTest::cancelKeepsTheEntriesQueued()
{
    const auto queue = std::make_shared<MemoryOutbox>();
    queue->add(makeEntry(3));
    Uploader uploader(passwordServer(), pupil, server::sharing(queue));
    askForPasswordWhenNeeded(uploader, pupil);
    QSignalSpy status(&uploader, &Uploader::statusChanged);

    answerLogin(uploader, [](LoginDialog* dialog) {
        // The right password is typed before Escape, so the zero rows at the end show that
        // cancelling, not a wrong password, kept the entries back.
        type(passwordEdit(dialog), password);
        QTest::keyClick(passwordEdit(dialog), Qt::Key_Escape);
    });
    QTRY_VERIFY(!shownDialog());
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{1, 0, UploadProblem::LoginNeeded}));

    // A new entry tries again, but the pupil is not asked a second time in this run.
    queue->add(makeEntry(4));
    // Without this the wait below would be met at once by the status from the cancelled login.
    status.clear();
    uploader.uploadNow();
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().at(0).value<UploadStatus>(), (UploadStatus{2, 0, UploadProblem::LoginNeeded}));
    // A dialog that must not appear can't be waited for, so the event loop runs for 100 ms to give
    // a late one its chance.
    QTest::qWait(100);
    QVERIFY(!shownDialog());
    QCOMPARE(serverRowsOf(pupil), 0);
    // Both entries, the one from before the cancelling and the one added after it, are still
    // queued.
    QCOMPARE(queue->counts().waiting, 2);
}

QTEST_MAIN(LoginDialogTest)
#include "tst_logindialog.moc"
