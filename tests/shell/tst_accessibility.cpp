#include "ausw.h"
#include "screenreader.h"
#include "trainer.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

using quimbel::test::menuItemNamed;
using quimbel::test::windowNamed;

namespace {

QString accessibleText(QObject* object, QAccessible::Text kind)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QStringLiteral("<not accessible>");
}

struct RecordedEvent {
    QObject* object;
    QAccessible::Event type;
    QString name;
};

// What the windows tell an assistive technology, in order.
std::vector<RecordedEvent> recorded;

void recordEvent(QAccessibleEvent* event)
{
    QObject* object = event->object();
    recorded.push_back({object, event->type(), object ? accessibleText(object, QAccessible::Name) : QString()});
}

} // namespace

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
    QDialog* open(const QString& item, const QString& window);
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void AccessibilityTest::initTestCase()
{
    // Offscreen there is no assistive technology: the test plays its part.
    QVERIFY(quimbel::test::listenAsScreenReader(recordEvent));
}

void AccessibilityTest::cleanupTestCase()
{
    quimbel::test::stopListening();
}

void AccessibilityTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
    recorded.clear();
}

void AccessibilityTest::cleanup()
{
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    recorded.clear();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

QDialog* AccessibilityTest::open(const QString& item, const QString& window)
{
    QAction* action = menuItemNamed(item);
    QDialog* dialog = windowNamed(window);
    if (!action || !dialog)
        return nullptr;
    return trainer_->open(action, dialog);
}

void AccessibilityTest::controlsAreNamedForTheirTask_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* item, const char* window, const char* control, const char* name) {
        QTest::addRow("%s %s %s", item, window, control) << item << window << control << QString::fromUtf8(name);
    };
    // Graph window: "&Graph Zeichnen", "&Funktionsgleichung", "Funktionsgleichung aus zwei &Punkten".
    row("MenuItem11", "Form4", "Edit1", "Zufallszahl der Aufgabe");
    row("MenuItem11", "Form4", "Edit2", "y-Achsenabschnitt");
    row("MenuItem11", "Form4", "Zeichenflaeche", "Koordinatensystem");
    row("MenuItem11", "Form4", "Button1", "Koordinatensystem löschen");
    row("MenuItem11", "Form4", "Button2", "Prüfen");
    row("MenuItem11", "Form4", "Button3", "Neue Funktion");
    row("MenuItem11", "Form4", "BitBtn1", "Schließen");
    row("MenuItem10", "Form4", "Edit1", "Steigung m");
    row("MenuItem10", "Form4", "Edit2", "y-Achsenabschnitt");
    row("MenuItem10", "Form4", "Button3", "Neuer Graph");
    row("MenuItem10", "Form4", "Zeichenflaeche", "Koordinatensystem");
    row("MenuItem13", "Form4", "Edit1", "Zufallszahl der Aufgabe");
    row("MenuItem13", "Form4", "Button3", "Neue Punkte");
    row("MenuItem13", "Form4", "Zeichenflaeche", "Koordinatensystem");
    // Slope window: "&Steigung ausrechnen", "Y-&Achsenabschnitt".
    row("MenuItem12", "Form5", "Edit1", "Steigung m");
    row("MenuItem12", "Form5", "Edit2", "Zähler des Differenzenquotienten");
    row("MenuItem12", "Form5", "Edit3", "Nenner des Differenzenquotienten");
    row("MenuItem12", "Form5", "Button1", "Alle Eingaben löschen");
    row("MenuItem12", "Form5", "Button3", "Neue Punkte");
    row("MenuItem12", "Form5", "Button4", "Hilfe");
    row("MenuItem12", "Form5", "BitBtn1", "Schließen");
    row("MenuItem8", "Form5", "Edit1", "y-Achsenabschnitt");
    row("MenuItem8", "Form5", "Edit4", "Erste Rechenzeile, linke Seite");
    row("MenuItem8", "Form5", "Edit5", "Erste Rechenzeile, rechte Seite");
    row("MenuItem8", "Form5", "Edit6", "Erste Rechenzeile, Umformungsschritt");
    row("MenuItem8", "Form5", "Edit7", "Zweite Rechenzeile, linke Seite");
    row("MenuItem8", "Form5", "Edit8", "Zweite Rechenzeile, rechte Seite");
    row("MenuItem8", "Form5", "Image1", "Hilfebild: Steigung einer Geraden aus zwei Punkten");
    // Systems window: "&Gleichsetzungsverfahren", "&Einsetzungsverfahren".
    row("MenuItem18", "Form6", "Edit1", "x-Koordinate des Schnittpunkts");
    row("MenuItem18", "Form6", "Edit12", "y-Koordinate des Schnittpunkts");
    row("MenuItem18", "Form6", "Edit2", "Ansatz, erster Term");
    row("MenuItem18", "Form6", "Edit3", "Ansatz, zweiter Term");
    row("MenuItem18", "Form6", "Edit5", "Umgeformte Gleichung, Seite mit x");
    row("MenuItem18", "Form6", "Edit6", "Umgeformte Gleichung, Zahlenseite");
    row("MenuItem18", "Form6", "Edit8", "Lösungszeile, Buchstabe x");
    row("MenuItem18", "Form6", "Edit9", "Wert von x");
    row("MenuItem18", "Form6", "Edit11", "Wert von y");
    row("MenuItem18", "Form6", "Button3", "Neue Gleichungen");
    row("MenuItem20", "Form6", "Edit13", "Ansatz, linke Seite");
    row("MenuItem20", "Form6", "Edit14", "Ansatz, rechte Seite");
    row("MenuItem20", "Form6", "Edit2", "Freie Rechenzeile, linke Seite");
    row("MenuItem20", "Form6", "Edit3", "Freie Rechenzeile, rechte Seite");
    row("MenuItem20", "Form6", "Edit1", "x-Koordinate des Schnittpunkts");
    // The drills and the scoreboard have one mode each.
    row("MenuItem4", "Form2", "Edit1", "Umformungsschritt zur Gleichung");
    row("MenuItem4", "Form2", "Edit5", "Zeile 3, linke Seite");
    row("MenuItem4", "Form2", "Edit9", "Ergebnis, rechte Seite");
    row("MenuItem4", "Form2", "Button2", "Neu");
    row("MenuItem5", "Form3", "StringGrid1", "Einsetzungstabelle");
    row("MenuItem5", "Form3", "Button1", "Prüfen");
    row("MenuItem16", "ergebnis", "StringGrid1", "Punktetabelle");
    row("MenuItem16", "ergebnis", "Button1", "Note berechnen");
    row("MenuItem16", "ergebnis", "Button2", "Altes Ergebnis laden");
}

