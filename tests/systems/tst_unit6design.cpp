/*
 * Compares the untouched TForm6 with fixed expectations: position, parent, caption, font and tab
 * order of its controls, and how Enter and the close button behave. Every test gets a fresh
 * Trainer from init and works on the global Form6, without going through a menu item, so the
 * captions are still those of the design. Layout runs once per control from a table, whereas the
 * focus, keyboard and closing tests have to show the window first and wait for it.
 */
#include "trainer.h"
#include "unit6.h"

#include "systemstestdata.h"

#include <QtTest>

#include <memory>

using namespace quimbel::test;

// The window as designed: where each control sits, its caption and font, the tab order.
class TestUnit6Design : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Trainer> trainer;
    // Borrowed from the global Form6 and never deleted here; cleanup clears it before the trainer
    // goes, so no stale pointer is left between runs.
    TForm6* form = nullptr;
    QLineEdit* edit(const QString& name) const { return form->findChild<QLineEdit*>(name); }
    QLabel* label(const QString& name) const { return form->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }

private slots:
    void init()
    {
        trainer = std::make_unique<Trainer>();
        form = Form6;
    }
    void cleanup()
    {
        form = nullptr;
        trainer.reset();
    }

    void layout_data();
    void layout();
    void designCaptionsAndFonts();
    void tabOrderRunsThroughThePanelFirst();
    void enterInAnEditPressesNoButton();
    void closeButtonOnlyHidesTheWindow();
};

void TestUnit6Design::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // The control's name serves both as the row's title in the test log and as the key for the
    // lookup. A width and height of 0 mark a row for which only the position is compared.
    const auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
    };
    row("Edit13", "TForm6", 112, 110, 200, 34);
    row("Edit14", "TForm6", 352, 110, 200, 34);
    row("Edit2", "TForm6", 112, 162, 200, 34);
    row("Edit3", "TForm6", 352, 162, 200, 34);
    row("Edit4", "TForm6", 624, 162, 152, 34);
    row("Edit5", "TForm6", 212, 216, 100, 34);
    row("Edit6", "TForm6", 352, 216, 100, 34);
    row("Edit7", "TForm6", 624, 216, 100, 34);
    row("Edit8", "TForm6", 212, 272, 100, 34);
    row("Edit9", "TForm6", 352, 272, 100, 34);
    row("Edit10", "TForm6", 112, 342, 200, 34);
    row("Edit11", "TForm6", 352, 342, 56, 34);
    row("Panel1", "TForm6", 6, 392, 900, 80);
    // Positions are relative to the parent: Edit1 at (34, 13) inside Panel1 at (6, 392) lies at
    // (40, 405) in the form. Moving the panel therefore changes one row only.
    row("Edit1", "Panel1", 34, 13, 25, 26);
    row("Edit12", "Panel1", 71, 13, 25, 26);
    row("Button1", "Panel1", 8, 48, 223, 25);
    row("Button2", "Panel1", 240, 48, 75, 25);
    row("Button3", "Panel1", 320, 48, 150, 25);
    row("BitBtn1", "Panel1", 779, 43, 104, 30);
    row("Button4", "Panel1", 666, 48, 75, 25);
    // Labels fit their text, so only where they start is fixed.
    row("Label1", "TForm6", 138, 8, 0, 0);
    row("Label2", "TForm6", 138, 50, 0, 0);
    row("Label13", "TForm6", 120, 91, 0, 0);
    row("Label14", "TForm6", 360, 91, 0, 0);
    row("Label12", "TForm6", 327, 120, 0, 0);
    row("Label3", "TForm6", 327, 172, 0, 0);
    row("Label6", "TForm6", 607, 169, 0, 0);
    row("Label7", "TForm6", 327, 226, 0, 0);
    row("Label8", "TForm6", 607, 223, 0, 0);
    row("Label9", "TForm6", 327, 282, 0, 0);
    row("Label11", "TForm6", 72, 353, 0, 0);
    row("Label10", "TForm6", 327, 352, 0, 0);
    row("Label4", "Panel1", 8, 19, 0, 0);
    row("Label5", "Panel1", 162, 19, 0, 0);
}

void TestUnit6Design::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QCOMPARE(form->size(), QSize(912, 481));
    // The search covers nested children as well, so the parent has to be compared separately to
    // notice a control that moved between form and panel.
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // QRect::isEmpty is true for the 0 by 0 rows. These must be labels, and their width has to be
    // at least the size hint so that the text is not cut off.
    if (geometry.isEmpty()) {
        QCOMPARE(control->pos(), geometry.topLeft());
        auto* text = qobject_cast<QLabel*>(control);
        QVERIFY(text);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(text->width() >= text->sizeHint().width());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    // A push button with autoDefault or default set could be triggered by Enter from another field
    // of a dialog; the test on Enter checks the same rule by its effect.
    if (auto* push = qobject_cast<QPushButton*>(control)) {
        QVERIFY(!push->autoDefault());
        QVERIFY(!push->isDefault());
    }
}

