// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classfigures.h"
#include "classquery.h"
#include "classviewschool.h"
#include "classviewwindow.h"
#include "grade.h"
#include "gradedistributionview.h"
#include "historychartview.h"
#include "historystore.h"
#include "historywindow.h"
#include "modal.h"
#include "noticerecorder.h"
#include "printedpagecheck.h"
#include "programfont.h"
#include "pupilhistorydialog.h"
#include "testserver.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <array>

#include <memory>

using namespace quimbel::classview;
namespace school = quimbel::classview::test;
namespace server = quimbel::schoolserver::test;

namespace {

// Drives the class overview window as a teacher would, by clicks and keys, against a real school
// server, and compares what it shows, prints and saves with fixed texts. initTestCase() seeds one
// example school, and most tests then open a window for one of its teachers with openAs(), which
// sets the clock to a fixed moment and waits for the first reading. The small helpers read tables,
// labels and the class chooser back as plain texts, so that whole tables can be compared at once.
// Answers arrive through the event loop, so a step that starts a reading has to be followed by a
// wait before its result is looked at. One test seeds a second school of its own to compare the
// server's sums with the client's, and another talks to a separate login server.
const QString database = QStringLiteral("class_view");
const QString prefix = QStringLiteral("cv_");

// login("anna") gives "cv_anna". Some expected messages in problems_data() spell such logins out,
// so a new prefix has to be changed there as well.
QString login(const QString& name)
{
    return prefix + name;
}

// The window as the program makes it, for `teacher`, with the example's clock, after its first read.
std::unique_ptr<ClassViewWindow> openAs(const QString& teacher,
                                        const quimbel::schoolserver::SettingsReading& settings =
                                            school::testSettings(server::socketFolder(), database))
{
    // Callers that pass no settings get the seeded example database. problems() passes an empty
    // SettingsReading instead, to open the window as if no server were set up.
    auto window = std::make_unique<ClassViewWindow>(settings, teacher);
    // Set before the first refresh(), because the moment of reading decides both the "Stand" label
    // and which entries fall into the last four weeks. With the real clock the expected figures
    // would change from day to day.
    window->source().setClock([] { return school::exampleNow(); });
    window->show();
    // The spy has to exist before refresh() starts the reading. wait() then runs the event loop,
    // in which the reply arrives, and counts only signals that come during the wait.
    QSignalSpy shown(window.get(), &ClassViewWindow::replyShown);
    window->refresh();
    if (!shown.wait(15000))
        qWarning("the class view did not show a reading");
    // A timeout is only a warning here: QVERIFY leaves a function with a plain return, which does
    // not fit one that returns a window. The caller's own comparisons then fail on the window as
    // it stands.
    return window;
}

QTableView* pupilTable(const ClassViewWindow& window)
{
    // Found by object name, as the other helpers find their widgets, so renaming a widget in the
    // window breaks the tests. The result is null for an unknown name, and the callers use it
    // unchecked.
    return window.findChild<QTableView*>(QStringLiteral("pupilTable"));
}

QList<QStringList> tableTexts(const ClassViewWindow& window)
{
    // Reads from the model the view itself uses, so the rows come in the order on the screen.
    // data() without a role asks for the display text: "75,0 %" with its no-break space, not the
    // number behind it.
    const QAbstractItemModel* model = pupilTable(window)->model();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

QStringList namesAsShown(const ClassViewWindow& window)
{
    // Takes the first cell of each row, so the name has to stay the leftmost column of the model.
    QStringList names;
    for (const QStringList& row : tableTexts(window))
        names << row.first();
    return names;
}

QString labelText(const ClassViewWindow& window, const QString& name)
{
    // The name has to be that of an existing QLabel in the window. The text is returned even while
    // the label is hidden, so visibility needs a check of its own.
    return window.findChild<QLabel*>(name)->text();
}

QStringList chooserItems(const ClassViewWindow& window)
{
    const auto* chooser = window.findChild<QComboBox*>(QStringLiteral("classChooser"));
    QStringList items;
    // Lists the items in the chooser's order, so a comparison also checks how the classes are
    // sorted. Without a class the list is empty, which classTakenAway() relies on.
    for (int index = 0; index < chooser->count(); ++index)
        items << chooser->itemText(index);
    return items;
}

// The text of a PDF as pdftotext reads it.
QString pdfText(const QString& path)
{
    QProcess process;
    // "-layout" keeps the cells of a table row together on one text line, which reportAsPdf()
    // needs to compare whole rows, and the final "-" sends the text to standard output instead of
    // a file.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                path, QStringLiteral("-")});
    // False after 30 seconds, but also when pdftotext is not installed and could not start. Both
    // give an empty text, which the caller reports as "read nothing".
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The entries of an opened pupil come from the server after the dialog has opened.
bool entriesShown(const PupilHistoryDialog& dialog)
{
    // Keeps handling events while it waits, since the reply could not arrive otherwise. Gives
    // false when the dialog is still waiting after 15 seconds, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([&dialog] { return !dialog.waitingForEntries(); }, 15000);
}

// The pupils of class 7a in the order the window opens with, by name. Row numbers in the tests
// refer to this order: 0 is Anna, 2 is Cem.
const QStringList albersClass{QStringLiteral("Anna Arndt"), QStringLiteral("Ben Böhm"), QStringLiteral("Cem Çelik"),
                              QStringLiteral("Dora Dietz"), QStringLiteral("Frieda Fuchs")};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() first, and
// calls a test once for each row of the slot of the same name ending in "_data". The tests share
// one seeded database. classTakenAway() changes it for good by removing Dietrich's class, so a
// later test that needs Dietrich with a class would have to give it back first.
class ClassViewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void classAtAGlance();
    void sorting_data();
    void sorting();
    void pupilOpensWithEnter();
    void pupilChartAsTheHistoryDrawsIt();
    void pupilWhoNeverPractised();
    void teacherSeesOnlyOwnClasses();
    void anotherClassByKeyboard();
    void reportAsPdf();
    void printPreviewSavesPdf();
    void csvReadBack();
    void problems_data();
    void problems();
    void classTakenAway();
    void keyboardAndNames();
    void figuresAsTheEntriesGiveThem();
    void refusedByTheDirectory_data();
    void refusedByTheDirectory();

private:
    // Belongs to the test object and so lives through all the test functions. problems() requires
    // its texts to be empty, and no test here clears them.
    quimbel::test::NoticeRecorder notices_;
};

// When a check in here fails, Qt Test skips all the other tests, so a wrong time zone or an
// unseeded database shows up once instead of as many wrong figures.
void ClassViewWindowTest::initTestCase()
{
    // The expected texts hold local times, for example "29.03.2026 14:45", and the four weeks
    // reach across the change to summer time. The zone has to come from the environment the test
    // is started in; nothing here sets it.
    QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
    // Before any window is made, as the program does not get its font from the window:
    // keyboardAndNames() compares the window's font with programFont().
    quimbel::applyProgramFont();
    QVERIFY(school::seedSchool(server::socketFolder(), database, school::exampleSchool(prefix)));
}

// Compares the whole table at once, so a wrong cell anywhere fails. Anna's 75,0 % is the mean of
// her last five entries, (60 + 70 + 75 + 80 + 90) / 5 = 375 / 5; the earlier 40 and 50 lie before
// the four weeks but still count among her 7 entries. Ben has 2 entries, both too old, so he gets
// dashes like Cem, yet keeps his date. For the weakest kind the share decides, not the count: two
// kinds have 11 wrong answers each, but 11 of 25 is more than 11 of 31.
void ClassViewWindowTest::classAtAGlance()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    // Figures worked out by hand from the example school's entries, against 30 March 2026, 10:00.
    const QList<QStringList> expected{
        {QStringLiteral("Anna Arndt"), QStringLiteral("29.03.2026 14:45"), QStringLiteral("7"), QStringLiteral("75,0\u00A0%"),
         QStringLiteral("gut-"), QStringLiteral("steigend"), QStringLiteral("Funktionsgleichung")},
        {QStringLiteral("Ben Böhm"), QStringLiteral("01.02.2026 10:00"), QStringLiteral("2"), QStringLiteral("–"),
         QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–")},
        {QStringLiteral("Cem Çelik"), QStringLiteral("keine Einträge"), QStringLiteral("0"), QStringLiteral("–"),
         QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–")},
        {QStringLiteral("Dora Dietz"), QStringLiteral("30.03.2026 08:00"), QStringLiteral("3"), QStringLiteral("80,0\u00A0%"),
         QStringLiteral("gut"), QStringLiteral("fallend"), QStringLiteral("Steigung")},
        {QStringLiteral("Frieda Fuchs"), QStringLiteral("27.03.2026 09:00"), QStringLiteral("3"),
         QStringLiteral("63,3\u00A0%"), QStringLiteral("befriedigend-"), QStringLiteral("gleichbleibend"),
         QStringLiteral("y-Achsenabschnitt")},
    };
    QCOMPARE(tableTexts(*window), expected);
    // The stamp is the moment from the clock set in openAs(), not the time the test runs.
    QCOMPARE(labelText(*window, QStringLiteral("freshnessLabel")), QStringLiteral("Stand: 30.03.2026 10:00"));
    // After a good reading the message label has to be hidden, as problems() expects it to be
    // visible only with something to say.
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("messageLabel"))->isVisible());
    QCOMPARE(chooserItems(*window), QStringList{QStringLiteral("7a")});
    // Of the four weeks' answers: "Funktionsgleichung" 11 wrong of 25, "y-Achsenabschnitt" 11 of 31,
    // "Steigung" 6 of 29, "Graph zeichnen" none.
    QCOMPARE(labelText(*window, QStringLiteral("weakestLabel")),
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: "
                            "44,0\u00A0% der Antworten waren falsch."));
    // The chart is checked through its description for screen readers, which holds the same counts
    // as text. They add up to the 5 pupils: Dora, Anna and Frieda with a grade, Ben and Cem
    // without an entry in the four weeks.
    const auto* distribution = window->findChild<GradeDistributionView*>(QStringLiteral("distributionView"));
    QCOMPARE(distribution->accessibleDescription(),
             QStringLiteral("Notenverteilung der letzten vier Wochen: gut: 1, gut-: 1, befriedigend-: 1, ohne Eintrag: 2"));

