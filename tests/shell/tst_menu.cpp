// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixtures.h"
#include "generator.h"
#include "modal.h"
#include "trainer.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace quimbel::test;

using namespace quimbel;

namespace {

// A caption or visibility that the command must leave as it found it.
const QString untouched = QStringLiteral("(untouched)");
// Third value of the int visibility columns, next to 0 for hidden and 1 for shown.
constexpr int keep = -1;

// Finds a command by object name, or else the action that stands for a submenu of that name. Null
// if the main window has neither.
QAction* menuItem(const QString& name)
{
    auto* item = mainWindow()->findChild<QAction*>(name);
    if (!item) {
        if (auto* menu = mainWindow()->findChild<QMenu*>(name))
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
    // The window is modal, so steps placed after the trigger would run too late; both go to the
    // helper as callables. False comes back for an unknown item as well as for a command that
    // shows no window, so a test that expects false has to check the item separately.
    return test::runInModal([item] { item->trigger(); }, steps);
}

// Compares with isHidden and not isVisible, because isHidden reflects the control's own setting
// even while its window is not on screen.
void expectVisibility(QWidget* control, int expected, bool before)
{
    const bool visible = !control->isHidden();
    // With 1 the control must show, with 0 it must not, and with keep it must match the state
    // passed in as before. A failure returns from this helper alone; the caller goes on, but
    // QtTest still records it.
    QCOMPARE(visible, expected == keep ? before : expected == 1);
}

void expectCaption(QLabel* label, const QString& expected, const QString& before)
{
    // An empty expected text is a real expectation, namely a cleared label. Just the marker text
    // selects the earlier caption.
    QCOMPARE(label->text(), expected == untouched ? before : expected);
}

} // namespace

// Checks the menu tree and what its commands do to the windows. All slots share one Trainer, and
// QtTest runs them in the order declared here, so a window keeps what an earlier slot left in it.
// The mode tests therefore put their window into a known, deliberately stale state, open it
// through openFromMenu and inspect it inside the callback while it is shown.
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

private:
    // Created once for the whole run and replaced by the creation order test. Window pointers
    // obtained before that replacement must not be used after it.
    std::unique_ptr<Trainer> trainer_;
};

void MenuTest::initTestCase()
{
    trainer_ = std::make_unique<Trainer>();
}

void MenuTest::cleanupTestCase()
{
    trainer_.reset();
}

// Uses the tick source as a probe: whenever a window's creation asks for a tick, the callback
// records which windows exist at that moment.
void MenuTest::windowsAreCreatedInOrderEachWithItsCreationHandler()
{
    // The old windows have to be gone first, or their names would already appear at the first
    // read.
    trainer_.reset();
    // The seeding creation steps read the tick: note which windows exist at each read. A
    // window in the making is already a top-level widget of its own name.
    QStringList existingAtEachSeeding;
    const TickSource previous = setTickSource([&] {
        QStringList existing;
        // topLevelWidgets promises no order, so the names are looked up in a fixed one to make the
        // joined text comparable. The creation order shows in how the text grows from one read to
        // the next.
        for (const char* name : {"MainWindow", "WorksheetWindow", "SubstitutionTableWindow", "GraphWindow",
                                 "SlopeWindow", "ScoreboardWindow", "SystemsWindow"}) {
            for (const QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String(name))
                    existing << QLatin1String(name);
        }
        existingAtEachSeeding << existing.join(',');
        return quint32(4711);
    });
    trainer_ = std::make_unique<Trainer>();
    // Restored before the comparisons: a failing QCOMPARE returns early, and the callback refers
    // to a local list that would then be gone.
    setTickSource(previous);
    // Three reads are expected, during the creation of WorksheetWindow, GraphWindow and
    // SlopeWindow. SubstitutionTableWindow first turns up together with GraphWindow, so its own
    // creation reads no tick, and no read may follow the one for SlopeWindow.
    QCOMPARE(existingAtEachSeeding,
             (QStringList{"MainWindow,WorksheetWindow", "MainWindow,WorksheetWindow,SubstitutionTableWindow,GraphWindow",
                          "MainWindow,WorksheetWindow,SubstitutionTableWindow,GraphWindow,SlopeWindow"}));
    for (QWidget* window : std::initializer_list<QWidget*>{mainWindow(), worksheetWindow(), substitutionTableWindow(),
                                                           graphWindow(), slopeWindow(), scoreboardWindow(),
                                                           systemsWindow()})
        QVERIFY2(window->isHidden(), qPrintable(window->objectName()));
}

