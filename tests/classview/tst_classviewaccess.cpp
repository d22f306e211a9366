// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classfigures.h"
#include "classviewschool.h"
#include "classviewwindow.h"
#include "desktopidentity.h"
#include "logindialog.h"
#include "programfont.h"
#include "pupilhistorydialog.h"
#include "screenreader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

using namespace quimbel::classview;
using quimbel::schoolserver::LoginAudience;

// Test data columns hold this type by value in focusAfterAFailedRead_data(). The macro has to stay
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(quimbel::schoolserver::SettingsReading)

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime readAt()
{
    return QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin);
}

// Builds one saved practice result. The four slots of `right` and `wrong` belong together by
// index, one slot for one exercise.
quimbel::history::HistoryEntry entryAt(int daysBefore, double percentage, std::array<qint32, 4> right,
                                       std::array<qint32, 4> wrong)
{
    quimbel::history::HistoryEntry entry;
    // addDays() keeps the wall-clock time even across a change to summer time. Two days before 30
    // March 2026, 10:00 is 28 March, 10:00, although the clocks went forward on the 29th.
    entry.savedAt = readAt().addDays(-daysBefore);
    entry.result.right = right;
    entry.result.wrong = wrong;
    // The sum of the right answers alone: {3, 3, 0, 0} right with {1, 1, 0, 0} wrong gives 6, not
    // 8.
    entry.result.total = right[0] + right[1] + right[2] + right[3];
    // Taken as given and not worked out from the counts, so a test can choose a percentage without
    // matching answers: Anna's first entry has 6 of 8 right and still says 60.
    entry.result.percentage = percentage;
    entry.result.grade = QStringLiteral("gut");
    return entry;
}

// Three entries, oldest first: 21, 25 and 28 March, with 60, 70 and 80 percent, a mean of 70. Per
// exercise, the first slot has 15 right and 4 wrong (21.1 % wrong), the second 6 right and 3 wrong
// (33.3 %). That makes the second slot the weakest, which the expected "Funktionsgleichung“: 33,3
// %" texts rely on. Changing a count here changes those sentences.
PupilEntries anna()
{
    return {QStringLiteral("anna"), QStringLiteral("Anna Arndt"),
            {entryAt(9, 60, {3, 3, 0, 0}, {1, 1, 0, 0}), entryAt(5, 70, {4, 3, 0, 0}, {1, 2, 0, 0}),
             entryAt(2, 80, {8, 0, 0, 0}, {2, 0, 0, 0})}};
}

// Anna practised in the last days; Cem has no entry in the teacher's classes.
ClassReply classReply()
{
    ClassReply reading;
    reading.classes = {QStringLiteral("7a")};
    reading.className = QStringLiteral("7a");
    // Set before the pupils are added, because figuresOf() gets this moment as its point of
    // reference. Anna's entries are 9, 5 and 2 days old then, so all of them fall into the last
    // four weeks.
    reading.readAt = readAt();
    reading.pupils.push_back(figuresOf(anna(), reading.readAt));
    reading.pupils.push_back(figuresOf(PupilEntries{QStringLiteral("cem"), QStringLiteral("Cem Çelik"), {}}, reading.readAt));
    return reading;
}

// A reply that carries only a problem: no classes, no pupils and no moment of reading. Shown after
// classReply(), it lets a test see what the window keeps from the earlier reading.
ClassReply problemReply(ReadProblem problem)
{
    ClassReply reading;
    reading.problem = problem;
    return reading;
}

// The same login goes into the windows and into readProblemText(), so the expected problem texts
// are built from the same input as the shown ones.
const QString teacher = QStringLiteral("frau.albers");

// A server that is not there: its socket folder does not exist.
quimbel::schoolserver::SettingsReading unreachableServer()
{
    return test::testSettings(QStringLiteral("/nonexistent/quimbel8-no-server"), QStringLiteral("schule"));
}

