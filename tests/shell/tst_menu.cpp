#include "ausw.h"
#include "fixtures.h"
#include "forms.h"
#include "generator.h"
#include "modal.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace quimbel;

namespace {

// A caption or visibility that the command must leave as it found it.
const QString untouched = QStringLiteral("(untouched)");
constexpr int keep = -1;

QAction* menuItem(const QString& name)
{
    auto* item = Form1->findChild<QAction*>(name);
    if (!item) {
        if (auto* menu = Form1->findChild<QMenu*>(name))
            item = menu->menuAction();
    }
    return item;
}

// Triggers a menu command and runs `steps` inside the window it shows modally.
bool openFromMenu(const QString& itemName, const std::function<void(QDialog*)>& steps)
{
    QAction* item = menuItem(itemName);
    if (!item)
        return false;
    return test::runInModal([item] { item->trigger(); }, steps);
}

void expectVisibility(QWidget* control, int expected, bool before)
{
    const bool visible = !control->isHidden();
    QCOMPARE(visible, expected == keep ? before : expected == 1);
}

void expectCaption(QLabel* label, const QString& expected, const QString& before)
{
    QCOMPARE(label->text(), expected == untouched ? before : expected);
}

} // namespace

class MenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowsAreCreatedInOrderEachWithItsCreationHandler();
    void mainWindowOpensMaximized();
    void menuTreeHasItsCaptionsInOrder_data();
    void menuTreeHasItsCaptionsInOrder();
    void itemsWithoutHandlerDoNothing_data();
    void itemsWithoutHandlerDoNothing();
    void windowsOpenModally_data();
    void windowsOpenModally();
    void onlyTheSubstitutionTableSeeds();
    void graphWindowModes_data();
    void graphWindowModes();
    void slopeWindowModes_data();
    void slopeWindowModes();
    void slopeHelpPictureStaysUntilTheSlopeCommand();
    void systemsWindowModes_data();
    void systemsWindowModes();
};

void MenuTest::initTestCase()
{
    createForms();
}

void MenuTest::cleanupTestCase()
{
    destroyForms();
}

void MenuTest::windowsAreCreatedInOrderEachWithItsCreationHandler()
{
    destroyForms();
    // The seeding creation handlers read the tick: note which windows exist at each read.
    QStringList existingAtEachSeeding;
    const TickSource previous = setTickSource([&] {
        QStringList existing;
        if (Form1) existing << "Form1";
        if (Form2) existing << "Form2";
        if (Form3) existing << "Form3";
        if (Form4) existing << "Form4";
        if (Form5) existing << "Form5";
        if (ergebnis) existing << "ergebnis";
        if (Form6) existing << "Form6";
        existingAtEachSeeding << existing.join(',');
        return quint32(4711);
    });
    createForms();
    setTickSource(previous);
    QCOMPARE(existingAtEachSeeding,
             (QStringList{"Form1", "Form1,Form2,Form3", "Form1,Form2,Form3,Form4"}));
    for (QWidget* window : std::initializer_list<QWidget*>{Form1, Form2, Form3, Form4, Form5, ergebnis, Form6})
        QVERIFY2(window->isHidden(), qPrintable(window->objectName()));
}

void MenuTest::mainWindowOpensMaximized()
{
    showMainWindow();
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Quimbel 8"));
    QVERIFY(Form1->windowState() & Qt::WindowMaximized);
    QVERIFY(Form1->isVisible());
    Form1->showNormal();
    QCOMPARE(Form1->size(), QSize(648, 447));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // QRect::center rounds down on both rectangles: allow those pixels.
    QVERIFY((Form1->geometry().center() - screenCentre).manhattanLength() <= 4);
    Form1->hide();
}

void MenuTest::menuTreeHasItsCaptionsInOrder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::addRow("menu bar") << "MainMenu1"
        << QStringList{"MenuItem1", "MenuItem14", "MenuItem2", "MenuItem15"}
        << QStringList{"&Voreinstellungen", "Algebra &7", "Algebra &8", "&Auswertung"};
    QTest::addRow("Algebra 7") << "MenuItem14" << QStringList{"MenuItem3", "MenuItem4"}
        << QStringList{"&Terme", "&Gleichungen"};
    QTest::addRow("Terme") << "MenuItem3" << QStringList{"MenuItem5"} << QStringList{"&Einsetzungsgleichheit"};
    QTest::addRow("Algebra 8") << "MenuItem2" << QStringList{"MenuItem6", "MenuItem17"}
        << QStringList{"&Funktionen", "&Gleichungen lösen"};
    QTest::addRow("Funktionen") << "MenuItem6" << QStringList{"MenuItem7", "MenuItem9"}
        << QStringList{"&Proportionale Funktionen", "&Lineare Funktionen"};
    QTest::addRow("Lineare Funktionen") << "MenuItem9"
        << QStringList{"MenuItem11", "MenuItem10", "MenuItem12", "MenuItem8", "MenuItem13"}
        << QStringList{"&Graph Zeichnen", "&Funktionsgleichung", "&Steigung ausrechnen", "Y-&Achsenabschnitt",
                       "Funktionsgleichung aus zwei &Punkten"};
    QTest::addRow("Gleichungen lösen") << "MenuItem17" << QStringList{"MenuItem18", "MenuItem19", "MenuItem20"}
        << QStringList{"&Gleichsetzungsverfahren", "&Additionsverfahren", "&Einsetzungsverfahren"};
    QTest::addRow("Auswertung") << "MenuItem15" << QStringList{"MenuItem16", "historyItem"}
        << QStringList{"&Anzeigen ", "&Verlauf"};
}