void MenuTest::mainWindowOpensMaximized()
{
    trainer_->windows().showMainWindow();
    QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Quimbel 8"));
    QVERIFY(mainWindow()->windowState() & Qt::WindowMaximized);
    QVERIFY(mainWindow()->isVisible());
    // Leaving the maximized state brings out the normal size and position that lie beneath it.
    mainWindow()->showNormal();
    QCOMPARE(mainWindow()->size(), QSize(648, 447));
    // The available geometry leaves out task bars and docks. The distance below is the sum of both
    // offsets, so 2 and 2 pixels pass while 3 and 2 fail.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // QRect::center rounds down on both rectangles: allow those pixels.
    QVERIFY((mainWindow()->geometry().center() - screenCentre).manhattanLength() <= 4);
    // Hidden again, because the following slots use the same main window.
    mainWindow()->hide();
}

// One row per menu level, with names and captions in parallel lists. A submenu appears twice: as
// an entry in its parent's row and as the parent of its own, like termsMenu under algebra7Menu.
void MenuTest::menuTreeHasItsCaptionsInOrder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::addRow("menu bar") << "mainMenu"
        << QStringList{"settingsItem", "algebra7Menu", "algebra8Menu", "scoreMenu"}
        << QStringList{"&Voreinstellungen", "Algebra &7", "Algebra &8", "&Auswertung"};
    QTest::addRow("Algebra 7") << "algebra7Menu" << QStringList{"termsMenu", "equationWorksheetItem"}
        << QStringList{"&Terme", "&Gleichungen"};
    QTest::addRow("Terme") << "termsMenu" << QStringList{"substitutionTableItem"} << QStringList{"&Einsetzungsgleichheit"};
    QTest::addRow("Algebra 8") << "algebra8Menu" << QStringList{"functionsMenu", "equationSystemsMenu"}
        << QStringList{"&Funktionen", "&Gleichungen lösen"};
    QTest::addRow("Funktionen") << "functionsMenu" << QStringList{"proportionalFunctionsItem", "linearFunctionsMenu"}
        << QStringList{"&Proportionale Funktionen", "&Lineare Funktionen"};
    QTest::addRow("Lineare Funktionen") << "linearFunctionsMenu"
        << QStringList{"graphDrawingItem", "functionEquationItem", "slopeItem", "interceptItem", "twoPointsItem"}
        << QStringList{"&Graph Zeichnen", "&Funktionsgleichung", "&Steigung ausrechnen", "Y-&Achsenabschnitt",
                       "Funktionsgleichung aus zwei &Punkten"};
    QTest::addRow("Gleichungen lösen") << "equationSystemsMenu" << QStringList{"equalizationItem", "additionItem", "substitutionItem"}
        << QStringList{"&Gleichsetzungsverfahren", "&Additionsverfahren", "&Einsetzungsverfahren"};
    // Captions are compared exactly, so the blank after Anzeigen and the ampersands belong to the
    // expectation.
    QTest::addRow("Auswertung") << "scoreMenu" << QStringList{"scoreboardItem", "historyItem"}
        << QStringList{"&Anzeigen ", "&Verlauf"};
}

