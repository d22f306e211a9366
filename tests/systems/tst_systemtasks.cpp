// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "systemtasks.h"

#include "systemstestdata.h"

#include <QtTest>

using namespace quimbel::systems;

// Checks the texts and verdicts behind the exercises without opening a window. A task is a set of
// numbers; equationCaptions() turns it into two equations, expectedAnswer() derives the right
// entries from the task and these texts, and judgeSystemAnswer() compares a set of entries with
// them. The helper answerFor() runs the first two steps, and the judging tests then change single
// fields of its result. Each test reads its cases from a data table, except the one for a missing
// method. The metatype declarations let those tables carry modes and whole tasks.
Q_DECLARE_METATYPE(quimbel::systems::SystemMode)
Q_DECLARE_METATYPE(quimbel::systems::SystemTask)

using namespace quimbel::test;

namespace {


// Builds a task from its numbers in the order of the structure's fields. The y coefficient may be
// left out, because only the substitution equations show it.
SystemTask task(qint32 solutionX, qint32 solutionY, qint32 firstSlope, qint32 secondSlope, qint32 firstConstant, qint32 secondConstant, qint32 yCoefficient = 0)
{
    return {solutionX, solutionY, firstSlope, secondSlope, firstConstant, secondConstant, yCoefficient};
}

// The two worked examples: y(x) = -x+3 with y(x) = 2x-6, and y = 3x-7 with -4x-2y=-6.
const SystemTask equalizationExample = task(3, 0, -1, 2, 3, -6);
// The second slope is 4 while the equation reads -4x, because the substitution caption turns its
// sign round. The right side is -6 and the y coefficient -2.
const SystemTask substitutionExample = task(2, -1, 3, 4, -7, -6, -2);

// Gives the right entries for a task. The captions must be made for the same mode, since
// expectedAnswer() receives the equation texts as well as the numbers.
SystemAnswer answerFor(SystemMode mode, const SystemTask& t)
{
    const EquationCaptions captions = equationCaptions(t, mode);
    return expectedAnswer(mode, t, captions.first, captions.second);
}

// Returns a reference into the given answer, so the caller can read or overwrite a field chosen by
// a table. The names are those of SystemAnswer, not of the window's edits: setupLeft and pointX
// here, setupFirst and intersectionX there.
QString& field(SystemAnswer& answer, const QString& name)
{
    static const QHash<QString, QString SystemAnswer::*> fields{
        {QStringLiteral("setupLeft"), &SystemAnswer::setupLeft},
        {QStringLiteral("setupRight"), &SystemAnswer::setupRight},
        {QStringLiteral("transformedXSide"), &SystemAnswer::transformedXSide},
        {QStringLiteral("transformedConstantSide"), &SystemAnswer::transformedConstantSide},
        {QStringLiteral("xLetter"), &SystemAnswer::xLetter},
        {QStringLiteral("xValue"), &SystemAnswer::xValue},
        {QStringLiteral("yValue"), &SystemAnswer::yValue},
        {QStringLiteral("pointX"), &SystemAnswer::pointX},
        {QStringLiteral("pointY"), &SystemAnswer::pointY},
    };
    // The name has to be one of the keys above. For any other name value() yields a null member
    // pointer, which must not be applied to an answer.
    return answer.*fields.value(name);
}

} // namespace

// The texts of a task and the judging of an answer, one table each.
class TestSystemTasks : public QObject {
    Q_OBJECT

private slots:
    void coefficientTerm_data();
    void coefficientTerm();
    void constantPartAlwaysSigned_data();
    void constantPartAlwaysSigned();
    void windowCaptionOfEachMode_data();
    void windowCaptionOfEachMode();
    void captions_data();
    void captions();
    void yTermStart_data();
    void yTermStart();
    void expectedTexts_data();
    void expectedTexts();
    void rightAnswers_data();
    void rightAnswers();
    void nearMisses_data();
    void nearMisses();
    void noModeNoVerdict();
};

