#include "trainer.h"
#include "unit1.h"
#include "unit3.h"
#include "unit5.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace quimbel::test;

// Escape closes no exercise window, also not while the pupil types in a field; the close box and
// "&Schließen" still do.
class KeepOpenTest : public QObject {
    Q_OBJECT
private slots:
    void escapeInAFieldKeepsTheWindowAndItsEntries_data();
    void escapeInAFieldKeepsTheWindowAndItsEntries();
    void escapeWhileEditingACellOnlyCancelsTheCell();
    void messageBoxesStillCloseOnEscape();
};

void KeepOpenTest::escapeInAFieldKeepsTheWindowAndItsEntries_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    // Whether the window has "&Schließen"; without, it closes by its close box only.
    QTest::addColumn<bool>("hasCloseButton");
    QTest::addRow("worksheet") << "MenuItem4" << "TForm2" << "Edit5" << false;
    QTest::addRow("substitution table") << "MenuItem5" << "TForm3" << "StringGrid1" << false;
    QTest::addRow("graph, equation") << "MenuItem10" << "TForm4" << "Edit2" << true;
    QTest::addRow("graph, drawing") << "MenuItem11" << "TForm4" << "Button3" << true;
    QTest::addRow("slope") << "MenuItem12" << "TForm5" << "Edit1" << true;
    QTest::addRow("intercept") << "MenuItem8" << "TForm5" << "Edit6" << true;
    QTest::addRow("scoreboard") << "MenuItem16" << "Tergebnis" << "StringGrid1" << true;
    QTest::addRow("systems, equalization") << "MenuItem18" << "TForm6" << "Edit9" << true;
    QTest::addRow("systems, substitution") << "MenuItem20" << "TForm6" << "Edit13" << true;
}

void KeepOpenTest::escapeInAFieldKeepsTheWindowAndItsEntries()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(bool, hasCloseButton);
    Trainer trainer;
    QAction* item = Form1->findChild<QAction*>(menuItem);
    QDialog* expected = windowNamed(window);
    QVERIFY(item && expected);

    bool closedByItsOwnWay = false;
    const bool shown = trainer.choose(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, expected);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* entry = dialog->findChild<QWidget*>(field);
        QVERIFY(entry);
        entry->setFocus();
        auto* edit = qobject_cast<QLineEdit*>(entry);
        if (edit)
            QTest::keyClicks(edit, QStringLiteral("-3x+4"));
        QTest::keyClick(entry, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        if (edit)
            QCOMPARE(edit->text(), QStringLiteral("-3x+4"));

        if (hasCloseButton) {
            // The mnemonic clicks the button as a mouse would, a moment later.
            QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
            closedByItsOwnWay = true;
        } else {
            // The close box: the window has one, and the close that the window system sends
            // when it is clicked (not close() called on the widget) ends the window.
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(dialog->windowHandle());
            dialog->windowHandle()->close();
            QTRY_VERIFY(!dialog->isVisible());
            closedByItsOwnWay = true;
        }
    });
    QVERIFY(shown);
    QVERIFY(closedByItsOwnWay);
    QVERIFY(trainer.errors.texts.isEmpty());
}

void KeepOpenTest::escapeWhileEditingACellOnlyCancelsTheCell()
{
    Trainer trainer;
    TForm3* form = trainer.open(Form1->MenuItem5, Form3);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTableWidget* grid = form->StringGrid1;
    QTableWidgetItem* typed = grid->item(1, 2);
    QTableWidgetItem* cancelled = grid->item(2, 2);

    grid->setCurrentItem(typed);
    grid->editItem(typed);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    grid->setCurrentItem(cancelled);
    grid->editItem(cancelled);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);

    QVERIFY(form->isVisible());
    QCOMPARE(typed->text(), QStringLiteral("12"));
    QCOMPARE(cancelled->text(), QString());
}

void KeepOpenTest::messageBoxesStillCloseOnEscape()
{
    // Only the exercise windows keep open: a message box over one of them still takes Escape.
    Trainer trainer;
    QDialog* form = trainer.open(Form1->MenuItem12, Form5);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quimbel 8"), QStringLiteral("Hinweis"),
                    QMessageBox::Ok | QMessageBox::Cancel, form);
    QTimer::singleShot(0, &box, [&box] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    QCOMPARE(box.exec(), int(QMessageBox::Cancel));
    QVERIFY(form->isVisible());
}

QTEST_MAIN(KeepOpenTest)
#include "tst_keepopen.moc"