// A window of each kind in each state a reader meets it in, shown.
std::unique_ptr<QWidget> scene(const QString& name)
{
    std::unique_ptr<QWidget> shown;
    if (name.startsWith(QLatin1String("class view"))) {
        auto window = std::make_unique<ClassViewWindow>(quimbel::schoolserver::SettingsReading{}, teacher);
        // Two scenes need the class first. For "problem over a class" the problem reply follows
        // below, so the order of these ifs matters: the failure has to arrive while a class is
        // already displayed.
        if (name == QLatin1String("class view, class shown") || name == QLatin1String("class view, problem over a class"))
            window->showReply(classReply());
        if (name == QLatin1String("class view, no server"))
            window->showReply(problemReply(ReadProblem::NotConfigured));
        if (name == QLatin1String("class view, problem over a class"))
            window->showReply(problemReply(ReadProblem::NotReachable));
        shown = std::move(window);
    } else if (name.startsWith(QLatin1String("pupil dialog"))) {
        auto dialog = std::make_unique<PupilHistoryDialog>(QStringLiteral("anna"), QStringLiteral("Anna Arndt"));
        if (name == QLatin1String("pupil dialog, entries"))
            dialog->showEntries(anna());
        if (name == QLatin1String("pupil dialog, no entries"))
            dialog->showEntries({QStringLiteral("anna"), QStringLiteral("Anna Arndt"), {}});
        if (name == QLatin1String("pupil dialog, failed"))
            dialog->showProblem(readProblemText(ReadProblem::NotReachable, {}, teacher));
        shown = std::move(dialog);
    } else if (name == QLatin1String("login, pupil")) {
        shown = std::make_unique<LoginDialog>(LoginAudience::Pupil, QStringLiteral("clara"));
    } else if (name == QLatin1String("login, teacher")) {
        shown = std::make_unique<LoginDialog>(LoginAudience::Teacher, teacher);
    } else if (name == QLatin1String("login, teacher refused")) {
        shown = std::make_unique<LoginDialog>(LoginAudience::Teacher, teacher, true);
    }
    if (shown) {
        shown->show();
        // A window that does not get exposed only leaves a warning in the log. The caller still
        // gets it and fails, if at all, on its own checks.
        if (!QTest::qWaitForWindowExposed(shown.get()))
            qWarning("the window did not show");
    }
    return shown;
}

// Asks Qt's accessibility layer, not the widget's own properties, so the answer includes what Qt
// derives itself, such as a button's name from its caption. Qt owns and caches the interface, so
// nothing is deleted here. A widget without one gives a null text.
QString heard(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

// The heading of `column` as the table offers it to a screen reader.
QAccessibleInterface* headerCell(QTableView* table, int column)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    int seen = 0;
    for (int child = 0; face && child < face->childCount(); ++child) {
        QAccessibleInterface* cell = face->child(child);
        // `seen` grows only for children with the header role, because && stops before the
        // increment otherwise. For column 1 the first heading compares 0 with 1 and moves on, the
        // second compares 1 with 1 and is returned. Other children, such as data cells, do not
        // shift the count.
        if (cell && cell->role() == QAccessible::ColumnHeader && seen++ == column)
            return cell;
    }
    return nullptr;
}

// Row and column count data cells only, without the headings, and follow the order on screen.
// Sorting the table therefore changes which pupil a row number means. Gives null when the widget
// offers no table interface.
QAccessibleInterface* tableCell(QTableView* table, int row, int column)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = face ? face->tableInterface() : nullptr;
    return cells ? cells->cellAt(row, column) : nullptr;
}

// What the stand-in screen reader was told, as event type and the object it concerned.
struct Told {
    QAccessible::Event type;
    // Serves only as an identity to compare with. The widget may be gone by the time the list is
    // searched, so it must not be dereferenced.
    QObject* object;
    int child;
};
// Filled by listen() and searched by wasTold(). Tests clear it right before the step they examine,
// since showing a window or moving the focus raises events of its own.
std::vector<Told> told;

void listen(QAccessibleEvent* event)
{
    // Copies the fields out, because the event object itself lives only for the duration of the
    // call.
    told.push_back({event->type(), event->object(), event->child()});
}

// Shown and active, so the keyboard reaches it.
bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Looks at type and object, not at order or number of events. Qt reports a cell's focus with the
// table as the object, so an event for one cell counts as one for its table.
bool wasTold(QAccessible::Event type, const QObject* object)
{
    return std::any_of(told.begin(), told.end(),
                       [&](const Told& event) { return event.type == type && event.object == object; });
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data
// fills the table for its namesake, which then runs once per row; initTestCase, init and
// cleanupTestCase frame the run and are no tests themselves.
class ClassViewAccessTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void whatAReaderHears_data();
    void whatAReaderHears();
    void everyNameHoldsItsCaption_data();
    void everyNameHoldsItsCaption();
    void emptyCellsAndHeadingsInWords();
    void statusChangesAreHeard();
    void focusAfterAFailedRead_data();
    void focusAfterAFailedRead();
    void currentRowOnlyWithTheFocus();
    void sortingByKeyboard();
    void tabLeavesEveryTable();
    void pupilDialogStartsAtTheNewestEntry();
};