void AccessibilityTest::controlsAreNamedForTheirTask()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    auto* widget = dialog->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
}

void AccessibilityTest::everyFocusableControlHasAGermanName_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    for (const auto& [item, window] : {std::pair{"MenuItem11", "Form4"}, {"MenuItem10", "Form4"}, {"MenuItem13", "Form4"},
                                       {"MenuItem12", "Form5"}, {"MenuItem8", "Form5"}, {"MenuItem18", "Form6"},
                                       {"MenuItem20", "Form6"}, {"MenuItem4", "Form2"}, {"MenuItem5", "Form3"},
                                       {"MenuItem16", "ergebnis"}})
        QTest::addRow("%s %s", item, window) << item << window;
}

void AccessibilityTest::everyFocusableControlHasAGermanName()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QDialog* dialog = open(item, window);
    QVERIFY(dialog);
    int named = 0;
    for (const auto& [objectName, name] : quimbel::test::focusableControls(dialog)) {
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(objectName));
        QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(name));
        // Designed spellings such as "ae" stay in the captions; names we add use umlauts.
        QVERIFY2(!name.contains(QLatin1String("Zaehler")) && !name.contains(QLatin1String("Loesung")), qPrintable(name));
        ++named;
    }
    QVERIFY(named >= 3);
}