    // The trend's word is what a screen reader hears from the cell under the small chart.
    const QAbstractItemModel* model = pupilTable(*window)->model();
    QCOMPARE(model->index(0, TrendColumn).data(Qt::AccessibleTextRole).toString(), QStringLiteral("steigend"));
    // The small chart draws from this role. It holds all seven of Anna's percentages, oldest
    // first, including the two that are too old for her average.
    QCOMPARE(model->index(0, TrendColumn).data(ClassTableModel::TrendPercentagesRole).value<QList<double>>(),
             (QList<double>{40, 50, 60, 70, 75, 80, 90}));
}

// Each row names a column to click, how often, and the names expected from top to bottom. Pupils
// without a value sort as the lowest, so they lead when ascending and come last when descending.
void ClassViewWindowTest::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("names");

    // The names are held in short variables so that each expected order below can be read at a
    // glance.
    const QString anna = QStringLiteral("Anna Arndt");
    const QString ben = QStringLiteral("Ben Böhm");
    const QString cem = QStringLiteral("Cem Çelik");
    const QString dora = QStringLiteral("Dora Dietz");
    const QString frieda = QStringLiteral("Frieda Fuchs");
    // The window opens sorted by name; a click on another heading sorts by it ascending, a second
    // one turns the order round. Equal values keep the order they had.
    QTest::addRow("name, turned round") << int(NameColumn) << 1 << QStringList{frieda, dora, cem, ben, anna};
    // Cem has no date and comes before the oldest one. The others follow by date: 1 February, then
    // 27, 29 and 30 March.
    QTest::addRow("last practice, never first") << int(LastPracticeColumn) << 1
                                                << QStringList{cem, ben, frieda, anna, dora};
    // The counts are 0, 2, 3, 3 and 7. Dora and Frieda tie at 3 and stay in their order by name.
    QTest::addRow("entries") << int(EntriesColumn) << 1 << QStringList{cem, ben, dora, frieda, anna};
    // The second click turns the order to descending: 80, 75, 63,3, then the two without an
    // average. Ben stays before Cem, so turning the order round must not turn round equal values.
    QTest::addRow("average, best first") << int(AverageColumn) << 2 << QStringList{dora, anna, frieda, ben, cem};
    // Ordered by the figure behind the grade, so Anna's "gut-" with 75 % comes before Dora's "gut"
    // with 80 %. Sorting the words as text would put "gut" first.
    QTest::addRow("grade by its average") << int(GradeColumn) << 1 << QStringList{ben, cem, frieda, anna, dora};
    // Ben and Cem have no trend and come first, then Dora falling, Frieda unchanged and Anna
    // rising.
    QTest::addRow("trend, falling before rising") << int(TrendColumn) << 1 << QStringList{ben, cem, dora, frieda, anna};
    QTest::addRow("weakest kind by name") << int(WeakestKindColumn) << 1 << QStringList{ben, cem, anna, dora, frieda};
}

