// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator.h"
#include "slopetask.h"
#include "trainer.h"
#include "mainwindow.h"
#include "substitutiontablewindow.h"
#include "slopewindow.h"
#include "systemswindow.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace quimbel::test;

namespace {

// The first seed after which the slope window's next point pair has a slope text that `fits`.
quint32 seedForSlope(const std::function<bool(const QString&)>& fits)
{
    // The search has no upper limit, so `fits` must accept a slope text that some seed really
    // produces.
    for (quint32 seed = 1;; ++seed) {
        // Draws with the shared random source directly, so the result can be known without opening
        // a window.
        const quimbel::PointPair pair = drawnAfterSeeding(seed, [] { return quimbel::drawPointPair(quimbel::randomBelow); });
        if (fits(quimbel::slopeText(pair.P, pair.Q)))
            return seed;
    }
}

// Seeds for the tasks of every row: a widest slope caption ("-8/9") followed by a narrowest
// one ("2"), then others.
QList<quint32> taskSeeds()
{
    // Four characters are a sign, a digit, a slash and a digit; one character is a whole, positive
    // slope of a single digit.
    const quint32 wide = seedForSlope([](const QString& slope) { return slope.size() == 4; });
    const quint32 narrow = seedForSlope([](const QString& slope) { return slope.size() == 1; });
    // The order matters: interceptFieldComesBackAfterAWideSlope() takes the first two entries as
    // the wide and the narrow one. Both return later after other seeds, so a caption is also
    // checked after a different predecessor.
    return {wide, narrow, 7, wide, 11, narrow};
}

// A character of a label as it shows: its ink, placed where the label lays out its text, in the
// coordinates of the label's parent.
QRect inkOf(const QLabel* label, qsizetype index)
{
    // This repeats the label's layout by hand and holds for one line of text, aligned left and
    // centred vertically. A label with another alignment or with wrapped text would need a
    // different calculation.
    const QFontMetrics metrics = label->fontMetrics();
    const QRect text = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // Half of the spare height goes above the line. With a text area 21 pixels high, a font height
    // of 13 and an ascent of 10, the baseline lies 4 + 10 = 14 pixels below the top.
    const int baseline = text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent();
    // The width of everything before the character; for index 0 that is nothing, and the origin is
    // the left edge.
    const int origin = text.left() + metrics.horizontalAdvance(label->text().left(index));
    // This rectangle is relative to the character's origin on the baseline, so its top is usually
    // negative until it is moved into place.
    const QRect ink = metrics.boundingRect(label->text().at(index));
    return ink.translated(origin, baseline).translated(label->pos());
}

// Every visible character of every shown label of `window` lies clear of the controls beside it.
void expectNoCharacterUnderAControl(QDialog* window, const QString& state)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Asks for visibility relative to the window, so the answer does not depend on the window
        // itself being on the screen.
        if (!label->isVisibleTo(window))
            continue;
        const QString text = label->text();
        for (qsizetype index = 0; index < text.size(); ++index) {
            // Blanks have no ink, and the gaps made of them are where the fields are meant to sit.
            if (text.at(index).isSpace())
                continue;
            const QRect ink = inkOf(label, index);
            // Only direct children of the same parent: their geometry is in the same coordinates
            // as the ink.
            for (const QWidget* control : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (qobject_cast<const QLabel*>(control) || !control->isVisibleTo(window))
                    continue;
                // On failure this returns from the helper only. Callers must ask
                // QTest::currentTestFailed() before they go on.
                QVERIFY2(!control->geometry().intersects(ink),
                         qPrintable(QStringLiteral("%1: \"%2\" of %3 \"%4\" lies under %5")
                                        .arg(state, text.at(index), label->objectName(), text, control->objectName())));
            }
        }
    }
}

} // namespace

// Checks that captions and the fields set into their gaps fit together in the font the windows are
// laid out for. Two tests first make sure that this font is really in use, since all pixel
// positions below depend on it. The others open a window through a Trainer, seed the shared
// generator and click the new-task button, so that the captions are known and repeatable, and then
// compare calculated character positions with the fields' geometry.
class CaptionGapsTest : public QObject {
    Q_OBJECT
private slots:
    void programFontIsLiberationSans();
    void systemsArialIsLiberationSans();
    void charactersStayBesideTheirFields_data();
    void charactersStayBesideTheirFields();
    void interceptFieldComesBackAfterAWideSlope();
    void substitutionTableShowsFiveRowsWithoutScrollBars();
};