// A coefficient of 1 or -1 is not written out, while 0 still gives a term, "0x". An equation
// therefore keeps its x term whatever the slope is.
void TestSystemTasks::coefficientTerm_data()
{
    QTest::addColumn<qint32>("V");
    QTest::addColumn<QString>("term");
    QTest::addRow("one") << 1 << "x";
    QTest::addRow("minus one") << -1 << "-x";
    QTest::addRow("zero") << 0 << "0x";
    QTest::addRow("two") << 2 << "2x";
    QTest::addRow("minus three") << -3 << "-3x";
    QTest::addRow("ten") << 10 << "10x";
    QTest::addRow("minus ten") << -10 << "-10x";
}

void TestSystemTasks::coefficientTerm()
{
    QFETCH(qint32, V);
    QTEST(xCoefficientText(V), "term");
}

// The constant is appended directly to the x term, so it needs its sign even when it is positive
// or zero: "2x" and 0 become "2x+0".
void TestSystemTasks::constantPartAlwaysSigned_data()
{
    QTest::addColumn<qint32>("c");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << 0 << "+0";
    QTest::addRow("positive") << 5 << "+5";
    QTest::addRow("negative") << -3 << "-3";
    QTest::addRow("largest") << 99 << "+99";
    QTest::addRow("smallest") << -110 << "-110";
}

void TestSystemTasks::constantPartAlwaysSigned()
{
    QFETCH(qint32, c);
    QTEST(constantPart(c), "text");
}

void TestSystemTasks::windowCaptionOfEachMode_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addRow("equalization") << SystemMode::Equalization << "Gleichsetzungsverfahren";
    QTest::addRow("substitution") << SystemMode::Substitution << "Einsetzungsverfahren";
    // Without a method the caption is empty, not one of the two names.
    QTest::addRow("none") << SystemMode::None << "";
}

void TestSystemTasks::windowCaptionOfEachMode()
{
    QFETCH(SystemMode, mode);
    QTEST(windowCaption(mode), "caption");
}

// Equalization shows both equations solved for y and keeps 0x and +0. Substitution solves only the
// first one; the second has the x term with the second slope's sign reversed, then the y term,
// then the right side without a plus sign.
void TestSystemTasks::captions_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<SystemTask>("task");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    QTest::addRow("equalization example") << eq << equalizationExample << "y(x) = -x+3" << "y(x) = 2x-6";
    QTest::addRow("slopes 1 and 0") << eq << task(1, -3, 1, 0, -4, 5) << "y(x) = x-4" << "y(x) = 0x+5";
    QTest::addRow("intercepts 0") << eq << task(0, 0, 2, -10, 0, 0) << "y(x) = 2x+0" << "y(x) = -10x+0";
    QTest::addRow("substitution example") << sub << substitutionExample << "y = 3x-7" << "-4x-2y=-6";
    // The slope -1 is reversed to 1 and shown as a bare x, the y coefficient 2 becomes +2y, and
    // the right side 0 stays a plain 0, not +0.
    QTest::addRow("secondSlope -1, right side 0") << sub << task(2, -1, -1, -1, 1, 0, 2) << "y = -x+1" << "x+2y=0";
    QTest::addRow("secondSlope 1") << sub << task(0, 1, 1, 1, 1, 9, 9) << "y = x+1" << "-x+9y=9";
    QTest::addRow("secondSlope -10") << sub << task(1, 1, 2, -10, -1, 20, 9) << "y = 2x-1" << "10x+9y=20";
    // Reversing 0 leaves 0, and the term is still written as 0x without a minus sign.
    QTest::addRow("secondSlope 0, y -10") << sub << task(2, 1, 4, 0, -7, -10, -10) << "y = 4x-7" << "0x-10y=-10";
    QTest::addRow("secondSlope -3") << sub << task(-2, 2, -5, -3, -8, -14, -10) << "y = -5x-8" << "3x-10y=-14";
}