void ClassViewWindowTest::sorting()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, names);
    const auto window = openAs(login(QStringLiteral("albers")));
    // Checks the starting order first, because equal values keep it: the expected orders with ties
    // hold only when the table was sorted by name before the click.
    QCOMPARE(namesAsShown(*window), albersClass);
    QHeaderView* header = pupilTable(*window)->horizontalHeader();
    // The middle of the heading, in the header's viewport coordinates. A press close to the edge
    // between two headings would take hold of the column width instead of sorting.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (int click = 0; click < clicks; ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    // Sorting needs no new reading from the server, so the order is compared right after the
    // clicks without a wait.
    QCOMPARE(namesAsShown(*window), names);

    // The CSV and the report follow the order on the screen.
    const ClassReport report = window->classReport();
    // Collects the names from the report's data instead of a printed page, which is enough to show
    // that it took over the order just compared on the screen.
    QStringList reported;
    for (const PupilSummary& pupil : report.summary.pupils)
        reported << pupil.displayName;
    QCOMPARE(reported, names);
}

// Follows the way by keyboard alone: move in the table, open with Return, look, close with Escape.
void ClassViewWindowTest::pupilOpensWithEnter()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    QTableView* table = pupilTable(*window);
    // The table needs the focus and a current row for Return to have a pupil to open. Down and
    // back up shows that the arrow keys move that row and leaves it on Anna again.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down); // from Anna to Ben
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_Return);
    auto* dialog = window->findChild<PupilHistoryDialog*>();
    QVERIFY(dialog);
    // The dialog opens before its entries are there, so being visible is not enough: the chart and
    // the table are compared only after entriesShown().
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(entriesShown(*dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Verlauf von Anna Arndt"));
    QCOMPARE(dialog->chartView()->percentages(), (std::vector<double>{40, 50, 60, 70, 75, 80, 90}));
    const QAbstractItemModel* entries = dialog->entryTable()->model();
    // All seven entries are listed, oldest first: the table does not stop at the four weeks that
    // the average is taken from.
    QCOMPARE(entries->rowCount(), 7);
    QCOMPARE(entries->index(0, 0).data().toString(), QStringLiteral("20.02.2026 09:00"));
    QCOMPARE(entries->index(6, 0).data().toString(), QStringLiteral("29.03.2026 14:45"));
    // The whole entry: date, then right, wrong, percentage and grade per kind and in total.
    QStringList last;
    for (int column = 0; column < entries->columnCount(); ++column)
        last << entries->index(6, column).data().toString();
    // One date, four columns for each of the four kinds and four for the total make 21 cells. A
    // kind without answers shows a dash as its percentage but an empty text as its grade. The
    // total is 5 + 4 = 9 right and 0 + 1 = 1 wrong, so 9 of 10 or 90,0 %.
    QCOMPARE(last, (QStringList{QStringLiteral("29.03.2026 14:45"),
                                QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("100,0\u00A0%"), QStringLiteral("sehr gut"),
                                QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("80,0\u00A0%"), QStringLiteral("gut"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("–"), QString(),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("–"), QString(),
                                QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("90,0\u00A0%"), QStringLiteral("sehr gut-")}));
    // Over all her entries: "Funktionsgleichung" 11 wrong of 25, "Graph zeichnen" 8 of 34.
    QCOMPARE(dialog->summaryLabel()->text(),
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: "
                            "44,0\u00A0% der Antworten waren falsch."));
    // Only to look at.
    QCOMPARE(dialog->entryTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The model has to refuse editing as well, not just the view: otherwise another edit trigger
    // would be enough to make the cells writable.
    QVERIFY(!(entries->flags(entries->index(0, 1)) & Qt::ItemIsEditable));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The dialog has to be gone from the window's children, not only hidden. Its removal may need
    // another turn of the event loop, so the check is repeated until it holds.
    QTRY_VERIFY(!window->findChild<PupilHistoryDialog*>());
}

void ClassViewWindowTest::pupilChartAsTheHistoryDrawsIt()
{
    // Anna's entries in a history of her own, shown by the pupil's "Verlauf" window...
    const auto window = openAs(login(QStringLiteral("albers")));
    // Row 0 is Anna, as the table is still sorted by name. openPupil() gives the dialog directly,
    // without the key presses of pupilOpensWithEnter().
    PupilHistoryDialog* dialog = window->openPupil(0);
    QVERIFY(dialog);
    QVERIFY(entriesShown(*dialog));
    // The history is written to a temporary folder that is deleted at the end of the test, so no
    // history of the person running it is touched.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::vector<quimbel::history::HistoryEntry> entries;
    const QAbstractItemModel* model = dialog->entryTable()->model();
    {
        // ...as the server gives them, so both windows show the same entries.
        const PupilReply reading = fetchPupil(school::testSettings(server::socketFolder(), database).settings,
                                                         login(QStringLiteral("albers")), {}, login(QStringLiteral("anna")),
                                                         QStringLiteral("Anna Arndt"));
        // The entries of a reading that failed would say nothing, so the problem is checked before
        // they are used.
        QCOMPARE(reading.problem, ReadProblem::None);
        entries = reading.pupil.entries;
        // Ties the separate reading to the dialog: with a different number of entries the
        // comparison of the pictures would be pointless.
        QCOMPARE(static_cast<int>(entries.size()), model->rowCount());
    }
    // The store and the window below share nothing but the folder: the entries have to be stored
    // before reload() can find them there.
    quimbel::history::HistoryStore store(folder.path());
    QCOMPARE(store.add(entries).status, quimbel::history::StoreStatus::Done);
    HistoryWindow history(folder.path());
    history.reload();
    history.show();
    QVERIFY(QTest::qWaitForWindowExposed(&history));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // Both charts get the same fixed size, since pictures of different sizes are never equal. 600
    // by 300 has no other meaning in the comparison.
    const QSize size(600, 300);
    dialog->chartView()->setFixedSize(size);
    history.findChild<HistoryChartView*>(QStringLiteral("chartView"))->setFixedSize(size);
    // Compares the two charts pixel by pixel, so a different colour, font or line in only one of
    // the windows is enough to fail.
    QCOMPARE(dialog->chartView()->grab().toImage(), history.findChild<HistoryChartView*>(QStringLiteral("chartView"))->grab().toImage());
    QCOMPARE(dialog->summaryLabel()->text(), history.findChild<QLabel*>(QStringLiteral("summaryLabel"))->text());
    // The first, a middle and the last of the seven rows stand for the whole table, each with all
    // its columns.
    for (int row : {0, 3, 6}) {
        for (int column = 0; column < model->columnCount(); ++column)
            QCOMPARE(model->index(row, column).data(), history.findChild<QTableView*>(QStringLiteral("entryTable"))->model()->index(row, column).data());
    }
    // The widths are compared as well, because equal texts could still be cut off in one window
    // and not in the other.
    for (int column = 0; column < model->columnCount(); ++column)
        QCOMPARE(dialog->entryTable()->columnWidth(column), history.findChild<QTableView*>(QStringLiteral("entryTable"))->columnWidth(column));
}

void ClassViewWindowTest::pupilWhoNeverPractised()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    // Row 2 is Cem, the pupil without any entry.
    PupilHistoryDialog* dialog = window->openPupil(2);
    QVERIFY(dialog);
    // That there are no entries is known only once the server has answered, so the text and the
    // hidden parts are checked after the wait.
    QVERIFY(entriesShown(*dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("emptyLabel"))->text(),
             QStringLiteral("In Ihren Klassen gibt es von Cem Çelik noch keine Einträge."));
    // The sentence takes the place of the chart and the table: neither may be left on the screen
    // empty.
    QVERIFY(!dialog->chartView()->isVisible());
    QVERIFY(!dialog->entryTable()->isVisible());
}

// Checks the limit in four ways: in the window, through fetchClass(), through queryClass() on a
// connection of its own, and with Brandt, a teacher who has both classes.
void ClassViewWindowTest::teacherSeesOnlyOwnClasses()
{
    const auto albers = openAs(login(QStringLiteral("albers")));
    QCOMPARE(chooserItems(*albers), QStringList{QStringLiteral("7a")});
    QVERIFY(!namesAsShown(*albers).contains(QStringLiteral("Emil Engel")));

    // Asking for another class by name gets the teacher's own: the server shows nothing else.
    const ClassReply asked = fetchClass(school::testSettings(server::socketFolder(), database).settings,
                                                   login(QStringLiteral("albers")), {}, QStringLiteral("7b"),
                                                   school::exampleNow());
    // Asking for 7b is not a problem to report: the answer is a normal reading of 7a, the only
    // class Albers has, and Emil, who is in 7b, is not in it.
    QCOMPARE(asked.problem, ReadProblem::None);
    QCOMPARE(asked.className, QStringLiteral("7a"));
    for (const PupilFigures& pupil : asked.pupils)
        QVERIFY(pupil.login != login(QStringLiteral("emil")));
    // Even the program's own statements, asked for 7b, find no row of it.
    {
        // The block ends the life of the connection object before removeDatabase() is called
        // below. Qt warns that a connection is still in use when a QSqlDatabase copy of it is left
        // at that point.
        QSqlDatabase connection = server::openConnection(QStringLiteral("albers"), login(QStringLiteral("albers")), database);
        QVERIFY(connection.isOpen());
        const ClassReply direct = queryClass(connection, QStringLiteral("7b"), school::exampleNow());
        QCOMPARE(direct.classes, QStringList{QStringLiteral("7a")});
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("albers"));

    const auto brandt = openAs(login(QStringLiteral("brandt")));
    // Brandt has both classes, and the window opens with the first. Class 7a shows him the same
    // pupils as it shows Albers.
    QCOMPARE(chooserItems(*brandt), (QStringList{QStringLiteral("7a"), QStringLiteral("7b")}));
    QCOMPARE(namesAsShown(*brandt), albersClass);
}

void ClassViewWindowTest::anotherClassByKeyboard()
{
    const auto window = openAs(login(QStringLiteral("brandt")));
    auto* chooser = window->findChild<QComboBox*>(QStringLiteral("classChooser"));
    // The key goes to the window, not to the chooser, so it is the shortcut that has to move the
    // focus.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(chooser->hasFocus());
    // Made after the first reading, so only the readings caused by the keys below are counted. One
    // step down in the chooser has to start a reading without any further key.
    QSignalSpy shown(window.get(), &ClassViewWindow::replyShown);
    QTest::keyClick(chooser, Qt::Key_Down);
    QVERIFY(shown.wait(15000));
    QCOMPARE(chooser->currentText(), QStringLiteral("7b"));
    // Emil's single entry gives an average and a grade, but no trend: the cell shows a dash.
    QCOMPARE(tableTexts(*window),
             (QList<QStringList>{{QStringLiteral("Emil Engel"), QStringLiteral("25.03.2026 09:00"), QStringLiteral("1"),
                                  QStringLiteral("50,0\u00A0%"), QStringLiteral("ausreichend"), QStringLiteral("–"),
                                  QStringLiteral("Graph zeichnen")}}));
    QCOMPARE(labelText(*window, QStringLiteral("weakestLabel")),
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Graph zeichnen“: "
                            "50,0\u00A0% der Antworten waren falsch."));
    // F5 reads the chosen class again, not the first one.
    QTest::keyClick(window.get(), Qt::Key_F5);
    // The same spy serves again, because wait() asks for a new signal and does not accept the one
    // from the change of class.
    QVERIFY(shown.wait(15000));
    QCOMPARE(chooser->currentText(), QStringLiteral("7b"));
    QCOMPARE(namesAsShown(*window), QStringList{QStringLiteral("Emil Engel")});
}

