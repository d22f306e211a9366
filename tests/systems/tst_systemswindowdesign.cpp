// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trainer.h"

#include "systemstestdata.h"
#include "systemswindowfixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace quimbel::test;

// The window as designed: where each control sits, its caption and font, the tab order.
class SystemsWindowDesignTest : public QObject, private SystemsWindowFixture {
    Q_OBJECT

private slots:
    void init() { createWindows(); }
    // The strings returned by deleteWindows() are not looked at here, unlike in the test of the
    // window's behaviour.
    void cleanup() { deleteWindows(); }

    void layout_data();
    void layout();
    void designCaptionsAndFonts();
    void tabOrderRunsThroughThePanelFirst();
    void enterInAnEditPressesNoButton();
    void closeButtonOnlyHidesTheWindow();
};

// The row name is also the object name used to find the control. Positions count from the parent:
// intersectionX at (34, 13) in a panel at (6, 392) appears at (40, 405) in the window.
void SystemsWindowDesignTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // A width and height of 0 serve as a mark for labels. They make the rectangle empty, and
    // layout() then checks only where the control starts.
    const auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
    };
    row("substitutionLeft", "SystemsWindow", 112, 110, 200, 34);
    row("substitutionRight", "SystemsWindow", 352, 110, 200, 34);
    row("setupFirst", "SystemsWindow", 112, 162, 200, 34);
    row("setupSecond", "SystemsWindow", 352, 162, 200, 34);
    row("setupNote", "SystemsWindow", 624, 162, 152, 34);
    row("transformedXSide", "SystemsWindow", 212, 216, 100, 34);
    row("transformedConstantSide", "SystemsWindow", 352, 216, 100, 34);
    row("transformedNote", "SystemsWindow", 624, 216, 100, 34);
    row("xLetter", "SystemsWindow", 212, 272, 100, 34);
    row("xValue", "SystemsWindow", 352, 272, 100, 34);
    row("yTerm", "SystemsWindow", 112, 342, 200, 34);
    row("yValue", "SystemsWindow", 352, 342, 56, 34);
    row("controlPanel", "SystemsWindow", 6, 392, 900, 80);
    row("intersectionX", "controlPanel", 34, 13, 25, 26);
    row("intersectionY", "controlPanel", 71, 13, 25, 26);
    row("clearButton", "controlPanel", 8, 48, 223, 25);
    row("checkButton", "controlPanel", 240, 48, 75, 25);
    row("newTaskButton", "controlPanel", 320, 48, 150, 25);
    row("closeButton", "controlPanel", 779, 43, 104, 30);
    row("helpButton", "controlPanel", 666, 48, 75, 25);
    // Labels fit their text, so only where they start is fixed.
    row("firstEquation", "SystemsWindow", 138, 8, 0, 0);
    row("secondEquation", "SystemsWindow", 138, 50, 0, 0);
    row("setupLeftHelp", "SystemsWindow", 120, 91, 0, 0);
    row("setupRightHelp", "SystemsWindow", 360, 91, 0, 0);
    row("substitutionEquals", "SystemsWindow", 327, 120, 0, 0);
    row("setupEquals", "SystemsWindow", 327, 172, 0, 0);
    row("setupBar", "SystemsWindow", 607, 169, 0, 0);
    row("transformedEquals", "SystemsWindow", 327, 226, 0, 0);
    row("transformedBar", "SystemsWindow", 607, 223, 0, 0);
    row("xEquals", "SystemsWindow", 327, 282, 0, 0);
    row("yCaption", "SystemsWindow", 72, 353, 0, 0);
    row("yEquals", "SystemsWindow", 327, 352, 0, 0);
    row("intersectionCaption", "controlPanel", 8, 19, 0, 0);
    row("messageLabel", "controlPanel", 162, 19, 0, 0);
}

void SystemsWindowDesignTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    // The expected positions are only meaningful for this window size, so it is checked in every
    // row.
    QCOMPARE(form->size(), QSize(912, 481));
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    // The parent matters as much as the numbers, since the same position in another parent would
    // be another place on the screen.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // QRect counts as empty when its width or height is not positive, which holds for exactly the
    // rows written with 0, 0.
    if (geometry.isEmpty()) {
        QCOMPARE(control->pos(), geometry.topLeft());
        auto* text = qobject_cast<QLabel*>(control);
        QVERIFY(text);
        // Plain text keeps Qt from guessing the format, so a text is shown character by character
        // and not read as markup.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        // The width depends on the fonts of the machine, so it is not pinned. The label only has
        // to be wide enough for its text.
        QVERIFY(text->width() >= text->sizeHint().width());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    // In a dialog, Enter presses a default or auto-default button. Neither property may be set, or
    // finishing an entry with Enter could trigger one of these buttons.
    if (auto* push = qobject_cast<QPushButton*>(control)) {
        QVERIFY(!push->autoDefault());
        QVERIFY(!push->isDefault());
    }
}