void ClassViewAccessTest::initTestCase()
{
    // Expected texts contain wall-clock times, so the run needs a known time zone. A failure in
    // this function keeps Qt Test from running any of the test functions.
    QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
    quimbel::applyProgramFont();
    // The program loads Qt's German texts; the dialog's buttons come from them.
    QVERIFY(quimbel::installGermanQtTexts(*QCoreApplication::instance()));
    // Registered once for the whole run; from here on the accessibility events reach listen() and
    // collect in `told`.
    QVERIFY(quimbel::test::listenAsScreenReader(listen));
}

void ClassViewAccessTest::init()
{
    // Runs before each test function and each of its data rows, so events from one row cannot
    // satisfy a check in the next.
    told.clear();
}

void ClassViewAccessTest::cleanupTestCase()
{
    // Ends what initTestCase() started, so that events raised after the last test no longer reach
    // `told`.
    quimbel::test::stopListening();
}

void ClassViewAccessTest::whatAReaderHears_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // May be null as well, as for the chart in the pupil dialog: its text is then left unchecked.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value"); // a null text: not asked

    // Empty but not null, which demands that the control says nothing here. `notAsked` is null and
    // skips the check. The two compare equal with ==, so only isNull() tells them apart and
    // neither can stand in for the other.
    const QString none = QLatin1String("");
    const QString notAsked;
    // Opens a row named after scene and control and fills the first two columns. The caller has to
    // stream the other four in the order declared above: role, name, description, value. Roles are
    // cast to int because that column is an int and Qt Test insists on the exact type.
    const auto row = [](const QString& scene, const QString& control) -> QTestData& {
        return QTest::addRow("%s: %s", qPrintable(scene), qPrintable(control)) << scene << control;
    };

    const QString empty = QStringLiteral("class view, before a read");
    // On Linux a combo box's name is its current text, its own name only while that is empty; the
    // label whose buddy it is names it too.
    row(empty, QStringLiteral("classChooser")) << int(QAccessible::ComboBox) << QStringLiteral("Klasse") << none << none;
    row(empty, QStringLiteral("refreshButton")) << int(QAccessible::Button) << QStringLiteral("Aktualisieren")
                                                << QStringLiteral("Die Klasse neu vom Schulserver lesen (F5)") << notAsked;
    row(empty, QStringLiteral("freshnessLabel")) << int(QAccessible::StaticText)
                                                 << QStringLiteral("Stand: noch nichts gelesen")
                                                 << QStringLiteral("Stand der Daten") << notAsked;
    row(empty, QStringLiteral("sortChooser")) << int(QAccessible::ComboBox) << QStringLiteral("Name, aufsteigend")
                                              << none << QStringLiteral("Name, aufsteigend");
    row(empty, QStringLiteral("pupilTable")) << int(QAccessible::Table)
                                             << QStringLiteral("Schülerinnen und Schüler der Klasse")
                                             << QStringLiteral("Sortiert nach „Name“, aufsteigend") << notAsked;
    row(empty, QStringLiteral("distributionTitleLabel")) << int(QAccessible::StaticText)
                                                    << QStringLiteral("Notenverteilung der letzten vier Wochen") << none
                                                    << notAsked;
    row(empty, QStringLiteral("distributionView"))
        << int(QAccessible::Client) << QStringLiteral("Notenverteilung der letzten vier Wochen")
        << QStringLiteral("Notenverteilung der letzten vier Wochen: keine Klasse angezeigt") << notAsked;
    row(empty, QStringLiteral("detailButton"))
        << int(QAccessible::Button) << QStringLiteral("Verlauf ansehen …")
        << QStringLiteral("Den Verlauf der gewählten Schülerin oder des gewählten Schülers ansehen") << notAsked;
    row(empty, QStringLiteral("printButton")) << int(QAccessible::Button) << QStringLiteral("Drucken …")
                                              << QStringLiteral("Klassenbericht drucken") << notAsked;
    row(empty, QStringLiteral("csvButton")) << int(QAccessible::Button) << QStringLiteral("Als CSV speichern …")
                                            << QStringLiteral("Klassentabelle als CSV speichern") << notAsked;
    row(empty, QStringLiteral("closeButton")) << int(QAccessible::Button) << QStringLiteral("Schließen") << none << notAsked;

    // Nothing was read before the problem came, so the message appears while the freshness line
    // still says that nothing has been read.
    const QString noServer = QStringLiteral("class view, no server");
    row(noServer, QStringLiteral("messageLabel"))
        << int(QAccessible::StaticText)
        << readProblemText(ReadProblem::NotConfigured, {}, teacher) << QStringLiteral("Meldung") << notAsked;
    row(noServer, QStringLiteral("freshnessLabel")) << int(QAccessible::StaticText)
                                                    << QStringLiteral("Stand: noch nichts gelesen")
                                                    << QStringLiteral("Stand der Daten") << notAsked;

    const QString shown = QStringLiteral("class view, class shown");
    row(shown, QStringLiteral("classChooser")) << int(QAccessible::ComboBox) << QStringLiteral("7a") << none
                                               << QStringLiteral("7a");
    row(shown, QStringLiteral("freshnessLabel")) << int(QAccessible::StaticText) << QStringLiteral("Stand: 30.03.2026 10:00")
                                                 << QStringLiteral("Stand der Daten") << notAsked;
    // Cem has no answers, so the class figure equals Anna's own: 3 wrong of 9 in the second
    // exercise is 33.3 %, against 4 of 19 in the first. The space before the percent sign is a
    // no-break space and belongs to the expected text.
    row(shown, QStringLiteral("weakestLabel"))
        << int(QAccessible::StaticText)
        << QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: 33,3\u00A0% der Antworten "
                          "waren falsch.")
        << QStringLiteral("Übung mit dem größten Anteil falscher Antworten") << notAsked;
    // Each pupil is counted once: Anna with one grade, Cem as "ohne Eintrag". Her entries all
    // carry the grade "gut", yet "befriedigend+" is expected, so the distribution does not simply
    // repeat the stored grade.
    row(shown, QStringLiteral("distributionView"))
        << int(QAccessible::Client) << QStringLiteral("Notenverteilung der letzten vier Wochen")
        << QStringLiteral("Notenverteilung der letzten vier Wochen: befriedigend+: 1, ohne Eintrag: 1") << notAsked;

    // The earlier class stays on display under the problem. The message therefore has a second
    // sentence naming the moment of that reading, and the freshness line keeps it too, where a
    // window without a class says "noch nichts gelesen".
    const QString over = QStringLiteral("class view, problem over a class");
    row(over, QStringLiteral("messageLabel"))
        << int(QAccessible::StaticText)
        << readProblemText(ReadProblem::NotReachable, {}, teacher)
               + QStringLiteral(" Angezeigt wird weiter der Stand vom 30.03.2026, 10:00\u00A0Uhr.")
        << QStringLiteral("Meldung") << notAsked;
    row(over, QStringLiteral("freshnessLabel")) << int(QAccessible::StaticText) << QStringLiteral("Stand: 30.03.2026 10:00")
                                                << QStringLiteral("Stand der Daten") << notAsked;

    const QString waiting = QStringLiteral("pupil dialog, waiting");
    row(waiting, QStringLiteral("emptyLabel")) << int(QAccessible::StaticText)
                                               << QStringLiteral("Der Verlauf wird vom Schulserver gelesen …")
                                               << QStringLiteral("Meldung") << notAsked;
    row(waiting, QStringLiteral("closeButton")) << int(QAccessible::Button) << QStringLiteral("Schließen") << none
                                                << notAsked;
    const QString entries = QStringLiteral("pupil dialog, entries");
    // The chart's description is the history's own.
    row(entries, QStringLiteral("chartView")) << int(QAccessible::Client)
                                              << QStringLiteral("Verlauf der Prozentwerte mit den Notenstufen") << notAsked
                                              << notAsked;
    row(entries, QStringLiteral("summaryLabel"))
        << int(QAccessible::StaticText)
        << QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: 33,3\u00A0% der Antworten "
                          "waren falsch.")
        << QStringLiteral("Übung mit dem größten Anteil falscher Antworten") << notAsked;
    row(entries, QStringLiteral("entryTable")) << int(QAccessible::Table) << QStringLiteral("Einträge des Verlaufs") << none
                                               << notAsked;
    row(QStringLiteral("pupil dialog, no entries"), QStringLiteral("emptyLabel"))
        << int(QAccessible::StaticText) << QStringLiteral("In Ihren Klassen gibt es von Anna Arndt noch keine Einträge.")
        << QStringLiteral("Meldung") << notAsked;
    row(QStringLiteral("pupil dialog, failed"), QStringLiteral("emptyLabel"))
        << int(QAccessible::StaticText) << readProblemText(ReadProblem::NotReachable, {}, teacher)
        << QStringLiteral("Meldung") << notAsked;

    // What differs between the login scenes. The loop below makes six rows from each of the three,
    // 18 in all.
    struct Audience {
        QString scene;
        QString login;
        // Expected twice: as the name of the hint label and as the description of the password
        // field, so that someone who lands directly in the field hears the request too.
        QString request;
        // Also expected twice: as the text of its own label and as the description of the cancel
        // button. A refused login changes the request but not this text.
        QString cancelling;
    };
    for (const Audience& audience :
         {Audience{QStringLiteral("login, pupil"), QStringLiteral("clara"), QStringLiteral("Der Schulserver möchte dein Passwort."),
                   QStringLiteral("Mit „Abbrechen“ bleiben deine Einträge auf diesem Computer; sie werden später gesendet.")},
          Audience{QStringLiteral("login, teacher"), teacher, QStringLiteral("Der Schulserver möchte Ihr Passwort."),
                   QStringLiteral("Mit „Abbrechen“ wird nichts gelesen, und der angezeigte Stand bleibt; „Aktualisieren“ "
                                  "fragt erneut nach dem Passwort.")},
          Audience{QStringLiteral("login, teacher refused"), teacher,
                   QStringLiteral("Der Schulserver hat die Anmeldung mit Ihrem Passwort abgelehnt. Bitte geben Sie es noch "
                                  "einmal ein."),
                   QStringLiteral("Mit „Abbrechen“ wird nichts gelesen, und der angezeigte Stand bleibt; „Aktualisieren“ "
                                  "fragt erneut nach dem Passwort.")}}) {
        row(audience.scene, QStringLiteral("hintLabel")) << int(QAccessible::StaticText) << audience.request << none
                                                         << notAsked;
        row(audience.scene, QStringLiteral("cancelHintLabel")) << int(QAccessible::StaticText) << audience.cancelling
                                                               << none << notAsked;
        // The login name is expected as the field's value, already filled in. For the password
        // field below, the value is left unchecked.
        row(audience.scene, QStringLiteral("loginEdit")) << int(QAccessible::EditableText) << QStringLiteral("Anmeldename")
                                                         << none << audience.login;
        row(audience.scene, QStringLiteral("passwordEdit")) << int(QAccessible::EditableText) << QStringLiteral("Passwort")
                                                            << audience.request << notAsked;
        row(audience.scene, QStringLiteral("okButton")) << int(QAccessible::Button) << QStringLiteral("OK") << none
                                                        << notAsked;
        row(audience.scene, QStringLiteral("cancelButton")) << int(QAccessible::Button) << QStringLiteral("Abbrechen")
                                                            << audience.cancelling << notAsked;
    }
}

