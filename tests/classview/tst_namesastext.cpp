// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A pupil chooses their own display name and the server words its own messages: whatever markup
// they hold must reach the teacher and the pupil as the characters typed, never as rich text.

#include "classfigures.h"
#include "classreply.h"
#include "classsummary.h"
#include "classtable.h"
#include "classviewwindow.h"
#include "logindialog.h"
#include "notice.h"
#include "numtext.h"
#include "pupilhistorydialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace quimbel::classview;

namespace {

const QString taggedName = QStringLiteral("<b>Max</b>");
const QString imageName = QStringLiteral("<img src=x>");

// A label shows its text as typed, brackets and all.
void verifyShownAsTyped(const QLabel* label, const QString& text)
{
    // findChild returns null when no child has the name asked for, so this check comes before the
    // pointer is used. A failed check returns from this helper only; the calling test carries on
    // with its next line.
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // text() gives back the string as set, whatever the format, so the comparison above would hold
    // even for a label that renders markup. Only the format shows that <b>Max</b> appears with its
    // brackets.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

} // namespace

// Qt Test runs each private slot as a test, except that pupilDialog_data only supplies the rows
// for pupilDialog. Each test builds its own dialog or window, so no state passes between them.
class NamesAsTextTest : public QObject {
    Q_OBJECT
private slots:
    void pupilDialog_data();
    void pupilDialog();
    void classTableAndMessages();
    void loginDialog();
    void notice();
};

void NamesAsTextTest::pupilDialog_data()
{
    // The column name must match the variable in QFETCH, which looks the value up by that name.
    QTest::addColumn<QString>("displayName");
    QTest::addRow("bold") << taggedName;
    QTest::addRow("image") << imageName;
}

void NamesAsTextTest::pupilDialog()
{
    QFETCH(QString, displayName);
    PupilHistoryDialog dialog(QStringLiteral("max"), displayName);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Verlauf von %1").arg(displayName));
    // The empty last member means a pupil without entries, which brings up the sentence in
    // emptyLabel checked below.
    dialog.showEntries(PupilEntries{QStringLiteral("max"), displayName, {}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    verifyShownAsTyped(dialog.findChild<QLabel*>(QStringLiteral("emptyLabel")),
                       QStringLiteral("In Ihren Klassen gibt es von %1 noch keine Einträge.").arg(displayName));

    // The problem text replaces the sentence in the same label, so the plain format has to hold
    // for the second text too.
    dialog.showProblem(QStringLiteral("Der Schulserver meldet: %1").arg(imageName));
    verifyShownAsTyped(dialog.findChild<QLabel*>(QStringLiteral("emptyLabel")),
                       QStringLiteral("Der Schulserver meldet: %1").arg(imageName));
    QCOMPARE(dialog.summaryLabel()->textFormat(), Qt::PlainText);
}

void NamesAsTextTest::classTableAndMessages()
{
    ClassReply reading;
    reading.classes = {QStringLiteral("7a")};
    reading.className = QStringLiteral("7a");
    // This time returns in the last check of the test, written as 30.03.2026, 10:00.
    reading.readAt = QDateTime(QDate(2026, 3, 30), QTime(10, 0));
    reading.pupils.push_back(figuresOf(PupilEntries{QStringLiteral("max"), taggedName, {}}, reading.readAt));
    reading.pupils.push_back(figuresOf(PupilEntries{QStringLiteral("ida"), imageName, {}}, reading.readAt));

    const QString teacher = QStringLiteral("<i>lehrer</i>");
    ClassViewWindow window(quimbel::schoolserver::SettingsReading{}, teacher);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showReply(reading);
    auto* table = window.findChild<QTableView*>(QStringLiteral("pupilTable"));
    QStringList names;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        names << table->model()->index(row, NameColumn).data().toString();
    // Sorting makes the check independent of the table's row order. The expected list is in sorted
    // order: <b comes before <i.
    names.sort();
    QCOMPARE(names, (QStringList{taggedName, imageName}));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("weakestLabel"))->textFormat(), Qt::PlainText);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("freshnessLabel"))->textFormat(), Qt::PlainText);

    // The refusal must follow the good reading, because the expected message ends by naming the
    // reading that stays on display.
    ClassReply refused;
    refused.problem = ReadProblem::LoginRefused;
    refused.detail = imageName;
    window.showReply(refused);
    const QString message = readProblemText(refused, teacher);
    // The expected label text comes from readProblemText as well, so the comparison below could
    // not notice a missing login name; this line does.
    QVERIFY(message.contains(teacher));
    verifyShownAsTyped(window.findChild<QLabel*>(QStringLiteral("messageLabel")),
                       message + QStringLiteral(" Angezeigt wird weiter der Stand vom 30.03.2026, 10:00\u00A0Uhr."));
}

void NamesAsTextTest::loginDialog()
{
    LoginDialog dialog(quimbel::schoolserver::LoginAudience::Teacher, taggedName);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("loginEdit"))->text(), taggedName);
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // The form's own captions carry their mnemonics; every other text is plain.
        if (!label->buddy())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// The message boxes every window shows: a server message with markup stays text.
void NamesAsTextTest::notice()
{
    // Both start values differ from the expected ones, so the comparisons at the end fail if the
    // timer never met a box.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    // The box is modal and holds up the test until it closes, so a timer has to read and close it
    // from within the box's own event loop. Ticks that find no visible message box just wait for
    // the next one.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // Text and format are copied out before accept() closes the box.
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });
    // The timer must run before showNotice is called, since nothing after that call executes while
    // the box is open.
    poll.start();
    quimbel::showNotice(nullptr, quimbel::NoticeKind::Warning, QStringLiteral("Verlauf"),
                        taggedName);
    QCOMPARE(shown, taggedName);
    QCOMPARE(format, Qt::PlainText);
}

// The macro supplies main() with a QApplication, which widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(NamesAsTextTest)
#include "tst_namesastext.moc"
