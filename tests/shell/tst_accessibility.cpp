// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "screenreader.h"
#include "trainer.h"
#include "mainwindow.h"
#include "worksheetwindow.h"
#include "substitutiontablewindow.h"
#include "graphwindow.h"
#include "slopewindow.h"
#include "systemswindow.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using quimbel::test::menuItemNamed;
using quimbel::test::windowNamed;

namespace {

// Reads one accessibility text of an object the way a screen reader would get it. Without an
// interface it returns a marker string instead of an empty one, so a failed comparison prints that
// the object is not accessible at all.
QString accessibleText(QObject* object, QAccessible::Text kind)
{
    // Qt keeps the interface in its own cache and owns it, so it must not be deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QStringLiteral("<not accessible>");
}

// A copy of what matters in an event, because the QAccessibleEvent itself is valid only during the
// callback.
struct RecordedEvent {
    // Compared by address and not dereferenced after recording, since the widget may be gone by
    // then.
    QObject* object;
    QAccessible::Event type;
    // The accessible name at the moment of the event. Reading it later would hide an alert raised
    // before the label got its new text.
    QString name;
};

// What the windows tell an assistive technology, in order.
std::vector<RecordedEvent> recorded;

// The callback installed by initTestCase(). It asks for the name at once, while the event is being
// delivered, and appends to the list that aVerdictIsAnnounced() searches.
void recordEvent(QAccessibleEvent* event)
{
    // Null when the event belongs to an accessible element that is no QObject; such an event is
    // kept with an empty name.
    QObject* object = event->object();
    recorded.push_back({object, event->type(), object ? accessibleText(object, QAccessible::Name) : QString()});
}

} // namespace

// Opens the trainer's windows through their menu items and checks what an assistive technology is
// told about them. One listener serves the whole run, while init() and cleanup() give every data
// row a fresh trainer and an empty event list. Each test fetches its row, gets the dialog from
// open() and finds child widgets by object name, so renaming a widget in a window breaks the rows
// that mention it.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void controlsAreNamedForTheirTask_data();
    void controlsAreNamedForTheirTask();
    void everyFocusableControlHasAGermanName_data();
    void everyFocusableControlHasAGermanName();
    void taskAndVerdictLabelsSayWhatTheyShow_data();
    void taskAndVerdictLabelsSayWhatTheyShow();
    void aVerdictIsAnnounced_data();
    void aVerdictIsAnnounced();

private:
    // Returns null if either name is unknown, so every caller verifies the result before using it.
    QDialog* open(const QString& item, const QString& window);
    // Lives for one data row: made in init(), released in cleanup().
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

// If this fails, Qt Test runs none of the test functions, so a missing listener is not reported as
// many missing announcements.
void AccessibilityTest::initTestCase()
{
    // Offscreen there is no assistive technology: the test plays its part.
    QVERIFY(quimbel::test::listenAsScreenReader(recordEvent));
}

void AccessibilityTest::cleanupTestCase()
{
    quimbel::test::stopListening();
}

// Runs before every data row. The list is cleared after the trainer is made, so events raised
// while it is set up do not count for the row.
void AccessibilityTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
    recorded.clear();
}

