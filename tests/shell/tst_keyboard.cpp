#include "ausw.h"
#include "trainer.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <memory>

using quimbel::test::menuItemNamed;
using quimbel::test::windowNamed;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabFollowsTheDesignedOrder_data();
    void tabFollowsTheDesignedOrder();
    void everyCaptionAcceleratorWorks_data();
    void everyCaptionAcceleratorWorks();
    void closesWithItsCloseKeyOrTheWindowManager_data();
    void closesWithItsCloseKeyOrTheWindowManager();
    void arrowKeysReachEveryPupilCell();

private:
    QDialog* openActive(const QString& item, const QString& window);
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void KeyboardTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

void KeyboardTest::cleanup()
{
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

QDialog* KeyboardTest::openActive(const QString& item, const QString& window)
{
    QAction* action = menuItemNamed(item);
    QDialog* dialog = windowNamed(window);
    if (!action || !dialog)
        return nullptr;
    trainer_->open(action, dialog);
    // Accelerators belong to the active window.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

void KeyboardTest::tabFollowsTheDesignedOrder_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QStringList>("order");
    const auto row = [](const char* name, const char* item, const char* window, const char* newTask, const char* order) {
        QTest::addRow("%s", name) << item << window << newTask << QString::fromLatin1(order).split(QLatin1Char(' '));
    };
    // Hidden controls are skipped; the drawing joins after the designed controls.
    row("graph drawing, before a task", "MenuItem11", "Form4", "", "Button1 Button3 BitBtn1 Zeichenflaeche");
    row("graph drawing", "MenuItem11", "Form4", "Button3", "Button1 Button2 Button3 BitBtn1 Zeichenflaeche");
    row("function equation", "MenuItem10", "Form4", "Button3",
        "Button1 Button2 Button3 Edit1 Edit2 BitBtn1 Zeichenflaeche");
    // The two-point command leaves the answer fields as the design shows them.
    row("two points", "MenuItem13", "Form4", "Button3",
        "Button1 Button2 Button3 Edit1 Edit2 BitBtn1 Zeichenflaeche");
    row("slope", "MenuItem12", "Form5", "Button3", "Button1 Button2 Button3 Edit1 BitBtn1 Button4 Edit2 Edit3");
    row("y-intercept", "MenuItem8", "Form5", "Button3",
        "Button1 Button2 Button3 Edit1 BitBtn1 Button4 Edit4 Edit6 Edit7 Edit8 Edit5");
    row("equalization", "MenuItem18", "Form6", "Button3",
        "Button1 Button2 Button3 BitBtn1 Button4 Edit1 Edit12 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit10 Edit11");
    row("substitution", "MenuItem20", "Form6", "Button3",
        "Button1 Button2 Button3 BitBtn1 Button4 Edit1 Edit12 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Edit10 "
        "Edit11 Edit13 Edit14");
    row("equations", "MenuItem4", "Form2", "", "Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8 Edit9 Button1 Button2");
    row("substitution table", "MenuItem5", "Form3", "", "StringGrid1 Button1 Button2");
    row("scoreboard", "MenuItem16", "ergebnis", "", "StringGrid1 BitBtn1 Button1 Button2");
}

void KeyboardTest::tabFollowsTheDesignedOrder()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QStringList, order);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    if (!newTask.isEmpty())
        QTest::mouseClick(dialog->findChild<QPushButton*>(newTask), Qt::LeftButton);
    // Where the focus starts is each window's own test; the walk starts at the first stop.
    dialog->findChild<QWidget*>(order.first())->setFocus();
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // Twice round, so that the last control leads back to the first.
    for (int step = 1; step <= 2 * order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.at(step % order.size()));
    }
    for (int step = 2 * order.size() - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.at(step % order.size()));
    }
}

