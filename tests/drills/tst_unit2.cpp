/*
 * Drives the window at Form2 with simulated clicks and keystrokes and compares what it shows with
 * a table of expected controls and with tasks drawn straight from the shared generator. A
 * test::Trainer is built in each test before Form2 is dereferenced. Where the draw matters, a
 * test::FixedTick is set before the trainer, because the seed has to be in place when the window
 * is created. Expected tasks are drawn before that, since drawing them moves the same generator
 * that the window uses.
 */
#include "drilltexts.h"
#include "generator.h"
#include "trainer.h"
#include "unit1.h"
#include "unit2.h"

#include <QtTest>

using namespace quimbel;

namespace {

// The order is part of the contract: window() takes this list as the expected tab order, so a new
// field belongs at its tab position, not at the end.
QList<QLineEdit*> editsOf(TForm2& form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5,
            form.Edit6, form.Edit7, form.Edit8, form.Edit9};
}

// Label1 has to stay first, because reopeningShowsTheSameWorksheet() reads index 0 of the snapshot
// as the left side of the equation.
QList<QLabel*> labelsOf(TForm2& form)
{
    return {form.Label1, form.Label10, form.Label2, form.Label3, form.Label4,
            form.Label5, form.Label6, form.Label7, form.Label8, form.Label9};
}

// Every caption and entry of the window, to see that a handler left them alone.
QStringList worksheetTexts(TForm2& form)
{
    QStringList texts;
    for (QLabel* label : labelsOf(form))
        texts << label->text();
    for (QLineEdit* edit : editsOf(form))
        texts << edit->text();
    return texts;
}

void fillEdits(TForm2& form)
{
    int step = 0;
    // The pre-increment gives each field its own text, from "1x = 3" in Edit1 to "9x = 3" in
    // Edit9, so entries that swapped places would show up in a snapshot.
    for (QLineEdit* edit : editsOf(form))
        QTest::keyClicks(edit, QStringLiteral("%1x = 3").arg(++step));
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs controls_data() with
// controls() by the _data suffix.
class Unit2Test : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void window();
    void labelsFitTheirText();
    void creationSeedsAndNewDrawsInOrder();
    void newClearsTheWorksheet();
    void checkChangesNothing();
    void reopeningShowsTheSameWorksheet();
};

void Unit2Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Labels fit themselves to their text, so only their top-left corner is fixed.
    const auto label = [](const char* name, int left, int top, const QString& caption) {
        // The width of -1 is a marker: controls() then compares only the position. Label1 is
        // checked at (32, 43) with whatever size it has, while Edit1 must match 80 by 23 as well.
        QTest::addRow("%s", name) << name << "QLabel" << QRect(left, top, -1, -1) << caption;
    };
    const auto edit = [](const char* name, int left, int top) {
        QTest::addRow("%s", name) << name << "QLineEdit" << QRect(left, top, 80, 23) << QString();
    };
    label("Label1", 32, 43, QString());
    label("Label2", 136, 43, "=");
    label("Label3", 176, 43, QString());
    label("Label6", 271, 41, "/");
    edit("Edit1", 296, 40);
    edit("Edit2", 32, 80);
    label("Label4", 136, 81, "=");
    edit("Edit3", 176, 80);
    label("Label7", 272, 81, "/");
    edit("Edit4", 296, 80);
    edit("Edit5", 32, 128);
    label("Label5", 136, 129, "=");
    edit("Edit6", 176, 128);
    label("Label8", 272, 129, "/");
    edit("Edit7", 296, 128);
    edit("Edit8", 32, 176);
    label("Label9", 136, 177, "=");
    edit("Edit9", 176, 176);
    label("Label10", 46, 217, QString());
    QTest::addRow("Button1") << "Button1" << "QPushButton" << QRect(32, 256, 75, 25) << QString::fromUtf8("&Prüfen");
    QTest::addRow("Button2") << "Button2" << "QPushButton" << QRect(160, 256, 75, 25) << "&Neu";
}

void Unit2Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    test::Trainer trainer;
    TForm2& form = *Form2;
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->metaObject()->className(), className);
    // Labels, edits and buttons all expose a "text" property, so one comparison serves the three
    // classes without a cast. A button's text keeps its ampersand, as in "&Neu".
    QCOMPARE(control->property("text").toString(), caption);
    if (geometry.width() < 0)
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);

    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Return pressed
        // in an entry field would then click one.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        QCOMPARE(button->font(), form.font());
    } else {
        QCOMPARE(control->font().family(), QStringLiteral("Sans"));
        QCOMPARE(control->font().pixelSize(), 14);
    }
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void Unit2Test::window()
{
    test::Trainer trainer;
    TForm2& form = *Form2;
    QCOMPARE(form.windowTitle(), QStringLiteral("Gleichungen"));
    QCOMPARE(form.size(), QSize(400, 300));
    QCOMPARE(form.focusWidget(), form.Edit1);

    QList<QWidget*> tabOrder;
    QWidget* widget = form.Edit1;
    // The focus chain is a ring that also holds widgets Tab skips, such as labels, hence the
    // filter on the focus policy. The loop tests at its end because it starts on the widget that
    // also stops it.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            tabOrder << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.Edit1);
    QList<QWidget*> expected;
    for (QLineEdit* edit : editsOf(form))
        expected << edit;
    expected << form.Button1 << form.Button2;
    QCOMPARE(tabOrder, expected);
}