void ClassViewWindowTest::reportAsPdf()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folder is temporary and goes away with the file. The test reads the saved PDF back from
    // disk and so checks what really was written.
    const QString path = folder.filePath(QStringLiteral("Klassenbericht.pdf"));
    QVERIFY(window->saveReportPdf(path));
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // The printing date comes from the real clock, unlike the date of the data, which comes from
    // the clock set in openAs().
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // No pupil has "befriedigend+", so finding it shows that the printed distribution also lists
    // grades nobody got.
    for (const QString& expected :
         {QStringLiteral("Quimbel 8 – Klassenbericht"), QStringLiteral("Klasse: 7a"), QStringLiteral("Gedruckt am: ") + today,
          QStringLiteral("Stand der Daten: 30.03.2026 10:00"), QStringLiteral("Notenverteilung der letzten vier Wochen"),
          QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: "
                         "44,0 % der Antworten waren falsch."),
          QStringLiteral("befriedigend+"), QStringLiteral("ohne Eintrag")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
    // Each pupil's row, its cells in order on one line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Gives the first line that holds the name, or an empty text when there is none, which then
    // fails the comparison. simplified() reduces the runs of spaces from the page layout, and
    // no-break spaces too, to single plain spaces.
    const auto rowOf = [&](const QString& name) {
        for (const QString& line : lines) {
            if (line.contains(name))
                return line.simplified();
        }
        return QString();
    };
    QCOMPARE(rowOf(QStringLiteral("Anna Arndt")),
             QStringLiteral("Anna Arndt 29.03.2026 14:45 7 75,0 % gut- steigend Funktionsgleichung"));
    QCOMPARE(rowOf(QStringLiteral("Cem Çelik")), QStringLiteral("Cem Çelik keine Einträge 0 – – – –"));
    QCOMPARE(rowOf(QStringLiteral("Frieda Fuchs")),
             QStringLiteral("Frieda Fuchs 27.03.2026 09:00 3 63,3 % befriedigend- gleichbleibend y-Achsenabschnitt"));
    // Emil is in 7b and has no place in the report on 7a.
    QVERIFY(!text.contains(QStringLiteral("Emil")));

    // On paper: margins of its own, and the class table (a heading and a row per pupil) with
    // every border a rule that shows.
    const std::array<double, 7> columnShares{0.17, 0.17, 0.07, 0.11, 0.13, 0.15, 0.20};
    // The shares are those of the seven columns and add up to 1.00; they have to follow when the
    // widths on paper change. The number of rows is 1 heading + 5 pupils = 6. An empty text means
    // that the page is as expected.
    const QString problem =
        quimbel::test::printedPageProblem(path, columnShares, 1 + static_cast<int>(namesAsShown(*window).size()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void ClassViewWindowTest::printPreviewSavesPdf()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    // The lambdas only write down what they find, and the checks follow afterwards: a QVERIFY
    // inside a lambda would leave only the lambda and let the test go on.
    QString previewClass;
    bool hasPdfButton = false;
    const bool opened = quimbel::test::runInModal(
        [&] { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton); },
        [&](QDialog* dialog) {
            previewClass = QString::fromLatin1(dialog->metaObject()->className());
            // The "&" that marks the shortcut letter is taken out before comparing, so another
            // letter may be chosen without breaking the test. The button also has to be visible
            // and enabled to count.
            if (const auto* pdf = dialog->findChild<QPushButton*>(QStringLiteral("pdfButton")))
                hasPdfButton = pdf->isVisible() && pdf->isEnabled()
                               && pdf->text().remove(QLatin1Char('&')) == QStringLiteral("Als PDF speichern …");
        });
    QVERIFY(opened);
    // className() gives the name with its namespace, which tells the program's own preview from
    // Qt's.
    QCOMPARE(previewClass, QStringLiteral("quimbel::PrintPreviewWindow"));
    QVERIFY(hasPdfButton);
}

void ClassViewWindowTest::csvReadBack()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Klasse 7a.csv"));
    QVERIFY(window->saveCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show
    // umlauts correctly. Its three bytes are skipped below before the text is split.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The last line ends with a line break too, so splitting leaves one empty piece at the end.
    // Taking it off checks that ending and keeps it out of the rows.
    QCOMPARE(lines.takeLast(), QString());
    QList<QStringList> rows;
    // A plain split is enough here because no field of the example holds a semicolon or needs
    // quotes.
    for (const QString& line : lines)
        rows << line.split(QLatin1Char(';'));
    const QString p = prefix;
    // The file is meant for calculating, so it differs from the screen: dates start with the year,
    // averages have two decimals and no percent sign (63,33 instead of 63,3 %), and a missing
    // value is an empty field, not a dash. The login is a column of its own.
    QCOMPARE(rows, (QList<QStringList>{
                       QStringList{QStringLiteral("Name"), QStringLiteral("Anmeldename"), QStringLiteral("Letzte Übung"),
                                   QStringLiteral("Einträge"), QStringLiteral("Durchschnitt 4 Wochen"),
                                   QStringLiteral("Note"), QStringLiteral("Trend"), QStringLiteral("Größter Fehleranteil")},
                       QStringList{QStringLiteral("Anna Arndt"), p + QStringLiteral("anna"),
                                   QStringLiteral("2026-03-29 14:45:00"), QStringLiteral("7"), QStringLiteral("75,00"),
                                   QStringLiteral("gut-"), QStringLiteral("steigend"), QStringLiteral("Funktionsgleichung")},
                       QStringList{QStringLiteral("Ben Böhm"), p + QStringLiteral("ben"),
                                   QStringLiteral("2026-02-01 10:00:00"), QStringLiteral("2"), QString(), QString(),
                                   QString(), QString()},
                       QStringList{QStringLiteral("Cem Çelik"), p + QStringLiteral("cem"), QString(), QStringLiteral("0"),
                                   QString(), QString(), QString(), QString()},
                       QStringList{QStringLiteral("Dora Dietz"), p + QStringLiteral("dora"),
                                   QStringLiteral("2026-03-30 08:00:00"), QStringLiteral("3"), QStringLiteral("80,00"),
                                   QStringLiteral("gut"), QStringLiteral("fallend"), QStringLiteral("Steigung")},
                       QStringList{QStringLiteral("Frieda Fuchs"), p + QStringLiteral("frieda"),
                                   QStringLiteral("2026-03-27 09:00:00"), QStringLiteral("3"), QStringLiteral("63,33"),
                                   QStringLiteral("befriedigend-"), QStringLiteral("gleichbleibend"),
                                   QStringLiteral("y-Achsenabschnitt")},
                   }));
}

// Each row is a reason why no class can be shown, with the exact message for it. Only the unknown
// login also expects words from the server, since there the server itself refuses the connection.
void ClassViewWindowTest::problems_data()
{
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("serverNames"); // when not empty: the server's words follow, naming this

    QTest::addRow("a teacher without a class")
        << login(QStringLiteral("clausen")) << true
        << QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Bitten Sie die Systembetreuung, "
                          "Ihnen Ihre Klassen zuzuordnen.")
        << QString();
    QTest::addRow("a pupil") << login(QStringLiteral("anna")) << true
                             << QStringLiteral("Der Zugang „cv_anna“ gehört keiner Lehrkraft. Die Klassenübersicht "
                                               "zeigt nur Lehrkräften ihre Klassen; ist es Ihr Zugang, bitten Sie die "
                                               "Systembetreuung, ihn als Lehrkraft einzutragen.")
                             << QString();
    QTest::addRow("a login the server does not know")
        << login(QStringLiteral("niemand")) << true
        << QStringLiteral("Der Schulserver lässt die Anmeldung als „cv_niemand“ nicht zu. Bitten Sie die "
                          "Systembetreuung, Ihren Zugang als Lehrkraft einzurichten oder freizugeben.")
        << QStringLiteral("cv_niemand");
    // With "configured" false the window gets empty settings, so the teacher's name plays no part
    // in the outcome.
    QTest::addRow("no school server") << login(QStringLiteral("albers")) << false
                                      << QStringLiteral("Es ist kein Schulserver eingerichtet. Bitten Sie die "
                                                        "Systembetreuung, ihn in „/etc/xdg/quimbel/quimbel8.conf“ "
                                                        "einzutragen.")
                                      << QString();
}