void ClassViewAccessTest::whatAReaderHears()
{
    QFETCH(QString, scene);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, value);
    // The fetched QString hides the function of the same name, hence the leading colons.
    const std::unique_ptr<QWidget> window = ::scene(scene);
    QVERIFY(window);
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    // A control that is hidden in this state could still have a matching name, so visibility is
    // checked before the texts are.
    QVERIFY2(widget->isVisible(), qPrintable(control));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    // Where a widget has no accessible description, Qt offers its tooltip instead. A row that
    // expects an empty text thus fails on a newly added tooltip as well.
    if (!description.isNull())
        QCOMPARE(face->text(QAccessible::Description), description);
    if (!value.isNull())
        QCOMPARE(face->text(QAccessible::Value), value);
}

void ClassViewAccessTest::everyNameHoldsItsCaption_data()
{
    QTest::addColumn<QString>("scene");
    // The names must be spelt as scene() compares them. A new state in scene() needs an entry here
    // to be covered by the caption check.
    for (const char* scene : {"class view, before a read", "class view, no server", "class view, class shown",
                              "class view, problem over a class", "pupil dialog, waiting", "pupil dialog, entries",
                              "pupil dialog, no entries", "pupil dialog, failed", "login, pupil", "login, teacher",
                              "login, teacher refused"})
        QTest::addRow("%s", scene) << QString::fromLatin1(scene);
}