void Unit2Test::labelsFitTheirText()
{
    test::FixedTick tick(31);
    test::Trainer trainer;
    TForm2& form = *Form2;
    // Drawing a task first gives Label1 and Label3 text that was not there when the window was
    // laid out, so the check covers labels that had to grow.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    for (QLabel* label : labelsOf(form)) {
        if (label->text().isEmpty())
            continue;
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= textWidth, qPrintable(label->objectName()));
    }
}

void Unit2Test::creationSeedsAndNewDrawsInOrder()
{
    // These two draws record what the window should show on its first and second "&Neu", provided
    // creating it seeds the generator from the same tick value, 4242.
    seedSharedGeneratorWith(4242);
    const EquationTask first = drawEquationTask();
    const EquationTask second = drawEquationTask();
    // The generator now stands elsewhere; only a seeding at creation brings it back.
    test::FixedTick tick(4242);
    test::Trainer trainer;
    TForm2& form = *Form2;

    // No task before the first "&Neu".
    QCOMPARE(form.Label1->text(), QString());
    QCOMPARE(form.Label3->text(), QString());

    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), equationSideText(first.A, first.B));
    QCOMPARE(form.Label3->text(), equationSideText(first.C, first.D));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), equationSideText(second.A, second.B));
    QCOMPARE(form.Label3->text(), equationSideText(second.C, second.D));
    QVERIFY(trainer.errors.texts.isEmpty());
}

void Unit2Test::newClearsTheWorksheet()
{
    test::FixedTick tick(99);
    test::Trainer trainer;
    TForm2& form = *Form2;
    // A new window has empty fields anyway, so they are filled first; otherwise the checks for
    // emptiness would pass even if the button cleared nothing.
    fillEdits(form);
    form.Label10->setText(QStringLiteral("Hinweis"));

    QTest::mouseClick(form.Button2, Qt::LeftButton);
    for (QLineEdit* edit : editsOf(form))
        QCOMPARE(edit->text(), QString());
    QCOMPARE(form.Label10->text(), QString());
    QVERIFY(!form.Label1->text().isEmpty());
    QVERIFY(!form.Label3->text().isEmpty());
    QVERIFY(trainer.errors.texts.isEmpty());
}

void Unit2Test::checkChangesNothing()
{
    seedSharedGeneratorWith(7);
    // This result is dropped on purpose: it is the task that the first click below will use up,
    // and only the one after it is compared.
    drawEquationTask();
    const EquationTask second = drawEquationTask();
    test::FixedTick tick(7);
    test::Trainer trainer;
    TForm2& form = *Form2;
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    fillEdits(form);
    form.Label10->setText(QStringLiteral("Hinweis"));
    const QStringList before = worksheetTexts(form);

    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(worksheetTexts(form), before);
    // Nothing was drawn either: the next "&Neu" shows the second task after the seeding.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Label1->text(), equationSideText(second.A, second.B));
    QCOMPARE(form.Label3->text(), equationSideText(second.C, second.D));
    QVERIFY(trainer.errors.texts.isEmpty());
}

void Unit2Test::reopeningShowsTheSameWorksheet()
{
    test::FixedTick tick(12);
    test::Trainer trainer;
    TForm2& form = *Form2;
    QStringList afterFirst;
    QDialog* shown = nullptr;
    // The lambda works on the dialog while it is open, and its snapshot is compared again after
    // choose() has returned and the form is hidden.
    const bool opened = trainer.choose(Form1->MenuItem4, [&](QDialog* dialog) {
        shown = dialog;
        QCOMPARE(form.focusWidget(), form.Edit1);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTest::keyClicks(form.Edit2, QStringLiteral("4x"));
        QTest::keyClicks(form.Edit9, QStringLiteral("x = 2"));
        afterFirst = worksheetTexts(form);
    });
    QVERIFY(opened);
    QCOMPARE(shown, &form);
    QVERIFY(form.isHidden());
    QCOMPARE(worksheetTexts(form), afterFirst);
    QStringList atSecond;
    const bool reopened = trainer.choose(Form1->MenuItem4, [&](QDialog*) { atSecond = worksheetTexts(form); });
    QVERIFY(reopened);
    QCOMPARE(atSecond, afterFirst);
    // Two blank worksheets would also be equal, so this makes sure that a task was really on
    // display.
    QVERIFY(!afterFirst.at(0).isEmpty());
    QCOMPARE(form.Edit9->text(), QStringLiteral("x = 2"));
    QVERIFY(trainer.errors.texts.isEmpty());
}

// QTEST_MAIN supplies main() and the application object. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Unit2Test)
#include "tst_unit2.moc"