void ClassViewWindowTest::problems()
{
    QFETCH(QString, teacher);
    QFETCH(bool, configured);
    QFETCH(QString, message);
    QFETCH(QString, serverNames);
    // openAs() waits for replyShown here too: a reading that fails has to end with that signal
    // just as a good one does.
    const auto window = openAs(teacher, configured ? school::testSettings(server::socketFolder(), database)
                                                   : quimbel::schoolserver::SettingsReading{});
    const auto* label = window->findChild<QLabel*>(QStringLiteral("messageLabel"));
    QVERIFY(label->isVisible());
    // With no words from the server the message has to match completely, so nothing may be added
    // to it.
    if (serverNames.isEmpty()) {
        QCOMPARE(label->text(), message);
    } else {
        // The server's first line, whatever its language.
        const QString words = QStringLiteral(" Der Schulserver meldet: ");
        // Compares only the program's own part and the lead-in to the server's words. What follows
        // depends on the server's language, so it is only searched for the login.
        QCOMPARE(label->text().left(message.size() + words.size()), message + words);
        QVERIFY2(label->text().mid(message.size()).contains(serverNames), qPrintable(label->text()));
        QVERIFY(!label->text().contains(QLatin1Char('\n')));
    }
    // A failed first reading leaves nothing behind: no rows, no time of reading, and no button
    // that would act on a class that is not there.
    QCOMPARE(pupilTable(*window)->model()->rowCount(), 0);
    QCOMPARE(labelText(*window, QStringLiteral("freshnessLabel")), QStringLiteral("Stand: noch nichts gelesen"));
    for (const QString& button : {QStringLiteral("printButton"), QStringLiteral("csvButton"), QStringLiteral("detailButton")})
        QVERIFY2(!window->findChild<QPushButton*>(button)->isEnabled(), qPrintable(button));
    // The problem belongs in the window's message label alone, not in a notice of its own on top.
    QVERIFY(notices_.texts.isEmpty());
}

