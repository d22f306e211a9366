// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychartview.h"
#include "scoreboardwindow.h"
#include "historywindow.h"
#include "noticerecorder.h"
#include "screenreader.h"
#include "trainer.h"
#include "mainwindow.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace quimbel::test;

namespace {

// One trainer serves the whole run, so its windows and graded results carry over from one slot to
// the next. It is made in initTestCase once the data folder is redirected, and must be gone before
// main ends, because the application object does not outlive main.
std::unique_ptr<quimbel::test::Trainer> trainer;

// The steps run while the dialog is open. Callers copy what they need into locals and check it
// afterwards, since a failed QVERIFY inside the lambda returns from the lambda only.
bool openHistory(const std::function<void(QDialog*)>& steps)
{
    return trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("historyItem")), steps);
}

// Must not enter a wrong answer: textLabelsSayWhatTheyShow expects a summary without any.
void gradeOnce()
{
    scoreboardWindow()->increment(1, 1);
    QTest::mouseClick(scoreboardWindow()->findChild<QPushButton*>(QStringLiteral("gradeButton")), Qt::LeftButton);
}

} // namespace

// Qt Test runs the slots in the order declared here, and that order matters: the first needs a
// trainer that has not opened its history yet, the second a history without entries.
class HistoryMenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void historyWindowIsMadeAtFirstUse();
    void gradedResultsAppearInTheHistory();
    void everyControlIsNamedAndTheWindowClosesWithAltS();
    void textLabelsSayWhatTheyShow();

private:
    // Removed from disk with the test object, after cleanupTestCase has let go of the trainer.
    QTemporaryDir dataHome_;
};

void HistoryMenuTest::initTestCase()
{
    // The application-data folder lies in a folder of this test, never the user's.
    QVERIFY(dataHome_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
    // Where the platform ignores the variable the run stops here, before a trainer could write to
    // the real folder.
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(dataHome_.path()));
    // The path is relative to the working directory, where an earlier run may have left the file;
    // a missing one is no error.
    QFile::remove(QStringLiteral("Ergebnis.dat"));
    trainer = std::make_unique<quimbel::test::Trainer>();
}

void HistoryMenuTest::cleanupTestCase()
{
    trainer.reset();
    QFile::remove(QStringLiteral("Ergebnis.dat"));
}

void HistoryMenuTest::historyWindowIsMadeAtFirstUse()
{
    QVERIFY(!mainWindow()->findChild<HistoryWindow*>());
    QDialog* first = nullptr;
    bool modal = false;
    QPoint centreOffset;
    QVERIFY(openHistory([&](QDialog* dialog) {
        first = dialog;
        modal = dialog->isModal();
        centreOffset = dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center();
    }));
    QVERIFY(qobject_cast<HistoryWindow*>(first));
    QCOMPARE(first->windowTitle(), QStringLiteral("Verlauf"));
    QVERIFY(modal);
    // The sum of both distances counts: 2 across and 2 down pass, 3 and 2 do not.
    QVERIFY(centreOffset.manhattanLength() <= 4);
    // Closing may hide the window but not delete it, as the pointer is used again below.
    QVERIFY(first->isHidden());
    // Every later opening shows the same window again.
    QDialog* second = nullptr;
    QVERIFY(openHistory([&](QDialog* dialog) { second = dialog; }));
    QCOMPARE(second, first);
}

void HistoryMenuTest::gradedResultsAppearInTheHistory()
{
    quimbel::test::NoticeRecorder notices;
    for (int day = 0; day < 3; ++day)
        gradeOnce();
    QVERIFY(notices.texts.isEmpty());
    // No model has -1 rows, so steps that never ran cannot pass for an empty table.
    int rows = -1;
    std::size_t points = 0;
    QVERIFY(openHistory([&](QDialog* dialog) {
        // A reading that takes longer than a moment (a busy machine, the sanitizers) fills the
        // window after it is shown.
        const auto* model = dialog->findChild<QTableView*>(QStringLiteral("entryTable"))->model();
        // The outcome is dropped because the row comparison below decides: with two rows after ten
        // seconds it reports 2 against 3. Waiting for at least three lets a surplus row show up
        // there at once.
        static_cast<void>(QTest::qWaitFor([model] { return model->rowCount() >= 3; }, 10000));
        rows = model->rowCount();
        points = dialog->findChild<HistoryChartView*>(QStringLiteral("chartView"))->percentages().size();
    }));
    QCOMPARE(rows, 3);
    QCOMPARE(points, 3u);
    QVERIFY(QFile::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath(quimbel::history::HistoryStore::fileName())));
}

void HistoryMenuTest::everyControlIsNamedAndTheWindowClosesWithAltS()
{
    QStringList unnamed;
    QStringList named;
    bool nameFocused = false;
    bool closedByAltS = false;
    QVERIFY(openHistory([&](QDialog* dialog) {
        for (const auto& [objectName, name] : quimbel::test::focusableControls(dialog)) {
            // An ampersand left in the name is a raw mnemonic marker.
            if (name.trimmed().isEmpty() || name.contains(QLatin1Char('&')))
                unnamed << objectName + QStringLiteral(": \"") + name + QLatin1Char('"');
            else
                named << name;
        }
        // The name field is reached by its caption's accelerator, as in every window.
        QTest::keyClick(dialog, Qt::Key_N, Qt::AltModifier);
        nameFocused = dialog->focusWidget() == dialog->findChild<QWidget*>(QStringLiteral("nameEdit"));
        // Sent to the focused widget, so the accelerator has to work from inside the name field.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_S, Qt::AltModifier);
        // A mnemonic presses its button visibly: the click comes a moment later.
        closedByAltS = QTest::qWaitFor([dialog] { return !dialog->isVisible(); });
    }));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // These names also prove that the walk found controls; with none, the check above would pass
    // on an empty list.
    QVERIFY(named.contains(QStringLiteral("Name für das Ergebnisblatt")));
    QVERIFY(named.contains(QStringLiteral("Einträge des Verlaufs")));
    QVERIFY(named.contains(QStringLiteral("Drucken …")));
    QVERIFY(nameFocused);
    QVERIFY(closedByAltS);
}

void HistoryMenuTest::textLabelsSayWhatTheyShow()
{
    // A screen reader reads the label's text as its name and what it is as its description.
    gradeOnce();
    QString summaryText;
    QString summaryName;
    QString summaryDescription;
    QVERIFY(openHistory([&](QDialog* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("summaryLabel"));
        QAccessibleInterface* summary = QAccessible::queryAccessibleInterface(label);
        // On failure all three texts stay empty.
        QVERIFY(summary);
        summaryText = label->text();
        summaryName = summary->text(QAccessible::Name);
        summaryDescription = summary->text(QAccessible::Description);
    }));
    // The graded results hold no wrong answer.
    QCOMPARE(summaryText, QStringLiteral("Bisher gab es keine falschen Antworten."));
    QCOMPARE(summaryName, summaryText);
    QCOMPARE(summaryDescription, QStringLiteral("Übung mit dem größten Anteil falscher Antworten"));
}

QTEST_MAIN(HistoryMenuTest)
#include "tst_historymenu.moc"