void MenuTest::menuTreeHasItsCaptionsInOrder()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    // The name mainMenu is just a key for the menu bar and is not looked up. The cast gives both
    // branches a common pointer type.
    QWidget* container = parent == "mainMenu" ? static_cast<QWidget*>(mainWindow()->menuBar())
                                               : mainWindow()->findChild<QMenu*>(parent);
    QVERIFY(container);
    QStringList shownNames;
    QStringList shownCaptions;
    for (QAction* action : container->actions()) {
        // Names are read from the actions while the container is found as a QMenu, so the action
        // of a submenu has to carry the submenu's name too.
        shownNames << action->objectName();
        shownCaptions << action->text();
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }
    // Comparing whole lists also catches surplus entries and separators, which count as actions,
    // and not just missing or swapped ones.
    QCOMPARE(shownNames, items);
    QCOMPARE(shownCaptions, captions);
}

void MenuTest::itemsWithoutHandlerDoNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addRow("Voreinstellungen") << "settingsItem";
    QTest::addRow("Proportionale Funktionen") << "proportionalFunctionsItem";
    QTest::addRow("Additionsverfahren") << "additionItem";
}

// The item is verified first, because openFromMenu would return false for a missing one too. It
// must not lead to a submenu either.
void MenuTest::itemsWithoutHandlerDoNothing()
{
    QFETCH(QString, item);
    QVERIFY(menuItem(item));
    QVERIFY(!menuItem(item)->menu());
    // The systems window serves as witness: additionItem sits in the same menu as the two commands
    // that set this title.
    const QString titleBefore = systemsWindow()->windowTitle();
    QVERIFY(!openFromMenu(item, [](QDialog*) {}));
    QCOMPARE(systemsWindow()->windowTitle(), titleBefore);
}

void MenuTest::windowsOpenModally_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addRow("Gleichungen") << "equationWorksheetItem" << "WorksheetWindow";
    QTest::addRow("Einsetzungsgleichheit") << "substitutionTableItem" << "SubstitutionTableWindow";
    QTest::addRow("Graph Zeichnen") << "graphDrawingItem" << "GraphWindow";
    QTest::addRow("Funktionsgleichung") << "functionEquationItem" << "GraphWindow";
    QTest::addRow("aus zwei Punkten") << "twoPointsItem" << "GraphWindow";
    QTest::addRow("Steigung") << "slopeItem" << "SlopeWindow";
    QTest::addRow("Achsenabschnitt") << "interceptItem" << "SlopeWindow";
    QTest::addRow("Anzeigen") << "scoreboardItem" << "ScoreboardWindow";
    QTest::addRow("Gleichsetzungsverfahren") << "equalizationItem" << "SystemsWindow";
    QTest::addRow("Einsetzungsverfahren") << "substitutionItem" << "SystemsWindow";
}

// Takes class name and modality out of the callback and compares them afterwards, so that a
// mismatch ends the test itself and not merely the callback.
void MenuTest::windowsOpenModally()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QString shownClass;
    bool modal = false;
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        // Read while the window is open, because QDialog::exec takes back the modality it set when
        // it returns.
        modal = dialog->isModal();
    }));
    QCOMPARE(shownClass, window);
    QVERIFY(modal);
    // Closing only hides the window.
    QWidget* instance = nullptr;
    // Picks the shared instance whose class matches the row. Without a match the pointer stays
    // null and the check below fails.
    for (QWidget* candidate : std::initializer_list<QWidget*>{worksheetWindow(), substitutionTableWindow(), graphWindow(), slopeWindow(), scoreboardWindow(), systemsWindow()})
        if (window == QString::fromLatin1(candidate->metaObject()->className()))
            instance = candidate;
    QVERIFY(instance && instance->isHidden());
}

// Counts tick reads while windows are opened. The Trainer already exists here, so the reads made
// during creation are not part of the count.
void MenuTest::onlyTheSubstitutionTableSeeds()
{
    int seedings = 0;
    const TickSource previous = setTickSource([&] {
        ++seedings;
        return quint32(99);
    });
    QVERIFY(openFromMenu("equationWorksheetItem", [](QDialog*) {}));
    QCOMPARE(seedings, 0);
    // Starts at -1 so that a callback that never ran cannot be taken for a count of zero. Reading
    // the counter inside the window shows that the seeding happens on opening and not on closing.
    int seedingsWhenShown = -1;
    QVERIFY(openFromMenu("substitutionTableItem", [&](QDialog*) { seedingsWhenShown = seedings; }));
    QCOMPARE(seedingsWhenShown, 1);
    // A second opening has to seed again, which takes the count from 1 to 2; the four windows
    // opened next must leave it there.
    QVERIFY(openFromMenu("substitutionTableItem", [](QDialog*) {}));
    QCOMPARE(seedings, 2);
    for (const char* item : {"graphDrawingItem", "slopeItem", "scoreboardItem", "equalizationItem"})
        QVERIFY(openFromMenu(item, [](QDialog*) {}));
    QCOMPARE(seedings, 2);
    // The callback refers to the local counter, so it must not stay installed after this test.
    setTickSource(previous);
}