void ClassViewWindowTest::classTakenAway()
{
    // The school takes Dietrich's only class from him while his window shows it: what the server
    // no longer lets him read does not stay on his screen, to print or to save.
    const auto window = openAs(login(QStringLiteral("dietrich")));
    // Makes sure that there is something to take away: without this check an empty table at the
    // end would prove nothing.
    QCOMPARE(namesAsShown(*window), QStringList{QStringLiteral("Emil Engel")});
    // Deletes the row behind the window's back, as the school's administration would. The change
    // stays in the shared database for the rest of the run.
    QVERIFY(server::runAsSuperuser(database, {QStringLiteral("DELETE FROM quimbel.teacher_classes WHERE teacher = '%1'")
                                                  .arg(login(QStringLiteral("dietrich")))}));
    QSignalSpy shown(window.get(), &ClassViewWindow::replyShown);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    QVERIFY(shown.wait(15000));
    // The same message a teacher without a class gets at the start, so the window does not treat a
    // lost class as a special case.
    QCOMPARE(labelText(*window, QStringLiteral("messageLabel")),
             QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Bitten Sie die Systembetreuung, "
                            "Ihnen Ihre Klassen zuzuordnen."));
    QCOMPARE(pupilTable(*window)->model()->rowCount(), 0);
    QCOMPARE(chooserItems(*window), QStringList{});
    // The time of reading goes away together with the rows: it would otherwise vouch for data no
    // longer shown.
    QCOMPARE(labelText(*window, QStringLiteral("freshnessLabel")), QStringLiteral("Stand: noch nichts gelesen"));
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("csvButton"))->isEnabled());
}

void ClassViewWindowTest::keyboardAndNames()
{
    const auto window = openAs(login(QStringLiteral("albers")));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quimbel 8 – Klassenübersicht"));
    // Holds only because initTestCase() applied the program's font before this window was made.
    QCOMPARE(window->font(), quimbel::programFont());

    // Every control a person can reach has a German name for screen readers.
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // Goes through all widgets, so a control added later is checked without being listed here.
    // Those that take no focus, are hidden or are Qt's own inner parts, whose names start with
    // "qt_", are passed over.
    for (QWidget* widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }

    // Tab goes from top to bottom.
    auto* chooser = window->findChild<QComboBox*>(QStringLiteral("classChooser"));
    chooser->setFocus();
    QStringList order{chooser->objectName()};
    // Eight steps from the chooser give nine names. The key goes to whichever widget has the focus
    // at that moment. After the table comes the distribution, so Tab has to leave the table and
    // not move from cell to cell.
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{QStringLiteral("classChooser"), QStringLiteral("refreshButton"),
                                 QStringLiteral("sortChooser"), QStringLiteral("pupilTable"),
                                 QStringLiteral("distributionView"), QStringLiteral("detailButton"),
                                 QStringLiteral("printButton"), QStringLiteral("csvButton"),
                                 QStringLiteral("closeButton")}));

    // F5 and the button read again, stamped with their own time.
    QSignalSpy shown(window.get(), &ClassViewWindow::replyShown);
    window->source().setClock([] { return school::exampleNow().addSecs(5 * 60); });
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(shown.wait(15000));
    QCOMPARE(labelText(*window, QStringLiteral("freshnessLabel")), QStringLiteral("Stand: 30.03.2026 10:05"));
    // Another time than for F5, so that 10:07 can only come from the second reading and not be
    // left over from the first.
    window->source().setClock([] { return school::exampleNow().addSecs(7 * 60); });
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(shown.wait(15000));
    QCOMPARE(labelText(*window, QStringLiteral("freshnessLabel")), QStringLiteral("Stand: 30.03.2026 10:07"));

    // Alt+S closes.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    // Checked repeatedly, since the window may close only after further events have been handled.
    QTRY_VERIFY(!window->isVisible());
}