// Runs after every data row and fails it if the trainer collected any error texts. The check comes
// last because QVERIFY2 returns on failure, which would otherwise skip the release of the trainer
// and the clearing of the list.
void AccessibilityTest::cleanup()
{
    // Copied first: after the reset the texts can no longer be reached through the trainer.
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    recorded.clear();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

// Looks up both the menu item and the window before handing them to the trainer, so a misspelt
// name in a row ends in a failed check in the test and not in a null pointer passed on.
QDialog* AccessibilityTest::open(const QString& item, const QString& window)
{
    QAction* action = menuItemNamed(item);
    QDialog* dialog = windowNamed(window);
    if (!action || !dialog)
        return nullptr;
    return trainer_->open(action, dialog);
}

// Each row holds a menu item, the window it opens, a control's object name and the exact name
// expected. One window serves several menu items, so the same control can need another name in
// each mode: "slopeEdit" is "Zufallszahl der Aufgabe" for graphDrawingItem but "Steigung m" for
// functionEquationItem.
void AccessibilityTest::controlsAreNamedForTheirTask_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The tag joins the first three values, for example "slopeItem SlopeWindow answerEdit", and so
    // stays unique as long as no control is listed twice for one menu item. The expected name is
    // decoded as UTF-8 because of its umlauts.
    const auto row = [](const char* item, const char* window, const char* control, const char* name) {
        QTest::addRow("%s %s %s", item, window, control) << item << window << control << QString::fromUtf8(name);
    };
    // Graph window: "&Graph Zeichnen", "&Funktionsgleichung", "Funktionsgleichung aus zwei &Punkten".
    row("graphDrawingItem", "GraphWindow", "slopeEdit", "Zufallszahl der Aufgabe");
    row("graphDrawingItem", "GraphWindow", "interceptEdit", "y-Achsenabschnitt");
    row("graphDrawingItem", "GraphWindow", "drawingArea", "Koordinatensystem");
    row("graphDrawingItem", "GraphWindow", "clearButton", "Koordinatensystem löschen");
    row("graphDrawingItem", "GraphWindow", "checkButton", "Prüfen");
    row("graphDrawingItem", "GraphWindow", "newTaskButton", "Neue Funktion");
    row("graphDrawingItem", "GraphWindow", "closeButton", "Schließen");
    // The same widgets as in the rows above, opened in another mode; a name set once for the
    // window would fail here.
    row("functionEquationItem", "GraphWindow", "slopeEdit", "Steigung m");
    row("functionEquationItem", "GraphWindow", "interceptEdit", "y-Achsenabschnitt");
    row("functionEquationItem", "GraphWindow", "newTaskButton", "Neuer Graph");
    row("functionEquationItem", "GraphWindow", "drawingArea", "Koordinatensystem");
    row("twoPointsItem", "GraphWindow", "slopeEdit", "Zufallszahl der Aufgabe");
    row("twoPointsItem", "GraphWindow", "newTaskButton", "Neue Punkte");
    row("twoPointsItem", "GraphWindow", "drawingArea", "Koordinatensystem");
    // Slope window: "&Steigung ausrechnen", "Y-&Achsenabschnitt".
    row("slopeItem", "SlopeWindow", "answerEdit", "Steigung m");
    row("slopeItem", "SlopeWindow", "slopeNumerator", "Zähler des Differenzenquotienten");
    row("slopeItem", "SlopeWindow", "slopeDenominator", "Nenner des Differenzenquotienten");
    row("slopeItem", "SlopeWindow", "clearButton", "Alle Eingaben löschen");
    row("slopeItem", "SlopeWindow", "newTaskButton", "Neue Punkte");
    row("slopeItem", "SlopeWindow", "helpButton", "Hilfe");
    row("slopeItem", "SlopeWindow", "closeButton", "Schließen");
    // The answer field changes its meaning with the mode: "Steigung m" under slopeItem, the
    // intercept here.
    row("interceptItem", "SlopeWindow", "answerEdit", "y-Achsenabschnitt");
    row("interceptItem", "SlopeWindow", "firstLineLeft", "Erste Rechenzeile, linke Seite");
    row("interceptItem", "SlopeWindow", "firstLineRight", "Erste Rechenzeile, rechte Seite");
    row("interceptItem", "SlopeWindow", "firstLineStep", "Erste Rechenzeile, Umformungsschritt");
    row("interceptItem", "SlopeWindow", "secondLineLeft", "Zweite Rechenzeile, linke Seite");
    row("interceptItem", "SlopeWindow", "secondLineRight", "Zweite Rechenzeile, rechte Seite");
    row("interceptItem", "SlopeWindow", "helpPicture", "Hilfebild: Steigung einer Geraden aus zwei Punkten");
    // Systems window: "&Gleichsetzungsverfahren", "&Einsetzungsverfahren".
    row("equalizationItem", "SystemsWindow", "intersectionX", "x-Koordinate des Schnittpunkts");
    row("equalizationItem", "SystemsWindow", "intersectionY", "y-Koordinate des Schnittpunkts");
    row("equalizationItem", "SystemsWindow", "setupFirst", "Ansatz, erster Term");
    row("equalizationItem", "SystemsWindow", "setupSecond", "Ansatz, zweiter Term");
    row("equalizationItem", "SystemsWindow", "transformedXSide", "Umgeformte Gleichung, Seite mit x");
    row("equalizationItem", "SystemsWindow", "transformedConstantSide", "Umgeformte Gleichung, Zahlenseite");
    row("equalizationItem", "SystemsWindow", "xLetter", "Lösungszeile, Buchstabe x");
    row("equalizationItem", "SystemsWindow", "xValue", "Wert von x");
    row("equalizationItem", "SystemsWindow", "yValue", "Wert von y");
    row("equalizationItem", "SystemsWindow", "newTaskButton", "Neue Gleichungen");
    row("substitutionItem", "SystemsWindow", "substitutionLeft", "Ansatz, linke Seite");
    row("substitutionItem", "SystemsWindow", "substitutionRight", "Ansatz, rechte Seite");
    // In this mode the two setup fields are a free working line, so they must not keep the names
    // they have under equalizationItem.
    row("substitutionItem", "SystemsWindow", "setupFirst", "Freie Rechenzeile, linke Seite");
    row("substitutionItem", "SystemsWindow", "setupSecond", "Freie Rechenzeile, rechte Seite");
    row("substitutionItem", "SystemsWindow", "intersectionX", "x-Koordinate des Schnittpunkts");
    // The drills and the scoreboard have one mode each.
    row("equationWorksheetItem", "WorksheetWindow", "equationStep", "Umformungsschritt zur Gleichung");
    row("equationWorksheetItem", "WorksheetWindow", "thirdLineLeft", "Zeile 3, linke Seite");
    row("equationWorksheetItem", "WorksheetWindow", "resultRight", "Ergebnis, rechte Seite");
    row("equationWorksheetItem", "WorksheetWindow", "newTaskButton", "Neu");
    row("substitutionTableItem", "SubstitutionTableWindow", "substitutionTable", "Einsetzungstabelle");
    row("substitutionTableItem", "SubstitutionTableWindow", "checkButton", "Prüfen");
    row("scoreboardItem", "ScoreboardWindow", "scoreTable", "Punktetabelle");
    row("scoreboardItem", "ScoreboardWindow", "gradeButton", "Note berechnen");
    row("scoreboardItem", "ScoreboardWindow", "loadButton", "Altes Ergebnis laden");
}