void CaptionGapsTest::programFontIsLiberationSans()
{
    // The font is the real one, not a fallback: the windows are laid out for its widths.
    const Trainer trainer;
    QCOMPARE(QApplication::font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QApplication::font().pixelSize(), 11);
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Other top-level widgets, such as popups, are left out of the count and the check.
        if (!window->inherits("QDialog") && !window->inherits("QMainWindow"))
            continue;
        ++windows;
        // QFontInfo tells which font was really matched, while QFont would only repeat the family
        // asked for.
        const QFontInfo shown(window->font());
        QCOMPARE(shown.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(shown.pixelSize(), 11);
    }
    // Guards the loop: with fewer windows its checks would pass without having seen them all.
    QCOMPARE(windows, 7);
}

void CaptionGapsTest::systemsArialIsLiberationSans()
{
    // Arial is only a requested name here; the system must resolve it to the font with the
    // expected widths.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    const Trainer trainer;
    // One label and one entry field stand for the window. The list type is spelled out because the
    // two pointers have only a base class in common.
    for (const QWidget* control : std::initializer_list<const QWidget*>{systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation")), systemsWindow()->findChild<QLineEdit*>(QStringLiteral("setupFirst"))}) {
        // The requested family stays Arial while the matched one differs, so both are checked.
        QCOMPARE(control->font().family(), QStringLiteral("Arial"));
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
    }
    QCOMPARE(QFontInfo(systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation"))->font()).pixelSize(), 27);
    QCOMPARE(QFontInfo(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("setupFirst"))->font()).pixelSize(), 21);
}

void CaptionGapsTest::charactersStayBesideTheirFields_data()
{
    // A row names the menu item that opens the window in its mode, the window's new-task button,
    // and a caption with a field in one of its gaps: the visible character left of the field (the
    // caption's last one before it), the one right of it (the first after it) and the field's
    // designed left edge. Rows without a caption check only that no control hides a character.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("leftOfField");
    QTest::addColumn<QString>("rightOfField");
    QTest::addColumn<int>("designLeft");

    // An empty left or right text means that the caption has no character on that side of the
    // field. The name is a QByteArray so that the loop below can put the mode in front of it.
    const auto gap = [](const QByteArray& name, const char* menuItem, const char* window, const char* newTask,
                        const char* label, const char* field, const char* left, const char* right, int designLeft) {
        QTest::newRow(name.constData()) << menuItem << window << newTask << label << field << left << right << designLeft;
    };
    gap("graph, equation: slope field", "functionEquationItem", "GraphWindow", "newTaskButton", "functionLabel", "slopeEdit", "=", "x", 48);
    gap("graph, equation: intercept field", "functionEquationItem", "GraphWindow", "newTaskButton", "functionLabel", "interceptEdit", "+", "", 120);
    gap("graph, two points: design frame, slopeEdit", "twoPointsItem", "GraphWindow", "newTaskButton", "functionLabel", "slopeEdit", "=", "x", 48);
    gap("graph, two points: design frame, interceptEdit", "twoPointsItem", "GraphWindow", "newTaskButton", "functionLabel", "interceptEdit", "+", "", 120);
    gap("graph, drawing", "graphDrawingItem", "GraphWindow", "newTaskButton", "", "", "", "", 0);
    gap("slope: answer", "slopeItem", "SlopeWindow", "newTaskButton", "answerCaption", "answerEdit", "=", "", 48);
    gap("slope: numerator", "slopeItem", "SlopeWindow", "newTaskButton", "quotientCaption", "slopeNumerator", "=", "", 92);
    gap("intercept: answer after the slope", "interceptItem", "SlopeWindow", "newTaskButton", "answerCaption", "answerEdit", "+", "", 88);
    // Here the caption starts after the field, so only the right neighbour is given.
    gap("intercept: instruction after the answer", "interceptItem", "SlopeWindow", "newTaskButton", "messageLabel", "answerEdit", "", "B", 88);
    // This caption holds two gaps: "|" closes the one checked here and is the left neighbour in
    // the next row.
    gap("intercept: working row, left side", "interceptItem", "SlopeWindow", "newTaskButton", "firstLineEquals", "firstLineRight", "=", "|", 135);
    gap("intercept: working row, step", "interceptItem", "SlopeWindow", "newTaskButton", "firstLineEquals", "firstLineStep", "|", "", 224);
    gap("intercept: second row", "interceptItem", "SlopeWindow", "newTaskButton", "secondLineEquals", "secondLineRight", "=", "", 135);
    // Both modes share the caption layout, so the same positions are tested for each.
    for (const char* method : {"equalizationItem", "substitutionItem"}) {
        // Comparing with a QByteArray compares the characters; two plain C strings would be
        // compared by address.
        const QByteArray mode = method == QByteArrayLiteral("equalizationItem") ? "equalization" : "substitution";
        gap(mode + ": x of s", method, "SystemsWindow", "newTaskButton", "intersectionCaption", "intersectionX", "(", "|", 34);
        gap(mode + ": y of s", method, "SystemsWindow", "newTaskButton", "intersectionCaption", "intersectionY", "|", ")", 71);
        gap(mode + ": y =", method, "SystemsWindow", "newTaskButton", "yCaption", "yTerm", "=", "", 112);
        gap(mode + ": x =", method, "SystemsWindow", "newTaskButton", "xEquals", "xValue", "=", "", 352);
    }
    gap("worksheet: step of the equation", "equationWorksheetItem", "WorksheetWindow", "newTaskButton", "equationSlash", "equationStep", "/", "", 296);
    gap("worksheet: equals of row 2", "equationWorksheetItem", "WorksheetWindow", "newTaskButton", "secondLineEquals", "secondLineRight", "=", "", 176);
    gap("substitution table", "substitutionTableItem", "SubstitutionTableWindow", "newTaskButton", "", "", "", "", 0);
    // Has no new-task button in its row, so only the state after opening is checked.
    gap("scoreboard", "scoreboardItem", "ScoreboardWindow", "", "", "", "", "", 0);
}

// Checks the window as opened, then after each seeded task. First no control may cover any
// character; then, for rows with a caption, the field must be at its designed place with the named
// characters directly beside it.
void CaptionGapsTest::charactersStayBesideTheirFields()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, leftOfField);
    QFETCH(QString, rightOfField);
    QFETCH(int, designLeft);
    const QList<quint32> seeds = taskSeeds();
    Trainer trainer;
    QAction* item = mainWindow()->findChild<QAction*>(menuItem);
    QDialog* opened = windowNamed(window);
    QVERIFY(item && opened);
    QDialog* shown = trainer.open(item, opened);
    expectNoCharacterUnderAControl(shown, QStringLiteral("opened"));
    // Stops after a failure inside the helper, and also when the row has no button to click.
    if (QTest::currentTestFailed() || newTask.isEmpty())
        return;

    const auto* caption = shown->findChild<QLabel*>(label);
    const auto* entry = shown->findChild<QWidget*>(field);
    for (const quint32 seed : seeds) {
        const FixedTick tick(seed);
        // Seeded right before the click, so that the click draws the task belonging to this seed.
        quimbel::seedSharedGeneratorWith(seed);
        QTest::mouseClick(shown->findChild<QPushButton*>(newTask), Qt::LeftButton);
        const QString state = QStringLiteral("after the task of seed %1").arg(seed);
        expectNoCharacterUnderAControl(shown, state);
        // A row without a caption ends here, before the caption and field pointers are used.
        if (QTest::currentTestFailed() || label.isEmpty())
            return;

        QVERIFY(caption->isVisibleTo(shown));
        QVERIFY(entry->isVisibleTo(shown));
        // Both positions are relative to the parent, so they can be compared only if it is the
        // same one.
        QCOMPARE(entry->parentWidget(), caption->parentWidget());
        const QString text = caption->text();
        const QString where = state + QStringLiteral(", \"%1\"").arg(text);
        // The field stays where it was designed: the characters beside it fit in our font.
        QVERIFY2(entry->x() == designLeft, qPrintable(where + QStringLiteral(": at %1").arg(entry->x())));
        // With no left neighbour the gap starts at -1, just before the text; with no right one it
        // ends at the text's length. For "y(x) = 2 x +" and "+" this gives 11 and 12, so nothing
        // lies between.
        const qsizetype left = leftOfField.isEmpty() ? -1 : text.lastIndexOf(leftOfField);
        // Searching from behind the left neighbour passes over earlier matches, such as the x in
        // "y(x)" when the left one is "=".
        const qsizetype right = rightOfField.isEmpty() ? text.size() : text.indexOf(rightOfField, left + 1);
        QVERIFY2(leftOfField.isEmpty() || left >= 0, qPrintable(where));
        QVERIFY2(right >= 0, qPrintable(where));
        // Only blanks lie between the two: they are the characters next to the field.
        for (qsizetype between = left + 1; between < right; ++between)
            QVERIFY2(text.at(between).isSpace(), qPrintable(where + QStringLiteral(": the gap holds text")));
        // right() is the last pixel inside the ink, so for a field at 88 the ink may reach 87.
        if (left >= 0)
            QVERIFY2(inkOf(caption, left).right() < entry->x(), qPrintable(where));
        // The same on the other side: the ink must start at least one pixel after the field's last
        // column.
        if (right < text.size())
            QVERIFY2(inkOf(caption, right).left() > entry->geometry().right(), qPrintable(where));
    }
}