void KeyboardTest::everyCaptionAcceleratorWorks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    const auto row = [](const char* item, const char* window, const char* newTask, const char* button, Qt::Key key) {
        QTest::addRow("%s %s %s", item, window, button) << item << window << newTask << button << int(key);
    };
    row("MenuItem11", "Form4", "", "Button3", Qt::Key_F);     // Neue &Funktion
    row("MenuItem11", "Form4", "Button3", "Button2", Qt::Key_P); // &Prüfen
    row("MenuItem11", "Form4", "", "Button1", Qt::Key_L);     // Koordinatensystem &löschen
    row("MenuItem10", "Form4", "", "Button3", Qt::Key_G);     // Neuer &Graph
    row("MenuItem10", "Form4", "Button3", "Button2", Qt::Key_P);
    row("MenuItem13", "Form4", "", "Button3", Qt::Key_N);     // &Neue Punkte
    row("MenuItem12", "Form5", "", "Button3", Qt::Key_N);
    row("MenuItem12", "Form5", "Button3", "Button2", Qt::Key_P);
    row("MenuItem12", "Form5", "", "Button1", Qt::Key_L);     // Alle Eingaben &löschen
    row("MenuItem12", "Form5", "", "Button4", Qt::Key_H);     // &Hilfe
    row("MenuItem8", "Form5", "Button3", "Button2", Qt::Key_P);
    row("MenuItem18", "Form6", "", "Button3", Qt::Key_N);     // &Neue Gleichungen
    row("MenuItem18", "Form6", "Button3", "Button2", Qt::Key_P);
    row("MenuItem18", "Form6", "", "Button1", Qt::Key_L);
    row("MenuItem20", "Form6", "Button3", "Button4", Qt::Key_H);
    row("MenuItem4", "Form2", "", "Button1", Qt::Key_P);
    row("MenuItem4", "Form2", "", "Button2", Qt::Key_N);      // &Neu
    row("MenuItem5", "Form3", "", "Button1", Qt::Key_P);
    row("MenuItem5", "Form3", "", "Button2", Qt::Key_N);
    row("MenuItem16", "ergebnis", "", "Button1", Qt::Key_N);  // &Note berechnen
}

void KeyboardTest::everyCaptionAcceleratorWorks()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QString, button);
    QFETCH(int, key);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    if (!newTask.isEmpty())
        QTest::mouseClick(dialog->findChild<QPushButton*>(newTask), Qt::LeftButton);
    auto* target = dialog->findChild<QPushButton*>(button);
    QVERIFY(target && target->isVisible());
    QSignalSpy clicked(target, &QPushButton::clicked);
    QTest::keyClick(dialog, Qt::Key(key), Qt::AltModifier);
    // An accelerator shows the button pressed for a moment before it clicks.
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(dialog->isVisible());
}

void KeyboardTest::closesWithItsCloseKeyOrTheWindowManager_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closeKey");
    for (const auto& [item, window] : {std::pair{"MenuItem11", "Form4"}, {"MenuItem12", "Form5"}, {"MenuItem18", "Form6"},
                                       {"MenuItem16", "ergebnis"}}) {
        QTest::addRow("%s Alt+S", window) << item << window << true;
        QTest::addRow("%s window manager", window) << item << window << false;
    }
    // The drills have no close button.
    QTest::addRow("Form2 window manager") << "MenuItem4" << "Form2" << false;
    QTest::addRow("Form3 window manager") << "MenuItem5" << "Form3" << false;
}

void KeyboardTest::closesWithItsCloseKeyOrTheWindowManager()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(bool, closeKey);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    if (closeKey)
        QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier); // &Schließen
    else
        dialog->windowHandle()->close();
    QTRY_VERIFY(!dialog->isVisible());
}

void KeyboardTest::arrowKeysReachEveryPupilCell()
{
    QDialog* dialog = openActive(QStringLiteral("MenuItem5"), QStringLiteral("Form3"));
    QVERIFY(dialog);
    auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    grid->setFocus();
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 2);
    // Snake through the pupil's cells, down and up again, and type into each.
    const int frozenHeight = grid->rowHeight(0);
    const int frozenWidth = grid->columnWidth(0) + grid->columnWidth(1);
    for (int column = 2; column <= 4; ++column) {
        const bool down = column % 2 == 0;
        for (int step = 0; step < 4; ++step) {
            const int row = down ? 1 + step : 4 - step;
            QCOMPARE(grid->currentRow(), row);
            QCOMPARE(grid->currentColumn(), column);
            QCOMPARE(QApplication::focusWidget(), grid);
            // Shown in the viewport and not covered by the frozen heading row or value columns.
            const QRect cell = grid->visualRect(grid->currentIndex());
            QVERIFY2(cell.top() >= frozenHeight && cell.left() >= frozenWidth,
                     qPrintable(QStringLiteral("cell %1/%2 at %3/%4").arg(column).arg(row).arg(cell.left()).arg(cell.top())));
            QVERIFY(grid->viewport()->rect().contains(cell.center()));
            // The first key opens the cell's editor, which takes the keys after it.
            for (QChar digit : QString::number(column * 10 + row))
                QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(grid->item(row, column)->text(), QString::number(column * 10 + row));
            if (step < 3)
                QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
        }
        if (column < 4)
            QTest::keyClick(grid, Qt::Key_Right);
    }
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