void AccessibilityTest::controlsAreNamedForTheirTask()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    // Searched as a plain QWidget, because the rows name entry fields, buttons, a drawing area and
    // tables alike.
    auto* widget = dialog->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
}

// One row for each of the ten menu items, so that every mode of a shared window is walked
// separately.
void AccessibilityTest::everyFocusableControlHasAGermanName_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    // Only the first entry spells out std::pair. It fixes the element type as a pair of C strings,
    // which the braced entries after it then convert to.
    for (const auto& [item, window] : {std::pair{"graphDrawingItem", "GraphWindow"}, {"functionEquationItem", "GraphWindow"}, {"twoPointsItem", "GraphWindow"},
                                       {"slopeItem", "SlopeWindow"}, {"interceptItem", "SlopeWindow"}, {"equalizationItem", "SystemsWindow"},
                                       {"substitutionItem", "SystemsWindow"}, {"equationWorksheetItem", "WorksheetWindow"}, {"substitutionTableItem", "SubstitutionTableWindow"},
                                       {"scoreboardItem", "ScoreboardWindow"}})
        QTest::addRow("%s %s", item, window) << item << window;
}

// Covers controls that controlsAreNamedForTheirTask() does not list: it takes whatever can get the
// focus and checks the form of the name, not its wording. A control added to a window is therefore
// tested without a new row.
void AccessibilityTest::everyFocusableControlHasAGermanName()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    int named = 0;
    for (const auto& [objectName, name] : quimbel::test::focusableControls(dialog)) {
        // A name of blanks alone counts as missing; the message gives the object name, as there is
        // no other way to tell which control it was.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(objectName));
        // The ampersand marks a shortcut letter in captions such as "&Graph Zeichnen" and does not
        // belong in a spoken name.
        QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(name));
        // Designed spellings such as "ae" stay in the captions; names we add use umlauts.
        QVERIFY2(!name.contains(QLatin1String("Zaehler")) && !name.contains(QLatin1String("Loesung")), qPrintable(name));
        ++named;
    }
    // Without a lower bound an empty list of controls would pass, since the loop would check
    // nothing.
    QVERIFY(named >= 3);
}

void AccessibilityTest::taskAndVerdictLabelsSayWhatTheyShow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    // The tag is made of window and label only, so a label may appear once per window; listing it
    // for a second menu item would repeat a tag.
    const auto row = [](const char* item, const char* window, const char* button, const char* label, const char* role) {
        QTest::addRow("%s %s", window, label) << item << window << button << label << QString::fromUtf8(role);
    };
    row("graphDrawingItem", "GraphWindow", "newTaskButton", "functionLabel", "Aufgabe");
    row("graphDrawingItem", "GraphWindow", "newTaskButton", "messageLabel", "Hinweis und Bewertung");
    row("slopeItem", "SlopeWindow", "newTaskButton", "pointPLabel", "Aufgabe: Punkt P");
    row("slopeItem", "SlopeWindow", "newTaskButton", "pointQLabel", "Aufgabe: Punkt Q");
    row("interceptItem", "SlopeWindow", "newTaskButton", "answerCaption", "Aufgabe");
    row("slopeItem", "SlopeWindow", "newTaskButton", "messageLabel", "Hinweis und Bewertung");
    row("equalizationItem", "SystemsWindow", "newTaskButton", "firstEquation", "Aufgabe: erste Gleichung");
    row("substitutionItem", "SystemsWindow", "newTaskButton", "secondEquation", "Aufgabe: zweite Gleichung");
    row("equalizationItem", "SystemsWindow", "newTaskButton", "messageLabel", "Hinweis und Bewertung");
    row("equationWorksheetItem", "WorksheetWindow", "newTaskButton", "equationLeft", "Aufgabe: linke Seite der Gleichung");
    row("equationWorksheetItem", "WorksheetWindow", "newTaskButton", "equationRight", "Aufgabe: rechte Seite der Gleichung");
    // The scoreboard rows put the grade button in the "newTask" column: it is the click that fills
    // these labels.
    row("scoreboardItem", "ScoreboardWindow", "gradeButton", "gradeLabel", "Note");
    row("scoreboardItem", "ScoreboardWindow", "gradeButton", "totalLabel", "Gesamtpunktzahl");
}