void TestSystemTasks::captions()
{
    QFETCH(SystemMode, mode);
    // From here on task means the fetched row and hides the helper function of the same name.
    QFETCH(SystemTask, task);
    const EquationCaptions captions = equationCaptions(task, mode);
    QTEST(captions.first, "first");
    QTEST(captions.second, "second");
}

// In the equations the y stands right before the equals sign, so the count is one less than the
// position of that sign counted from 0. In "x+2y=0" the sign is at 4 and the result is 3, the
// length of "x+2".
void TestSystemTasks::yTermStart_data()
{
    QTest::addColumn<QString>("secondEquation");
    QTest::addColumn<qint32>("count");
    QTest::addRow("example") << "-4x-2y=-6" << 5;
    QTest::addRow("shortest") << "x+2y=0" << 3;
    QTest::addRow("minus x") << "-x+2y=7" << 4;
    // Two-digit coefficients with a sign on both terms give the longest beginning, "-10x-10", with
    // seven characters.
    QTest::addRow("widest") << "-10x-10y=-190" << 7;
    QTest::addRow("two-digit x") << "10x+9y=20" << 5;
    // Texts that are no equation stop at the first examined position.
    QTest::addRow("empty") << "" << 2;
    QTest::addRow("three characters") << "abc" << 2;
    QTest::addRow("no equals sign") << "abcdefg" << 5;
}

void TestSystemTasks::yTermStart()
{
    QFETCH(QString, secondEquation);
    QTEST(charactersBeforeYTerm(secondEquation), "count");
}

// The x side is the first slope minus the second, the constant side the second constant minus the
// first. For the equalization example that is -1-2 = -3 and -6-3 = -9, so "-3x" and "-9".
void TestSystemTasks::expectedTexts_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<SystemTask>("task");
    QTest::addColumn<QStringList>("texts"); // set-up left, right, x side, constant side, x, y
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    QTest::addRow("equalization example")
        << eq << equalizationExample << QStringList{"-x+3", "2x-6", "-3x", "-9", "3", "0"};
    // 3-2 = 1 is written "1x" here, although the equations themselves would show a bare x. The
    // constant side is 5-7 = -2.
    QTest::addRow("x side 1x") << eq << task(-2, 1, 3, 2, 7, 5) << QStringList{"3x+7", "2x+5", "1x", "-2", "-2", "1"};
    QTest::addRow("x side -1x") << eq << task(0, 4, 2, 3, 4, 4) << QStringList{"2x+4", "3x+4", "-1x", "0", "0", "4"};
    // The numbers of the transformed equation are filled in for substitution too: 3-4 = -1 and
    // -6-(-7) = 1. The verdict of this method does not use them.
    QTest::addRow("substitution example")
        << sub << substitutionExample << QStringList{"-4x-2(3x-7)", "-6", "-1x", "1", "2", "-1"};
    // The first three characters of "x+2y=0" are kept and the right side of y = -x+1 follows in
    // parentheses, which gives "x+2(-x+1)".
    QTest::addRow("substitution shortest")
        << sub << task(2, -1, -1, -1, 1, 0, 2) << QStringList{"x+2(-x+1)", "0", "0x", "-1", "2", "-1"};
}

void TestSystemTasks::expectedTexts()
{
    QFETCH(SystemMode, mode);
    QFETCH(SystemTask, task);
    // Each row must supply six texts in the order noted at the column, because they are read by
    // position without a check of the length.
    QFETCH(QStringList, texts);
    const SystemAnswer answer = answerFor(mode, task);
    QCOMPARE(answer.setupLeft, texts[0]);
    QCOMPARE(answer.setupRight, texts[1]);
    QCOMPARE(answer.transformedXSide, texts[2]);
    QCOMPARE(answer.transformedConstantSide, texts[3]);
    QCOMPARE(answer.xLetter, QStringLiteral("x"));
    QCOMPARE(answer.xValue, texts[4]);
    QCOMPARE(answer.yValue, texts[5]);
    // The coordinates of the intersection are the solution once more, so they share the texts of x
    // and y.
    QCOMPARE(answer.pointX, texts[4]);
    QCOMPARE(answer.pointY, texts[5]);
}