// The edit columns hold 0, 1 or keep. In the label columns an empty text means that the command
// clears the label, and the marker means that it leaves it alone.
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
    QTest::addRow("Graph Zeichnen") << "graphDrawingItem" << "Graph einer lineare Funktion zeichnen" << "Neue &Funktion"
        << 0 << 0 << "" << "" << untouched;
    QTest::addRow("Funktionsgleichung") << "functionEquationItem" << "Funktionsgleichung linearer Funktionen" << "Neuer &Graph"
        << 1 << 1 << "" << "" << "y(x)=                 x +";
    // This command changes neither fields nor labels, so what it shows depends on what was there
    // before.
    QTest::addRow("aus zwei Punkten") << "twoPointsItem" << "Von zwei Punkten zu linearen Funktionen" << "&Neue Punkte"
        << keep << keep << untouched << untouched << untouched;
}

// Fills the window with leftovers, opens it by the row's command and checks which of them were
// replaced and which survived.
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
    // Pins the run of blanks in the caption expected by the Funktionsgleichung row: 5 characters,
    // 17 blanks and 3 more characters make 25.
    QCOMPARE(QString("y(x)=                 x +").size(), 25);

    // Values a previous opening could have left.
    graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->setVisible(true);
    // The two fields start in opposite states, so showing both or hiding both has to change one of
    // them, and a command that keeps them is expected to end with the first shown and the second
    // hidden.
    graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->setVisible(false);
    graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->setText("Der 1. Punkt ist richtig");
    graphWindow()->findChild<QLabel*>(QStringLiteral("spareLabel"))->setText("alt");
    graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->setText("y(x) = 2x + 1");
    graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->setText("7");
    // One click counted towards a pair (a second click of a pair would start it again).
    for (int press = 0; press < 2 && graphWindow()->clickCount() != 1; ++press) {
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent calls the window's handler directly, so the press counts although the window
        // is hidden and no event loop runs.
        QCoreApplication::sendEvent(graphWindow(), &click);
    }
    // Without a pending click the later check for 0 would prove nothing.
    QCOMPARE(graphWindow()->clickCount(), 1);

    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(graphWindow()));
        QCOMPARE(graphWindow()->windowTitle(), caption);
        QCOMPARE(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text(), button3);
        // The last argument repeats the state set before the opening; it has to change together
        // with the preparation above.
        expectVisibility(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit")), edit1, true);
        expectVisibility(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit")), edit2, false);
        QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isHidden());
        expectCaption(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel")), label1, "Der 1. Punkt ist richtig");
        expectCaption(graphWindow()->findChild<QLabel*>(QStringLiteral("spareLabel")), label2, "alt");
        expectCaption(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel")), label3, "y(x) = 2x + 1");
        QCOMPARE(graphWindow()->clickCount(), 0);
        // The commands change whether the field shows but must not touch what was typed into it.
        QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->text(), QStringLiteral("7"));
    }));
}