void CaptionGapsTest::interceptFieldComesBackAfterAWideSlope()
{
    // In a wider font than ours a slope such as -8/9 pushes the answer field right; the next,
    // narrower caption brings it back to its place.
    const QList<quint32> seeds = taskSeeds();
    Trainer trainer;
    SlopeWindow* form = trainer.open(mainWindow()->findChild<QAction*>(QStringLiteral("interceptItem")), slopeWindow());
    // A copy of the caption's own font with only the size changed, which imitates a wider font
    // without needing one installed.
    QFont wider = form->findChild<QLabel*>(QStringLiteral("answerCaption"))->font();
    wider.setPixelSize(14);
    form->findChild<QLabel*>(QStringLiteral("answerCaption"))->setFont(wider);
    const QFontMetrics metrics(wider);
    QList<int> places;
    // First the wide slope, then the narrow one; the other way round nothing would show that the
    // field returns.
    for (const quint32 seed : {seeds.at(0), seeds.at(1)}) {
        quimbel::seedSharedGeneratorWith(seed);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        const int captionEnd = form->findChild<QLabel*>(QStringLiteral("answerCaption"))->x() + metrics.horizontalAdvance(form->findChild<QLabel*>(QStringLiteral("answerCaption"))->text());
        // The field keeps 4 pixels from the caption but never goes left of 88: a caption ending at
        // 90 puts it at 94, one ending at 80 leaves it at 88.
        QVERIFY2(form->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->x() == std::max(88, captionEnd + 4), qPrintable(form->findChild<QLabel*>(QStringLiteral("answerCaption"))->text()));
        places << form->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->x();
    }
    // Proves that the wide caption really pushed the field; otherwise the return below would mean
    // nothing.
    QVERIFY(places.first() > 88);
    // Compares lengths only: any slope of one character gives these 12 characters.
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("answerCaption"))->text().size() == QStringLiteral("y(x) = 2 x +").size());
    QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->pos(), QPoint(88, 15));
}

void CaptionGapsTest::substitutionTableShowsFiveRowsWithoutScrollBars()
{
    Trainer trainer;
    SubstitutionTableWindow* form = trainer.open(mainWindow()->findChild<QAction*>(QStringLiteral("substitutionTableItem")), substitutionTableWindow());
    quimbel::seedSharedGeneratorWith(1);
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    // Lets pending layout and scroll bar updates happen before the geometry is read.
    QCoreApplication::processEvents();
    QTableWidget* grid = form->findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    QCOMPARE(grid->geometry(), QRect(24, 24, 408, 106));
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    // Rows are as high as a line of the grid's font and 7 pixels more.
    QCOMPARE(grid->rowHeight(0), grid->fontMetrics().height() + 7);
    // The viewport is the area of the cells without headers and scroll bars, and visualRect() uses
    // its coordinates. Each cell must lie in it completely; one cut off at the edge fails.
    const QRect view = grid->viewport()->rect();
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            QVERIFY2(view.contains(grid->visualRect(grid->model()->index(row, column))),
                     qPrintable(QStringLiteral("cell %1, %2").arg(column).arg(row)));
}

QTEST_MAIN(CaptionGapsTest)
#include "tst_captiongaps.moc"