void TestSystemTasks::rightAnswers_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<SystemTask>("task");
    QTest::addColumn<QString>("transformedX");
    QTest::addColumn<QString>("transformedConstant");
    QTest::addColumn<QString>("verdict");
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    QTest::addRow("equalization example") << eq << equalizationExample << "-3x" << "-9" << allRight;
    // The pupil has to write 1x in the transformed equation; the bare x is among the near misses
    // below.
    QTest::addRow("equalization 1x") << eq << task(-2, 1, 3, 2, 7, 5) << "1x" << "-2" << allRight;
    QTest::addRow("substitution example") << sub << substitutionExample << "-1x" << "1" << allRightWithoutTransformation;
    // The substitution method never looks at the transformed equation.
    QTest::addRow("substitution, transformation left empty")
        << sub << substitutionExample << "" << "" << allRightWithoutTransformation;
}

void TestSystemTasks::rightAnswers()
{
    QFETCH(SystemMode, mode);
    QFETCH(SystemTask, task);
    QFETCH(QString, transformedX);
    QFETCH(QString, transformedConstant);
    // Starts from a fully right answer and replaces only the transformed equation, so the verdict
    // depends on these two texts and the method.
    SystemAnswer entries = answerFor(mode, task);
    entries.transformedXSide = transformedX;
    entries.transformedConstantSide = transformedConstant;
    QTEST(judgeSystemAnswer(mode, answerFor(mode, task), entries), "verdict");
}