// The captions are those of a newly created window. Opening it with a method replaces the equation
// labels, so trainer->open() must not be called before these checks.
void SystemsWindowDesignTest::designCaptionsAndFonts()
{
    QCOMPARE(form->windowTitle(), "Form6");
    QCOMPARE(label("firstEquation")->text(), "Label1");
    QCOMPARE(label("secondEquation")->text(), "Label2");
    QCOMPARE(label("intersectionCaption")->text(), "s = (           |           )");
    QCOMPARE(label("yCaption")->text(), "y =");
    for (const char* equals : {"setupEquals", "transformedEquals", "xEquals", "yEquals", "substitutionEquals"})
        QCOMPARE(label(equals)->text(), "=");
    for (const char* bar : {"setupBar", "transformedBar"})
        QCOMPARE(label(bar)->text(), "|");
    // text() returns the ampersand too. It marks the letter that works as a shortcut together with
    // Alt.
    QCOMPARE(button("clearButton")->text(), "Alle Eingaben &löschen");
    QCOMPARE(button("checkButton")->text(), "&Prüfen");
    QCOMPARE(button("newTaskButton")->text(), "&Neue Gleichung");
    QCOMPARE(button("helpButton")->text(), "&Hilfe");
    QCOMPARE(button("closeButton")->text(), "&Schließen");

    for (const char* equation : {"firstEquation", "secondEquation"}) {
        QCOMPARE(label(equation)->font().family(), "Arial");
        QCOMPARE(label(equation)->font().pixelSize(), 27);
        QCOMPARE(label(equation)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    for (const QString& name : allEdits) {
        const bool small = name == "intersectionX" || name == "intersectionY";
        // Both sides are yes-or-no values, so this demands 21 pixels for the large edits and
        // forbids 21 for the two small ones in the panel.
        QCOMPARE(edit(name)->font().pixelSize() == 21, !small);
        if (!small)
            QCOMPARE(edit(name)->font().family(), "Arial");
    }
    // The label must have neither of the two enlarged sizes. A font set in points reports a pixel
    // size of -1 and passes as well.
    QVERIFY(label("messageLabel")->font().pixelSize() != 27 && label("messageLabel")->font().pixelSize() != 21);
}

void SystemsWindowDesignTest::tabOrderRunsThroughThePanelFirst()
{
    // Buttons come first, then the coordinates in the panel, then the rows from top to bottom. The
    // substitution row is last, although it sits above the set-up row.
    const QStringList expected{"clearButton", "checkButton", "newTaskButton", "closeButton", "helpButton", "intersectionX", "intersectionY",
                               "setupFirst",   "setupSecond",   "setupNote",   "transformedXSide",   "transformedConstantSide",   "transformedNote", "xLetter",
                               "xValue",   "yTerm",  "yValue",  "substitutionLeft",  "substitutionRight"};
    QStringList chain;
    QWidget* widget = button("clearButton");
    // The focus chain is a ring, so the walk ends when it is back at its start. The condition has
    // to be tested after the first step, as it would already be met before it.
    do {
        // The ring also holds labels and containers; only widgets that Tab can reach belong in the
        // comparison.
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != button("clearButton"));
    QCOMPARE(chain, expected);

    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The close icon comes with the first showing.
    QVERIFY(!button("closeButton")->icon().isNull());
    // On opening, the focus lies on the first control of the chain.
    QCOMPARE(form->focusWidget(), button("clearButton"));
}
void SystemsWindowDesignTest::enterInAnEditPressesNoButton()
{
    // Any button pressed here would leave a trace: a verdict, a task or cleared entries.
    trainer->open(mainWindow()->findChild<QAction*>(QStringLiteral("equalizationItem")), form);
    // The check button is hidden before the first task. It has to be visible here, otherwise it
    // could not show whether Enter reaches it.
    form->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Read after opening, so that a later difference can only come from the key presses.
    const QString hint = label("messageLabel")->text();
    edit("xValue")->setFocus();
    QTest::keyClicks(edit("xValue"), "3");
    QTest::keyClick(edit("xValue"), Qt::Key_Return);
    // Return and the Enter key of the number pad are two different key codes in Qt, so both are
    // tried.
    QTest::keyClick(edit("xValue"), Qt::Key_Enter);
    QCOMPARE(label("messageLabel")->text(), hint);
    // Opening for equalization leaves just this beginning; a drawn task would have added a right
    // side.
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y(x) =");
    QCOMPARE(edit("xValue")->text(), "3");
    QVERIFY(form->isVisible());
}

void SystemsWindowDesignTest::closeButtonOnlyHidesTheWindow()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The text is there to show that closing neither empties the edits nor replaces the window, so
    // a pupil's work is still there afterwards.
    edit("substitutionLeft")->setText("-4x-2(3x-7)");
    QTest::mouseClick(button("closeButton"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(edit("substitutionLeft")->text(), "-4x-2(3x-7)");
}

QTEST_MAIN(SystemsWindowDesignTest)
#include "tst_systemswindowdesign.moc"