// Separates the two texts of a label: the name must be the shown text, the description must tell
// its role. The button is clicked first so that the label has something to show.
void AccessibilityTest::taskAndVerdictLabelsSayWhatTheyShow()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QString, label);
    QFETCH(QString, description);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    auto* button = dialog->findChild<QPushButton*>(newTask);
    auto* shown = dialog->findChild<QLabel*>(label);
    QVERIFY(button && shown);
    QTest::mouseClick(button, Qt::LeftButton);
    // An empty label would make the name comparison below pass with two empty strings.
    QVERIFY(!shown->text().isEmpty());
    // The label reads out what it shows, and says what that is.
    QCOMPARE(accessibleText(shown, QAccessible::Name), shown->text());
    QCOMPARE(accessibleText(shown, QAccessible::Description), description);
}

// In "clicks" every button but the last prepares the window, and the last one must bring the
// verdict. Further steps can be put in front without changing the test.
void AccessibilityTest::aVerdictIsAnnounced_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("label");
    const QStringList newTaskThenCheck{QStringLiteral("newTaskButton"), QStringLiteral("checkButton")};
    QTest::addRow("graph drawing") << "graphDrawingItem" << "GraphWindow" << newTaskThenCheck << "messageLabel";
    QTest::addRow("function equation") << "functionEquationItem" << "GraphWindow" << newTaskThenCheck << "messageLabel";
    QTest::addRow("slope") << "slopeItem" << "SlopeWindow" << newTaskThenCheck << "messageLabel";
    QTest::addRow("y-intercept") << "interceptItem" << "SlopeWindow" << newTaskThenCheck << "messageLabel";
    QTest::addRow("equalization") << "equalizationItem" << "SystemsWindow" << newTaskThenCheck << "messageLabel";
    QTest::addRow("substitution") << "substitutionItem" << "SystemsWindow" << newTaskThenCheck << "messageLabel";
    // Needs no preparation, so the list has a single click and nothing is pressed before the first
    // count.
    QTest::addRow("grade") << "scoreboardItem" << "ScoreboardWindow" << QStringList{QStringLiteral("gradeButton")} << "gradeLabel";
}

void AccessibilityTest::aVerdictIsAnnounced()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QStringList, clicks);
    QFETCH(QString, label);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    auto* verdict = dialog->findChild<QLabel*>(label);
    QVERIFY(verdict);
    // Counts the alerts recorded for the verdict label. If one of them carried a name other than
    // the label's present text, it returns -1, which equals neither expected count, so the
    // comparison fails in both places.
    const auto alertsFor = [&] {
        int alerts = 0;
        for (const RecordedEvent& event : recorded)
            if (event.object == verdict && event.type == QAccessible::Alert) {
                ++alerts;
                // Read out at the moment of the alert: the new verdict.
                if (event.name != verdict->text())
                    return -1;
            }
        return alerts;
    };

    // Stops before the last click: with two entries only the first is pressed here, with one entry
    // none.
    for (int step = 0; step + 1 < clicks.size(); ++step)
        QTest::mouseClick(dialog->findChild<QPushButton*>(clicks[step]), Qt::LeftButton);
    // A new task is no verdict.
    QCOMPARE(alertsFor(), 0);
    // Drops what the preparation raised, so that the events counted below come from the last click
    // alone.
    recorded.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>(clicks.last()), Qt::LeftButton);
    QVERIFY(!verdict->text().isEmpty());
    // What a screen reader reads out for the label: the new verdict.
    QCOMPARE(accessibleText(verdict, QAccessible::Name), verdict->text());
    // Exactly one: none would leave the verdict unspoken, two would have it read out twice.
    QCOMPARE(alertsFor(), 1);
    // The label itself reports its new text as its name.
    const bool nameChanged = std::any_of(recorded.begin(), recorded.end(), [&](const RecordedEvent& event) {
        // One match is enough here; unlike alerts, name changes are not counted.
        return event.object == verdict && event.type == QAccessible::NameChanged;
    });
    QVERIFY(nameChanged);
}

// Creates the QApplication that widgets need and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