void AccessibilityTest::taskAndVerdictLabelsSayWhatTheyShow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* item, const char* window, const char* button, const char* label, const char* role) {
        QTest::addRow("%s %s", window, label) << item << window << button << label << QString::fromUtf8(role);
    };
    row("MenuItem11", "Form4", "Button3", "Label3", "Aufgabe");
    row("MenuItem11", "Form4", "Button3", "Label1", "Hinweis und Bewertung");
    row("MenuItem12", "Form5", "Button3", "Label1", "Aufgabe: Punkt P");
    row("MenuItem12", "Form5", "Button3", "Label2", "Aufgabe: Punkt Q");
    row("MenuItem8", "Form5", "Button3", "Label4", "Aufgabe");
    row("MenuItem12", "Form5", "Button3", "Label5", "Hinweis und Bewertung");
    row("MenuItem18", "Form6", "Button3", "Label1", "Aufgabe: erste Gleichung");
    row("MenuItem20", "Form6", "Button3", "Label2", "Aufgabe: zweite Gleichung");
    row("MenuItem18", "Form6", "Button3", "Label5", "Hinweis und Bewertung");
    row("MenuItem4", "Form2", "Button2", "Label1", "Aufgabe: linke Seite der Gleichung");
    row("MenuItem4", "Form2", "Button2", "Label3", "Aufgabe: rechte Seite der Gleichung");
    row("MenuItem16", "ergebnis", "Button1", "Label4", "Note");
    row("MenuItem16", "ergebnis", "Button1", "Label3", "Gesamtpunktzahl");
}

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
    QVERIFY(!shown->text().isEmpty());
    // The label reads out what it shows, and says what that is.
    QCOMPARE(accessibleText(shown, QAccessible::Name), shown->text());
    QCOMPARE(accessibleText(shown, QAccessible::Description), description);
}

void AccessibilityTest::aVerdictIsAnnounced_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("label");
    const QStringList newTaskThenCheck{QStringLiteral("Button3"), QStringLiteral("Button2")};
    QTest::addRow("graph drawing") << "MenuItem11" << "Form4" << newTaskThenCheck << "Label1";
    QTest::addRow("function equation") << "MenuItem10" << "Form4" << newTaskThenCheck << "Label1";
    QTest::addRow("slope") << "MenuItem12" << "Form5" << newTaskThenCheck << "Label5";
    QTest::addRow("y-intercept") << "MenuItem8" << "Form5" << newTaskThenCheck << "Label5";
    QTest::addRow("equalization") << "MenuItem18" << "Form6" << newTaskThenCheck << "Label5";
    QTest::addRow("substitution") << "MenuItem20" << "Form6" << newTaskThenCheck << "Label5";
    QTest::addRow("grade") << "MenuItem16" << "ergebnis" << QStringList{QStringLiteral("Button1")} << "Label4";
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

    for (int step = 0; step + 1 < clicks.size(); ++step)
        QTest::mouseClick(dialog->findChild<QPushButton*>(clicks[step]), Qt::LeftButton);
    // A new task is no verdict.
    QCOMPARE(alertsFor(), 0);
    recorded.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>(clicks.last()), Qt::LeftButton);
    QVERIFY(!verdict->text().isEmpty());
    // What a screen reader reads out for the label: the new verdict.
    QCOMPARE(accessibleText(verdict, QAccessible::Name), verdict->text());
    QCOMPARE(alertsFor(), 1);
    // The label itself reports its new text as its name.
    const bool nameChanged = std::any_of(recorded.begin(), recorded.end(), [&](const RecordedEvent& event) {
        return event.object == verdict && event.type == QAccessible::NameChanged;
    });
    QVERIFY(nameChanged);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