// Each row changes one field of a right answer to something close to it. Many of these entries are
// right as mathematics but differ as text, and the comparison is by text: blanks, capitals, extra
// signs and leading zeros all count as errors. The verdict then ends at the step that field
// belongs to.
void TestSystemTasks::nearMisses_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<SystemTask>("task");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("verdict");
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    const QString setupWrong = " Der Ansatz ist falsch.";
    const QString transformedWrong = " Der Ansatz ist richtig. Die Umformungen sind falsch.";
    const QString xWrongEq = " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist falsch.";
    const QString yWrongEq = " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist falsch.";
    const QString pointWrongEq = " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
                                 " Die Koordinaten sind falsch.";
    const QString xWrongSub = " Der Ansatz ist richtig. X ist falsch.";
    const QString yWrongSub = " Der Ansatz ist richtig. X ist richtig. Y ist falsch.";
    const QString pointWrongSub = " Der Ansatz ist richtig. X ist richtig. Y ist richtig. Die Koordinaten sind falsch.";
    const SystemTask slopeTwoAndZero = task(3, 0, 2, 0, -6, 0); // y(x) = 2x-6, y(x) = 0x+0
    const SystemTask xIsZero = task(0, 4, 2, 3, 4, 4);         // y(x) = 2x+4, y(x) = 3x+4

    QTest::addRow("set-up with blanks") << eq << equalizationExample << "setupLeft" << "-x + 3" << setupWrong;
    QTest::addRow("set-up upper-case X") << eq << equalizationExample << "setupLeft" << "-X+3" << setupWrong;
    QTest::addRow("set-up right side empty") << eq << equalizationExample << "setupRight" << "" << setupWrong;
    // The right text is "0x+0". This row and the next leave out one half each, so neither a zero
    // term nor a zero constant may be dropped.
    QTest::addRow("0x left out") << eq << slopeTwoAndZero << "setupRight" << "+0" << setupWrong;
    QTest::addRow("+0 left out") << eq << slopeTwoAndZero << "setupRight" << "0x" << setupWrong;
    QTest::addRow("set-up with times sign") << sub << substitutionExample << "setupLeft" << "-4x-2*(3x-7)" << setupWrong;
    // -2(3x-7) multiplied out is -6x+14, so the value is the same. The set-up is still wrong,
    // because the first equation has to appear in parentheses.
    QTest::addRow("set-up without parentheses") << sub << substitutionExample << "setupLeft" << "-4x-6x+14" << setupWrong;
    QTest::addRow("set-up right with equals") << sub << substitutionExample << "setupRight" << "=-6" << setupWrong;
    QTest::addRow("x for 1x") << eq << task(-2, 1, 3, 2, 7, 5) << "transformedXSide" << "x" << transformedWrong;
    // The slopes 2 and 3 differ by -1, and the expected text is "-1x" with the 1 written out.
    QTest::addRow("-x for -1x") << eq << xIsZero << "transformedXSide" << "-x" << transformedWrong;
    QTest::addRow("-0 for 0") << eq << xIsZero << "transformedConstantSide" << "-0" << transformedWrong;
    QTest::addRow("constant side with sign") << eq << equalizationExample << "transformedConstantSide" << "+-9"
                                             << transformedWrong;
    // The letter and the value of x belong to one step, so an error in either leads to the same
    // verdict.
    QTest::addRow("upper-case X") << eq << equalizationExample << "xLetter" << "X" << xWrongEq;
    QTest::addRow("x with blank") << eq << equalizationExample << "xLetter" << "x " << xWrongEq;
    QTest::addRow("x with plus") << eq << equalizationExample << "xValue" << "+3" << xWrongEq;
    QTest::addRow("x with leading zero") << eq << equalizationExample << "xValue" << "03" << xWrongEq;
    QTest::addRow("x +0 for 0") << eq << xIsZero << "xValue" << "+0" << xWrongEq;
    QTest::addRow("y wrong") << eq << equalizationExample << "yValue" << "-0" << yWrongEq;
    QTest::addRow("point x wrong") << eq << equalizationExample << "pointX" << "0" << pointWrongEq;
    QTest::addRow("point y wrong") << eq << equalizationExample << "pointY" << "3" << pointWrongEq;
    QTest::addRow("substitution x wrong") << sub << substitutionExample << "xValue" << "-2" << xWrongSub;
    QTest::addRow("substitution y leading zero") << sub << substitutionExample << "yValue" << "-01" << yWrongSub;
    // -1 is the right y but stands in the place of x, so the order of the coordinates matters.
    QTest::addRow("substitution point swapped") << sub << substitutionExample << "pointX" << "-1" << pointWrongSub;
}

void TestSystemTasks::nearMisses()
{
    QFETCH(SystemMode, mode);
    QFETCH(SystemTask, task);
    QFETCH(QString, field);
    QFETCH(QString, entry);
    SystemAnswer entries = answerFor(mode, task);
    // Makes sure the row really spoils something; an entry equal to the right text would test
    // nothing. The leading colons are needed because the fetched string named field hides the
    // helper function.
    QVERIFY(::field(entries, field) != entry);
    ::field(entries, field) = entry;
    // The right answer is worked out anew, so the change made to the entries cannot reach the side
    // they are compared with.
    QTEST(judgeSystemAnswer(mode, answerFor(mode, task), entries), "verdict");
}

// Without a method even a matching answer gets an empty verdict. With a method, an answer in which
// nothing has been entered ends at the set-up, the first step.
void TestSystemTasks::noModeNoVerdict()
{
    const SystemAnswer answer = answerFor(SystemMode::Equalization, equalizationExample);
    QCOMPARE(judgeSystemAnswer(SystemMode::None, answer, answer), QString());
    QCOMPARE(judgeSystemAnswer(SystemMode::Equalization, answer, SystemAnswer{}), " Der Ansatz ist falsch.");
}

// Supplies main() and runs the private slots. The class uses Q_OBJECT inside a source file, so the
// moc file has to be included after it.
QTEST_MAIN(TestSystemTasks)
#include "tst_systemtasks.moc"