void ClassViewWindowTest::figuresAsTheEntriesGiveThem()
{
    // The server sums up what the client would sum up from the pupil's entries, to the last bit.
    const QString f = QStringLiteral("cvf_");
    // A school of its own, with its own database and the prefix "cvf_", so the odd entries below
    // do not disturb the figures the other tests expect.
    school::School figures;
    // One arg() call fills in the prefix at every "%1". The seven pupils are in alphabetical
    // order, which the row numbers further down rely on: 1 is Hanna, 2 Ida, 4 Karl. Jan gets no
    // entry at all.
    figures.pupilsList = QStringLiteral("Klasse;Anmeldename;Anzeigename\n8f;%1gerd;Gerd Groß\n8f;%1hanna;Hanna Horn\n"
                                        "8f;%1ida;Ida Imhof\n8f;%1jan;Jan Jung\n8f;%1karl;Karl Kunz\n8f;%1lea;Lea Lang\n"
                                        "8f;%1mia;Mia Maus\n")
                             .arg(f)
                             .toUtf8();
    figures.teachersList = QStringLiteral("Anmeldename;Anzeigename;Klassen\n%1fischer;Frau Fischer;8f\n").arg(f).toUtf8();
    // Adds an entry with a percentage and grade given by hand. The total is left out with
    // std::nullopt; scored() below is the one that sets it.
    const auto entry = [&](const QString& pupil, const char* savedAt, std::array<int, 4> right, std::array<int, 4> wrong,
                           double percentage, const char* grade) {
        figures.entries.push_back(
            {f + pupil, QString::fromLatin1(savedAt), right, wrong, percentage, QString::fromUtf8(grade), std::nullopt});
    };
    // Four weeks before 30 March 10:00 summer time is 2 March 10:00 winter time; the client reads
    // whole milliseconds, so 0.4 ms before that moment counts as it, 0.6 ms before does not.
    entry(QStringLiteral("gerd"), "2026-03-02 09:59:59.9994+01", {1, 0, 0, 0}, {1, 0, 0, 0}, 50, "ausreichend");
    entry(QStringLiteral("gerd"), "2026-03-02 09:59:59.9996+01", {0, 2, 0, 0}, {0, 1, 0, 0}, 100.0 * 2 / 3, "befriedigend");
    entry(QStringLiteral("gerd"), "2026-03-02 10:00+01", {0, 0, 3, 0}, {0, 0, 4, 0}, 100.0 * 3 / 7, "mangelhaft+");
    // Eight equal entries with 7 of 9 right. The last two are the same moment, 01:30 UTC, written
    // once with each offset around the change to summer time, so the sums must not depend on how a
    // time was written.
    for (const char* savedAt : {"2026-03-10 08:00+01", "2026-03-12 08:00+01", "2026-03-14 08:00+01", "2026-03-16 08:00+01",
                                "2026-03-18 08:00+01", "2026-03-20 08:00+01", "2026-03-29 02:30+01", "2026-03-29 03:30+02"})
        entry(QStringLiteral("gerd"), savedAt, {0, 0, 0, 7}, {0, 0, 0, 2}, 100.0 * 7 / 9, "gut-");
    // An empty board counts as an entry but not among the recent ones. For Gerd this makes 13
    // entries but 10 recent: the one 0.4 ms before the limit, the one at the limit and the eight
    // equal ones.
    entry(QStringLiteral("gerd"), "2026-03-29 04:00+02", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, "ungenügend");
    // A pupil's clock ahead of the teacher's: an entry, but not a recent one yet.
    entry(QStringLiteral("gerd"), "2026-03-30 11:00+02", {2, 0, 0, 0}, {0, 0, 0, 9}, 100.0 * 2 / 11, "ungenügend");
    // Exactly 75 %, added up as 74.99999999999999.
    entry(QStringLiteral("hanna"), "2026-03-20 09:00+01", {6, 0, 0, 0}, {4, 0, 0, 0}, 60.0, "befriedigend-");
    // Hanna's percentages are 60, 70.83, 73.33 and 95.83, together 300, and 300 / 4 = 75. The tiny
    // loss in adding must not cost her the grade: the window still has to show "gut-", as for
    // Anna's 75.
    entry(QStringLiteral("hanna"), "2026-03-21 09:00+01", {17, 0, 0, 0}, {7, 0, 0, 0}, 100.0 * 17 / 24, "befriedigend+");
    entry(QStringLiteral("hanna"), "2026-03-22 09:00+01", {11, 0, 0, 0}, {4, 0, 0, 0}, 100.0 * 11 / 15, "befriedigend+");
    entry(QStringLiteral("hanna"), "2026-03-23 09:00+01", {23, 0, 0, 0}, {1, 0, 0, 0}, 100.0 * 23 / 24, "sehr gut");
    // Only empty boards graded.
    entry(QStringLiteral("ida"), "2026-03-25 09:00+01", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, "ungenügend");
    // One 90 % entry and one empty grading.
    entry(QStringLiteral("karl"), "2026-03-26 09:00+01", {9, 0, 0, 0}, {1, 0, 0, 0}, 90, "sehr gut-");
    // The empty grading must not pull the average down: Karl stays at 90 % and does not drop to 45
    // %.
    entry(QStringLiteral("karl"), "2026-03-27 09:00+01", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, "ungenügend");
    // Lea and Mia send by hand what the server takes, but no scoreboard would make: counts below 0
    // and at the ends of 16 bits, with the percentage and grade the scoreboard gives for them.
    const auto scored = [&](const QString& pupil, const char* savedAt, std::array<int, 4> right, std::array<int, 4> wrong,
                            int total) {
        const std::array<qint32, 4> wrongCounts{wrong[0], wrong[1], wrong[2], wrong[3]};
        // Worked out with the program's own scoreboard functions, since a percentage and grade
        // typed by hand for such counts could easily disagree with them.
        const double percentage = quimbel::scoreboard::scorePercentage(total, quimbel::scoreboard::answerCount(total, wrongCounts));
        figures.entries.push_back({f + pupil, QString::fromLatin1(savedAt), right, wrong, percentage,
                                   quimbel::scoreboard::gradeText(percentage), total});
    };
    // The total is handed over separately and need not be the sum of the right answers: here they
    // add up to -11 while the total is 0. Both sides have to treat such a mismatch alike.
    scored(QStringLiteral("lea"), "2026-03-20 09:00+01", {0, -11, 0, 0}, {0, 1, 0, 0}, 0);
    scored(QStringLiteral("lea"), "2026-03-21 09:00+01", {5, 0, 0, 0}, {0, 0, -3, 0}, 5);
    scored(QStringLiteral("lea"), "2026-03-22 09:00+01", {0, 0, -1, 0}, {0, 0, 0, 0}, -1);
    scored(QStringLiteral("lea"), "2026-03-23 09:00+01", {0, 0, -1, 0}, {2, 0, 0, 0}, -1);
    scored(QStringLiteral("lea"), "2026-03-24 09:00+01", {32767, -32768, 0, 0}, {0, 0, 0, 32767}, -32768);
    scored(QStringLiteral("lea"), "2026-03-25 09:00+01", {0, 0, -1, 0}, {1, 0, 0, 0}, -1);
    scored(QStringLiteral("mia"), "2026-03-26 09:00+01", {-5, -5, -5, -5}, {-1, 0, 0, 0}, -20);
    // Four times -32768 is -131072, which no longer fits into 16 bits, so the sums over the kinds
    // need a wider type than the single counts.
    scored(QStringLiteral("mia"), "2026-03-27 09:00+01", {0, -32768, 0, 0}, {-32768, -32768, -32768, -32768}, 32767);
    QVERIFY(school::seedSchool(server::socketFolder(), QStringLiteral("class_figures"), figures));

    const auto settings = school::testSettings(server::socketFolder(), QStringLiteral("class_figures"));
    const QString teacher = f + QStringLiteral("fischer");
    const ClassReply reading = fetchClass(settings.settings, teacher, {}, QStringLiteral("8f"), school::exampleNow());
    QCOMPARE(reading.problem, ReadProblem::None);
    // All seven pupils have to be in the answer, including Jan without entries; otherwise the loop
    // below would pass by comparing fewer of them.
    QCOMPARE(reading.pupils.size(), std::size_t(7));
    std::vector<PupilFigures> fromEntries;
    // For each pupil the sums made by the server are set against those figuresOf() makes from the
    // single entries, with the same moment as "now". A change to the rules on one side has to be
    // made on the other too.
    for (const PupilFigures& fromServer : reading.pupils) {
        const PupilReply entries =
            fetchPupil(settings.settings, teacher, {}, fromServer.login, fromServer.displayName);
        QCOMPARE(entries.problem, ReadProblem::None);
        const PupilFigures here = figuresOf(entries.pupil, school::exampleNow());
        QCOMPARE(fromServer.login, here.login);
        QCOMPARE(fromServer.displayName, here.displayName);
        QCOMPARE(fromServer.entryCount, here.entryCount);
        QCOMPARE(fromServer.lastPractice, here.lastPractice);
        QCOMPARE(fromServer.recentCount, here.recentCount);
        // Compared with == because QCOMPARE accepts doubles that are only nearly equal, and the
        // two sums have to agree to the last bit. The login in the message tells which pupil
        // differs.
        QVERIFY2(fromServer.recentSum == here.recentSum, qPrintable(fromServer.login));
        QVERIFY2(fromServer.trendPercentages == here.trendPercentages, qPrintable(fromServer.login));
        QCOMPARE(fromServer.recentRight, here.recentRight);
        QCOMPARE(fromServer.recentWrong, here.recentWrong);
        fromEntries.push_back(here);
    }
    // The class's sentence of its weakest kind, which negative counts once turned into "inf %".
    const ClassSummary summary = summarizeClass(QStringLiteral("8f"), reading.pupils, school::exampleNow());
    // The sentence has to come out the same from the server's sums and from the client's, as it is
    // built from all pupils together.
    QCOMPARE(summary.weakestKindSentence,
             summarizeClass(QStringLiteral("8f"), fromEntries, school::exampleNow()).weakestKindSentence);
    QVERIFY2(!summary.weakestKindSentence.contains(QLatin1String("inf")), qPrintable(summary.weakestKindSentence));
    QCOMPARE(reading.pupils[0].entryCount, 13);
    QCOMPARE(reading.pupils[0].recentCount, 10);
    // Gerd has more than eight entries with answers, but the trend keeps no more than eight
    // percentages.
    QCOMPARE(reading.pupils[0].trendPercentages.size(), std::size_t(8));

    // As the teacher sees it.
    const auto window = openAs(teacher, settings);
    const QList<QStringList> rows = tableTexts(*window);
    QCOMPARE(rows.size(), 7);
    // mid() takes neighbouring cells, here average and grade, and below entries, average and
    // grade. It relies on these columns standing side by side in that order.
    QCOMPARE(rows[1].mid(AverageColumn, 2), (QStringList{QStringLiteral("75,0\u00A0%"), QStringLiteral("gut-")}));
    // Ida has an entry, but only an empty board: it is counted, while average and grade stay
    // dashes instead of 0 % and "ungenügend".
    QCOMPARE(rows[2].mid(EntriesColumn, 3), (QStringList{QStringLiteral("1"), QStringLiteral("–"), QStringLiteral("–")}));
    QCOMPARE(rows[4].mid(EntriesColumn, 3),
             (QStringList{QStringLiteral("2"), QStringLiteral("90,0\u00A0%"), QStringLiteral("sehr gut-")}));

    // Karl's history lists both entries; the chart has no point for the empty grading.
    PupilHistoryDialog* dialog = window->openPupil(4);
    QVERIFY(dialog);
    QVERIFY(entriesShown(*dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Verlauf von Karl Kunz"));
    // The same two entries are treated in two ways: the table lists what was saved, and the chart
    // draws only what had answers.
    QCOMPARE(dialog->entryTable()->model()->rowCount(), 2);
    QCOMPARE(dialog->chartView()->percentages(), std::vector<double>{90});
}

void ClassViewWindowTest::refusedByTheDirectory_data()
{
    // The same refusal is tried in both languages, because the window has to recognise it by
    // something other than the wording of one of them.
    QTest::addColumn<QString>("language");
    QTest::addRow("German server") << QStringLiteral("de");
    QTest::addRow("English server") << QStringLiteral("en");
}

void ClassViewWindowTest::refusedByTheDirectory()
{
    // A server that checks passwords against the school's LDAP directory words a wrong one as
    // neither "password" nor "Passwort"; it is a refusal all the same, and asked for again.
    QFETCH(QString, language);
    const QString teacher = QStringLiteral("dialog_clara");
    // Made by hand and not with openAs(), which starts the first reading itself: here the password
    // has to be set before that. The login and database belong to the login server, so they have
    // no "cv_" prefix.
    const auto window = std::make_unique<ClassViewWindow>(
        school::testSettings(server::loginServer(language), QStringLiteral("login_ldap")), teacher);
    window->source().setPassword(QStringLiteral("falsch"));
    window->show();
    QSignalSpy shown(window.get(), &ClassViewWindow::replyShown);
    window->refresh();
    QVERIFY(shown.wait(15000));
    const QString text = labelText(*window, QStringLiteral("messageLabel"));
    // Only the program's own words are compared exactly. The rest comes from the server in its
    // language, and "LDAP" is the part looked for in both.
    QVERIFY2(text.startsWith(QStringLiteral("Der Schulserver hat die Anmeldung als „dialog_clara“ abgelehnt. "
                                            "„Aktualisieren“ fragt erneut nach dem Passwort. Der Schulserver meldet: ")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LDAP")));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // After a refusal the next refresh has to ask for the password and not send the refused one
    // again. While the dialog is open no reading may be under way, so busy() is false.
    QTRY_VERIFY(window->findChild<QDialog*>(QStringLiteral("loginDialog")));
    QVERIFY(!window->source().busy());
}

// Makes the QApplication that the widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ClassViewWindowTest)
#include "tst_classviewwindow.moc"