void TestUnit6Design::designCaptionsAndFonts()
{
    QCOMPARE(form->windowTitle(), "Form6");
    QCOMPARE(label("Label1")->text(), "Label1");
    QCOMPARE(label("Label2")->text(), "Label2");
    QCOMPARE(label("Label4")->text(), "s = (           |           )");
    QCOMPARE(label("Label11")->text(), "y =");
    for (const char* equals : {"Label3", "Label7", "Label9", "Label10", "Label12"})
        QCOMPARE(label(equals)->text(), "=");
    for (const char* bar : {"Label6", "Label8"})
        QCOMPARE(label(bar)->text(), "|");
    // The ampersand marks the shortcut letter and is part of what text() returns, so it belongs in
    // the expected string.
    QCOMPARE(button("Button1")->text(), "Alle Eingaben &löschen");
    QCOMPARE(button("Button2")->text(), "&Prüfen");
    QCOMPARE(button("Button3")->text(), "&Neue Gleichung");
    QCOMPARE(button("Button4")->text(), "&Hilfe");
    QCOMPARE(button("BitBtn1")->text(), "&Schließen");

    for (const char* equation : {"Label1", "Label2"}) {
        QCOMPARE(label(equation)->font().family(), "Arial");
        QCOMPARE(label(equation)->font().pixelSize(), 27);
        QCOMPARE(label(equation)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    for (const QString& name : allEdits) {
        const bool small = name == "Edit1" || name == "Edit12";
        // Comparing two truth values checks both directions: the large edits must have 21 pixels,
        // and Edit1 and Edit12, only 25 by 26 in size, must not.
        QCOMPARE(edit(name)->font().pixelSize() == 21, !small);
        if (!small)
            QCOMPARE(edit(name)->font().family(), "Arial");
    }
    QVERIFY(label("Label5")->font().pixelSize() != 27 && label("Label5")->font().pixelSize() != 21);
}

void TestUnit6Design::tabOrderRunsThroughThePanelFirst()
{
    const QStringList expected{"Button1", "Button2", "Button3", "BitBtn1", "Button4", "Edit1", "Edit12",
                               "Edit2",   "Edit3",   "Edit4",   "Edit5",   "Edit6",   "Edit7", "Edit8",
                               "Edit9",   "Edit10",  "Edit11",  "Edit13",  "Edit14"};
    // The focus chain is a ring, so the walk starts at Button1 and ends on returning there.
    // Widgets that do not accept Tab, such as plain labels, are skipped, but hidden ones would be
    // counted, because visibility is not asked.
    QStringList chain;
    QWidget* widget = button("Button1");
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != button("Button1"));
    QCOMPARE(chain, expected);

    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The close icon comes with the first showing.
    QVERIFY(!button("BitBtn1")->icon().isNull());
    // The first control in the tab order must also be the one that holds the focus when the window
    // opens.
    QCOMPARE(form->focusWidget(), button("Button1"));
}
void TestUnit6Design::enterInAnEditPressesNoButton()
{
    // Any button pressed here would leave a trace: a verdict, a task or cleared entries.
    form->setWindowTitle("Gleichsetzungsverfahren");
    // The title was changed beforehand because under "Form6" a pressed Button2 would write nothing
    // and so go unnoticed.
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edit("Edit9")->setFocus();
    QTest::keyClicks(edit("Edit9"), "3");
    // Return and the Enter key of the number pad are separate key codes in Qt, so both are sent.
    QTest::keyClick(edit("Edit9"), Qt::Key_Return);
    QTest::keyClick(edit("Edit9"), Qt::Key_Enter);
    // The four checks cover different buttons: no verdict or hint, no newly drawn equation, no
    // cleared entry, and no closed window.
    QCOMPARE(label("Label5")->text(), "");
    QCOMPARE(form->Label1->text(), "Label1");
    QCOMPARE(edit("Edit9")->text(), "3");
    QVERIFY(form->isVisible());
}

void TestUnit6Design::closeButtonOnlyHidesTheWindow()
{
    form->show();
    // Being exposed is enough here, since a mouse click sent to the button needs no keyboard
    // focus.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    edit("Edit13")->setText("-4x-2(3x-7)");
    QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // The entry is still readable after closing, so the form was hidden and not destroyed or
    // reset.
    QCOMPARE(edit("Edit13")->text(), "-4x-2(3x-7)");
}

QTEST_MAIN(TestUnit6Design)
#include "tst_unit6design.moc"