// One bool describes two panels, as interceptPanel must show exactly when quotientPanel does not.
// The point is the place of answerEdit, which moves from x = 48 to x = 88 beside the longer
// caption.
void MenuTest::slopeWindowModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<bool>("panel2");
    QTest::addColumn<int>("image1");
    QTest::addColumn<QPoint>("edit1");
    QTest::addRow("Steigung") << "slopeItem" << "Steigung berechnen" << "m=" << true << 0 << QPoint(48, 15);
    QTest::addRow("Achsenabschnitt") << "interceptItem" << "y-Achsenabschnitt berechnen" << "y(x)=" << false << keep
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

    slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->setVisible(true);
    // Differs from the caption expected later, so the comparison shows that the command itself
    // sets it.
    slopeWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->setText("Neuer &Punkt");
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(slopeWindow()));
        QCOMPARE(slopeWindow()->windowTitle(), caption);
        QCOMPARE(slopeWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text(), QStringLiteral("&Neue Punkte"));
        QCOMPARE(slopeWindow()->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), label4);
        QCOMPARE(!slopeWindow()->findChild<QFrame*>(QStringLiteral("quotientPanel"))->isHidden(), panel2);
        QCOMPARE(!slopeWindow()->findChild<QFrame*>(QStringLiteral("interceptPanel"))->isHidden(), !panel2);
        QVERIFY(slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isHidden());
        // The picture was made visible above: slopeItem has to hide it, while interceptItem has to
        // leave it showing.
        expectVisibility(slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture")), image1, true);
        QCOMPARE(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->pos(), edit1);
    }));
}

// Covers the starting state that the mode table leaves out: interceptItem must keep a hidden
// picture hidden as well as a shown one shown. The last step then confirms that slopeItem hides
// it.
void MenuTest::slopeHelpPictureStaysUntilTheSlopeCommand()
{
    slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->setVisible(false);
    QVERIFY(openFromMenu("interceptItem", [](QDialog*) { QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isHidden()); }));
    slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->setVisible(true);
    QVERIFY(openFromMenu("interceptItem", [](QDialog*) { QVERIFY(!slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isHidden()); }));
    QVERIFY(openFromMenu("slopeItem", [](QDialog*) { QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isHidden()); }));
}

// setupRow is the common visibility of the two substitution fields and the equals sign between
// them.
void MenuTest::systemsWindowModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<bool>("setupRow");
    QTest::addRow("Gleichsetzungsverfahren") << "equalizationItem" << "Gleichsetzungsverfahren" << "y(x) =" << false;
    QTest::addRow("Einsetzungsverfahren") << "substitutionItem" << "Einsetzungsverfahren" << "" << true;
}

void MenuTest::systemsWindowModes()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, label2);
    QFETCH(bool, setupRow);

    systemsWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    // Both equations start with old text, so the resets are observable: the first goes back to its
    // bare left side in both modes, the second is emptied for the substitution command.
    systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation"))->setText("y(x) = -x+3");
    systemsWindow()->findChild<QLabel*>(QStringLiteral("secondEquation"))->setText("y(x) = 2x-6");
    systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft"))->setText("-x+3");
    // Looked up once and used on both sides of the opening. If no field has this name, filling and
    // checking are both skipped.
    auto* edit1 = systemsWindow()->findChild<QLineEdit*>("intersectionX");
    if (edit1)
        edit1->setText("3");
    QVERIFY(openFromMenu(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, static_cast<QDialog*>(systemsWindow()));
        QCOMPARE(systemsWindow()->windowTitle(), caption);
        QCOMPARE(systemsWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text(), QStringLiteral("&Neue Gleichungen"));
        QCOMPARE(systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), QStringLiteral("y(x) ="));
        QCOMPARE(systemsWindow()->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), label2);
        QVERIFY(systemsWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isHidden());
        // Asks for the controls' own hidden setting. All three have to agree with the row, so a
        // partly shown line fails.
        QCOMPARE(!systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft"))->isHidden(), setupRow);
        QCOMPARE(!systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionRight"))->isHidden(), setupRow);
        QCOMPARE(!systemsWindow()->findChild<QLabel*>(QStringLiteral("substitutionEquals"))->isHidden(), setupRow);
        // The entries are cleared before the window shows.
        QCOMPARE(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft"))->text(), QString());
        if (edit1)
            QCOMPARE(edit1->text(), QString());
    }));
}

QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