void ClassViewAccessTest::everyNameHoldsItsCaption()
{
    // Speech control goes by the words on the screen, and a label's changing text must reach the
    // reader: no fixed name hides either.
    QFETCH(QString, scene);
    const std::unique_ptr<QWidget> window = ::scene(scene);
    QVERIFY(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Buttons without a caption have no words to compare, for example the corner button that
        // QTableView creates for itself.
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const QString caption = button->text().remove(QLatin1Char('&'));
        // The name may say more than the caption but must contain it unbroken. The mnemonic's
        // ampersand is removed first, as it is not part of what is read on screen.
        QVERIFY2(heard(button, QAccessible::Name).contains(caption),
                 qPrintable(heard(button, QAccessible::Name) + QStringLiteral(" lacks ") + caption));
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        if (label->buddy()) {
            // The caption names its field, "&Klasse:" the field "Klasse"; a combo box, whose name is
            // its choice, by the label the reader is told labels it.
            const QString caption = label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':'));
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(label->buddy());
            QVERIFY(field);
            if (field->role() == QAccessible::ComboBox) {
                // Each relation pairs an interface with the kind of relation, and `first` is the
                // label. One matching label is enough; without a label relation the check fails,
                // as any_of finds nothing.
                const auto labels = field->relations(QAccessible::Label);
                QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                     [&](const auto& relation) { return relation.first->text(QAccessible::Name).contains(caption); }),
                         qPrintable(caption));
            } else {
                QVERIFY2(field->text(QAccessible::Name).contains(caption), qPrintable(caption));
            }
        } else {
            // Compared as a whole, unlike the captions above: for a free-standing label, the name
            // has to be exactly the text that is shown now.
            QCOMPARE(heard(label, QAccessible::Name), label->text());
        }
    }
    // Every control Tab reaches has a name.
    for (const quimbel::test::FocusableControl& control : quimbel::test::focusableControls(window.get()))
        QVERIFY2(!control.name.isEmpty(), qPrintable(control.objectName));
}