void MenuTest::menuTreeHasItsCaptionsInOrder()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    QWidget* container = parent == "MainMenu1" ? static_cast<QWidget*>(Form1->menuBar())
                                               : Form1->findChild<QMenu*>(parent);
    QVERIFY(container);
    QStringList shownNames;
    QStringList shownCaptions;
    for (QAction* action : container->actions()) {
        shownNames << action->objectName();
        shownCaptions << action->text();
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }
    QCOMPARE(shownNames, items);
    QCOMPARE(shownCaptions, captions);
}

void MenuTest::itemsWithoutHandlerDoNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addRow("Voreinstellungen") << "MenuItem1";
    QTest::addRow("Proportionale Funktionen") << "MenuItem7";
    QTest::addRow("Additionsverfahren") << "MenuItem19";
}

void MenuTest::itemsWithoutHandlerDoNothing()
{
    QFETCH(QString, item);
    QVERIFY(menuItem(item));
    QVERIFY(!menuItem(item)->menu());
    const QString titleBefore = Form6->windowTitle();
    QVERIFY(!openFromMenu(item, [](QDialog*) {}));
    QCOMPARE(Form6->windowTitle(), titleBefore);
}

void MenuTest::windowsOpenModally_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addRow("Gleichungen") << "MenuItem4" << "TForm2";
    QTest::addRow("Einsetzungsgleichheit") << "MenuItem5" << "TForm3";
    QTest::addRow("Graph Zeichnen") << "MenuItem11" << "TForm4";
    QTest::addRow("Funktionsgleichung") << "MenuItem10" << "TForm4";
    QTest::addRow("aus zwei Punkten") << "MenuItem13" << "TForm4";
    QTest::addRow("Steigung") << "MenuItem12" << "TForm5";
    QTest::addRow("Achsenabschnitt") << "MenuItem8" << "TForm5";
    QTest::addRow("Anzeigen") << "MenuItem16" << "Tergebnis";
    QTest::addRow("Gleichsetzungsverfahren") << "MenuItem18" << "TForm6";
    QTest::addRow("Einsetzungsverfahren") << "MenuItem20" << "TForm6";
}

void MenuTest::windowsOpenModally()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QString shownClass;
    bool modal = false;
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        modal = dialog->isModal();
    }));
    QCOMPARE(shownClass, window);
    QVERIFY(modal);
    // Closing only hides the window.
    QWidget* instance = nullptr;
    for (QWidget* candidate : std::initializer_list<QWidget*>{Form2, Form3, Form4, Form5, ergebnis, Form6})
        if (window == QString::fromLatin1(candidate->metaObject()->className()))
            instance = candidate;
    QVERIFY(instance && instance->isHidden());
}

void MenuTest::onlyTheSubstitutionTableSeeds()
{
    int seedings = 0;
    const TickSource previous = setTickSource([&] {
        ++seedings;
        return quint32(99);
    });
    QVERIFY(openFromMenu("MenuItem4", [](QDialog*) {}));
    QCOMPARE(seedings, 0);
    int seedingsWhenShown = -1;
    QVERIFY(openFromMenu("MenuItem5", [&](QDialog*) { seedingsWhenShown = seedings; }));
    QCOMPARE(seedingsWhenShown, 1);
    QVERIFY(openFromMenu("MenuItem5", [](QDialog*) {}));
    QCOMPARE(seedings, 2);
    for (const char* item : {"MenuItem11", "MenuItem12", "MenuItem16", "MenuItem18"})
        QVERIFY(openFromMenu(item, [](QDialog*) {}));
    QCOMPARE(seedings, 2);
    setTickSource(previous);
}

void MenuTest::graphWindowModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button3");
    QTest::addColumn<int>("edit1");
    QTest::addColumn<int>("edit2");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label3");
    QTest::addRow("Graph Zeichnen") << "MenuItem11" << "Graph einer lineare Funktion zeichnen" << "Neue &Funktion"
        << 0 << 0 << "" << "" << untouched;
    QTest::addRow("Funktionsgleichung") << "MenuItem10" << "Funktionsgleichung linearer Funktionen" << "Neuer &Graph"
        << 1 << 1 << "" << "" << "y(x)=                 x +";
    QTest::addRow("aus zwei Punkten") << "MenuItem13" << "Von zwei Punkten zu linearen Funktionen" << "&Neue Punkte"
        << keep << keep << untouched << untouched << untouched;
}