void ClassViewAccessTest::emptyCellsAndHeadingsInWords()
{
    const std::unique_ptr<QWidget> window = scene(QStringLiteral("class view, class shown"));
    auto* table = window->findChild<QTableView*>(QStringLiteral("pupilTable"));
    QCOMPARE(table->model()->rowCount(), 2);
    // Cem, sorted after Anna: every "–" of his row in words.
    QStringList cem;
    // Runs over all columns, so the list below fixes their number and order too. A new column
    // fails here until its wording for a pupil without entries is added.
    for (int column = 0; column < ClassColumnCount; ++column) {
        QAccessibleInterface* cell = tableCell(table, 1, column);
        QVERIFY(cell);
        cem << cell->text(QAccessible::Name);
    }
    QCOMPARE(cem, (QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("keine Einträge"), QStringLiteral("0"),
                               QStringLiteral("kein Durchschnitt"), QStringLiteral("keine Note"),
                               QStringLiteral("kein Trend"), QStringLiteral("keine falsche Antwort")}));
    // The rows have no numbers to read out, which would change with each sort.
    QVERIFY(!table->verticalHeader()->isVisible());
    QAccessibleInterface* name = headerCell(table, NameColumn);
    QVERIFY(name);
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Name"));
    QCOMPARE(name->text(QAccessible::Description), QStringLiteral("sortiert, aufsteigend"));
    QAccessibleInterface* average = headerCell(table, AverageColumn);
    QVERIFY(average);
    QCOMPARE(average->text(QAccessible::Name), QStringLiteral("Durchschnitt 4 Wochen"));
    // Only the column that the table is sorted by describes its order. The others stay silent, so
    // the reader can find the sorted one by listening.
    QCOMPARE(average->text(QAccessible::Description), QString());
}

void ClassViewAccessTest::statusChangesAreHeard()
{
    // The status lines report their new texts as their names change; a fixed name never would.
    auto window = std::make_unique<ClassViewWindow>(quimbel::schoolserver::SettingsReading{}, teacher);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const auto* freshness = window->findChild<QLabel*>(QStringLiteral("freshnessLabel"));
    const auto* message = window->findChild<QLabel*>(QStringLiteral("messageLabel"));
    const auto* distribution = window->findChild<QWidget*>(QStringLiteral("distributionView"));
    // Showing the window may have raised events already; only those caused by the reply should
    // count.
    told.clear();
    window->showReply(classReply());
    QVERIFY(wasTold(QAccessible::NameChanged, freshness));
    // The chart's name is a fixed title, so its change shows in the description, which lists the
    // grades.
    QVERIFY(wasTold(QAccessible::DescriptionChanged, distribution));
    // The focus stays where it was, and the new moment is said out loud.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QVERIFY(wasTold(QAccessible::Announcement, freshness));
#else
    QVERIFY(wasTold(QAccessible::Alert, freshness));
#endif
    told.clear();
    window->showReply(problemReply(ReadProblem::NotReachable));
    QVERIFY(wasTold(QAccessible::NameChanged, message));
    // The accessibility query takes a non-const object, while the pointer is const because the
    // checks above only compare it. Nothing is modified by the query.
    QCOMPARE(heard(const_cast<QLabel*>(message), QAccessible::Name), message->text());
}