void MenuTest::graphWindowModes()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, button3);
    QFETCH(int, edit1);
    QFETCH(int, edit2);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QFETCH(QString, label3);
    QCOMPARE(QString("y(x)=                 x +").size(), 25);

    // Values a previous opening could have left.
    Form4->Edit1->setVisible(true);
    Form4->Edit2->setVisible(false);
    Form4->Button2->setVisible(true);
    Form4->Label1->setText("Der 1. Punkt ist richtig");
    Form4->Label2->setText("alt");
    Form4->Label3->setText("y(x) = 2x + 1");
    Form4->Edit1->setText("7");
    Form4->ANZ = 1;

    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(Form4));
        QCOMPARE(Form4->windowTitle(), caption);
        QCOMPARE(Form4->Button3->text(), button3);
        expectVisibility(Form4->Edit1, edit1, true);
        expectVisibility(Form4->Edit2, edit2, false);
        QVERIFY(Form4->Button2->isHidden());
        expectCaption(Form4->Label1, label1, "Der 1. Punkt ist richtig");
        expectCaption(Form4->Label2, label2, "alt");
        expectCaption(Form4->Label3, label3, "y(x) = 2x + 1");
        QCOMPARE(Form4->ANZ, 0);
        QCOMPARE(Form4->Edit1->text(), QStringLiteral("7"));
    }));
}

void MenuTest::slopeWindowModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<bool>("panel2");
    QTest::addColumn<int>("image1");
    QTest::addColumn<QPoint>("edit1");
    QTest::addRow("Steigung") << "MenuItem12" << "Steigung berechnen" << "m=" << true << 0 << QPoint(48, 15);
    QTest::addRow("Achsenabschnitt") << "MenuItem8" << "y-Achsenabschnitt berechnen" << "y(x)=" << false << keep
                                     << QPoint(88, 15);
}

void MenuTest::slopeWindowModes()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, label4);
    QFETCH(bool, panel2);
    QFETCH(int, image1);
    QFETCH(QPoint, edit1);

    Form5->Button2->setVisible(true);
    Form5->Image1->setVisible(true);
    Form5->Button3->setText("Neuer &Punkt");
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(Form5));
        QCOMPARE(Form5->windowTitle(), caption);
        QCOMPARE(Form5->Button3->text(), QStringLiteral("&Neue Punkte"));
        QCOMPARE(Form5->Label4->text(), label4);
        QCOMPARE(!Form5->Panel2->isHidden(), panel2);
        QCOMPARE(!Form5->Panel3->isHidden(), !panel2);
        QVERIFY(Form5->Button2->isHidden());
        expectVisibility(Form5->Image1, image1, true);
        QCOMPARE(Form5->Edit1->pos(), edit1);
    }));
}

void MenuTest::slopeHelpPictureStaysUntilTheSlopeCommand()
{
    Form5->Image1->setVisible(false);
    QVERIFY(openFromMenu("MenuItem8", [](QDialog*) { QVERIFY(Form5->Image1->isHidden()); }));
    Form5->Image1->setVisible(true);
    QVERIFY(openFromMenu("MenuItem8", [](QDialog*) { QVERIFY(!Form5->Image1->isHidden()); }));
    QVERIFY(openFromMenu("MenuItem12", [](QDialog*) { QVERIFY(Form5->Image1->isHidden()); }));
}

void MenuTest::systemsWindowModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<bool>("setupRow");
    QTest::addRow("Gleichsetzungsverfahren") << "MenuItem18" << "Gleichsetzungsverfahren" << "y(x) =" << false;
    QTest::addRow("Einsetzungsverfahren") << "MenuItem20" << "Einsetzungsverfahren" << "" << true;
}

void MenuTest::systemsWindowModes()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, label2);
    QFETCH(bool, setupRow);

    Form6->Button2->setVisible(true);
    Form6->Label1->setText("y(x) = -x+3");
    Form6->Label2->setText("y(x) = 2x-6");
    Form6->Edit13->setText("-x+3");
    auto* edit1 = Form6->findChild<QLineEdit*>("Edit1");
    if (edit1)
        edit1->setText("3");
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(Form6));
        QCOMPARE(Form6->windowTitle(), caption);
        QCOMPARE(Form6->Button3->text(), QStringLiteral("&Neue Gleichungen"));
        QCOMPARE(Form6->Label1->text(), QStringLiteral("y(x) ="));
        QCOMPARE(Form6->Label2->text(), label2);
        QVERIFY(Form6->Button2->isHidden());
        QCOMPARE(!Form6->Edit13->isHidden(), setupRow);
        QCOMPARE(!Form6->Edit14->isHidden(), setupRow);
        QCOMPARE(!Form6->Label12->isHidden(), setupRow);
        // The entries are cleared before the window shows.
        QCOMPARE(Form6->Edit13->text(), QString());
        if (edit1)
            QCOMPARE(edit1->text(), QString());
    }));
}

QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