void ClassViewAccessTest::focusAfterAFailedRead_data()
{
    QTest::addColumn<quimbel::schoolserver::SettingsReading>("settings");
    QTest::addColumn<QString>("message");
    QTest::addRow("no school server") << quimbel::schoolserver::SettingsReading{}
                                      << readProblemText(ReadProblem::NotConfigured, {}, teacher);
    QTest::addRow("a server out of reach") << unreachableServer() << readProblemText(ReadProblem::NotReachable, {}, teacher);
}

// Goes through the real reading path by key press, where other tests hand a finished reply to
// showReply(). The focus starts on the refresh button, so its move to the message is a change the
// test can see.
void ClassViewAccessTest::focusAfterAFailedRead()
{
    // The teacher presses F5 and hears why nothing came: the focus goes to the message.
    QFETCH(quimbel::schoolserver::SettingsReading, settings);
    QFETCH(QString, message);
    ClassViewWindow window(settings, teacher);
    QVERIFY(activate(window));
    auto* refresh = window.findChild<QWidget*>(QStringLiteral("refreshButton"));
    refresh->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), refresh);
    told.clear();
    QSignalSpy shown(&window, &ClassViewWindow::replyShown);
    QTest::keyClick(&window, Qt::Key_F5);
    // wait() sees only signals that arrive after it starts. The reply must therefore come through
    // the event loop and not within the key press itself. Fifteen seconds is the upper limit, not
    // a fixed delay.
    QVERIFY(shown.wait(15000));
    auto* label = window.findChild<QLabel*>(QStringLiteral("messageLabel"));
    QCOMPARE(label->text(), message);
    QTRY_COMPARE(QApplication::focusWidget(), label);
    QVERIFY(wasTold(QAccessible::Focus, label));
    QCOMPARE(heard(label, QAccessible::Name), message);
    // Tab goes on from the message to the table, Shift+Tab back to the button.
    QTest::keyClick(label, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), refresh);
    QTest::keyClick(refresh, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), label);
}

// Checks both sides of one rule: a reply must not pull the reader into the table, but must not
// lose the place of someone already there either.
void ClassViewAccessTest::currentRowOnlyWithTheFocus()
{
    // After a read the focus stays where the teacher was, and no row becomes current behind it.
    ClassViewWindow window(quimbel::schoolserver::SettingsReading{}, teacher);
    QVERIFY(activate(window));
    auto* chooser = window.findChild<QWidget*>(QStringLiteral("classChooser"));
    chooser->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), chooser);
    auto* table = window.findChild<QTableView*>(QStringLiteral("pupilTable"));
    told.clear();
    window.showReply(classReply());
    QCOMPARE(QApplication::focusWidget(), chooser);
    QVERIFY(!table->currentIndex().isValid());
    // A row becoming current would be reported as focus on the table, even while the keyboard is
    // elsewhere, and the reader would follow it.
    QVERIFY(!wasTold(QAccessible::Focus, table));
    // Tab into the table: its first row is current.
    table->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table->currentIndex().isValid());
    QCOMPARE(table->currentIndex().row(), 0);
    // With the focus in the table, a read keeps the teacher at the same pupil.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    window.showReply(classReply());
    QCOMPARE(table->currentIndex().row(), 1);
    // The row number alone could stay the same over a different pupil, so the name is compared as
    // well.
    QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("Cem Çelik"));
}

void ClassViewAccessTest::sortingByKeyboard()
{
    ClassViewWindow window(quimbel::schoolserver::SettingsReading{}, teacher);
    QVERIFY(activate(window));
    window.showReply(classReply());
    auto* table = window.findChild<QTableView*>(QStringLiteral("pupilTable"));
    auto* sorting = window.findChild<QComboBox*>(QStringLiteral("sortChooser"));
    // Reads the names through the view's own model, so the list has the order seen on screen and
    // can be called again after each sort.
    const auto names = [table] {
        QStringList shown;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shown << table->model()->index(row, NameColumn).data().toString();
        return shown;
    };
    QCOMPARE(names(), (QStringList{QStringLiteral("Anna Arndt"), QStringLiteral("Cem Çelik")}));

    // Alt+O reaches the chooser; the arrows choose an order, which the table takes and tells.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), sorting);
    told.clear();
    // Moves the closed chooser by one choice, from "Name, aufsteigend" to "Name, absteigend", with
    // no popup to confirm. The table has to follow at once.
    QTest::keyClick(sorting, Qt::Key_Down);
    QCOMPARE(sorting->currentText(), QStringLiteral("Name, absteigend"));
    QCOMPARE(names(), (QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("Anna Arndt")}));
    QCOMPARE(heard(table, QAccessible::Description), QStringLiteral("Sortiert nach „Name“, absteigend"));
    QCOMPARE(headerCell(table, NameColumn)->text(QAccessible::Description), QStringLiteral("sortiert, absteigend"));
    QVERIFY(wasTold(QAccessible::DescriptionChanged, table));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QVERIFY(wasTold(QAccessible::Announcement, table));
#else
    QVERIFY(wasTold(QAccessible::Alert, table));
#endif
    // The average's order, lowest first: Cem, without an average, before Anna.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(sorting, Qt::Key_Down);
    QCOMPARE(sorting->currentText(), QStringLiteral("Durchschnitt 4 Wochen, aufsteigend"));
    QCOMPARE(names(), (QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("Anna Arndt")}));
    QCOMPARE(heard(table, QAccessible::Description), QStringLiteral("Sortiert nach „Durchschnitt 4 Wochen“, aufsteigend"));
    // The report follows the order.
    QCOMPARE(window.classReport().summary.pupils.front().displayName, QStringLiteral("Cem Çelik"));

    // A click on a heading is told the same way, and the chooser follows it.
    QHeaderView* header = table->horizontalHeader();
    // Aims at the middle of the heading, in viewport coordinates, because a press near the edge
    // would resize the column. A section starting at 200 and 100 wide is clicked at 250.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(EntriesColumn) + header->sectionSize(EntriesColumn) / 2,
                             header->height() / 2));
    QCOMPARE(sorting->currentText(), QStringLiteral("Einträge, aufsteigend"));
    QCOMPARE(heard(table, QAccessible::Description), QStringLiteral("Sortiert nach „Einträge“, aufsteigend"));
}

// By default a QTableView keeps Tab for stepping from cell to cell, which would hold a keyboard
// user in the table for many presses. Here one press in either direction must leave it.
void ClassViewAccessTest::tabLeavesEveryTable()
{
    // The class table: Tab goes on to the chart, Shift+Tab back to the sort chooser.
    {
        ClassViewWindow window(quimbel::schoolserver::SettingsReading{}, teacher);
        QVERIFY(activate(window));
        window.showReply(classReply());
        auto* table = window.findChild<QTableView*>(QStringLiteral("pupilTable"));
        table->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("distributionView"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("sortChooser"));
    }
    // The pupil's history: 21 columns a row, and one Tab leaves them for "Schließen".
    {
        // The class window has been destroyed at the end of its block, so it cannot compete with
        // the dialog for the active window.
        PupilHistoryDialog dialog(QStringLiteral("anna"), QStringLiteral("Anna Arndt"));
        QVERIFY(activate(dialog));
        dialog.showEntries(anna());
        // Nothing sets the focus here: showing the entries is expected to move it to the table,
        // possibly a moment later.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.entryTable());
        QTest::keyClick(dialog.entryTable(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("closeButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dialog.entryTable());
    }
}

void ClassViewAccessTest::pupilDialogStartsAtTheNewestEntry()
{
    PupilHistoryDialog dialog(QStringLiteral("anna"), QStringLiteral("Anna Arndt"));
    QVERIFY(activate(dialog));
    // While the server is asked, and when it fails, the message has the focus.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("emptyLabel"));
    dialog.showEntries(anna());
    // The newest entry, shown at the bottom, is the current one: the arrows start there.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.entryTable());
    // The entries are listed oldest first, so the newest of the three is in row 2. It was saved
    // two days before the reading of 30 March, hence the 28th below.
    QCOMPARE(dialog.entryTable()->currentIndex().row(), 2);
    QCOMPARE(dialog.entryTable()->currentIndex().data().toString(), QStringLiteral("28.03.2026 10:00"));
    QTest::keyClick(dialog.entryTable(), Qt::Key_Up);
    // One step up is the entry of 25 March. A table that began at the first row would have nowhere
    // to go on this key.
    QCOMPARE(dialog.entryTable()->currentIndex().row(), 1);

    PupilHistoryDialog failed(QStringLiteral("anna"), QStringLiteral("Anna Arndt"));
    QVERIFY(activate(failed));
    failed.showProblem(readProblemText(ReadProblem::NotReachable, {}, teacher));
    auto* message = failed.findChild<QLabel*>(QStringLiteral("emptyLabel"));
    // The message keeps the focus when the problem replaces the waiting text, and its name must
    // already be the new text.
    QTRY_COMPARE(QApplication::focusWidget(), message);
    QCOMPARE(heard(message, QAccessible::Name), readProblemText(ReadProblem::NotReachable, {}, teacher));
}

// Provides main() with a QApplication, the instance that initTestCase() hands to
// installGermanQtTexts(). The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(ClassViewAccessTest)
#include "tst_classviewaccess.moc"
