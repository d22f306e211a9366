// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "systemtasks.h"

#include "generator.h"
#include "numtext.h"

namespace quimbel::systems {

// A const at namespace scope is local to its file by default; the extern declaration in the header
// makes this one and the next visible to other files.
const QString equalizationCaption = QStringLiteral("Gleichsetzungsverfahren");
const QString substitutionCaption = QStringLiteral("Einsetzungsverfahren");

namespace {

const QString variableX = QStringLiteral("x");
// equationCaptions writes this prefix and expectedSetup removes it by its length, 7 characters.
// The same holds for solvedForYPrefix with 4, so text and length must stay in step.
const QString functionPrefix = QStringLiteral("y(x) = ");
const QString solvedForYPrefix = QStringLiteral("y = ");
// Without blanks, unlike the prefixes above: charactersBeforeYTerm counts on the y standing
// directly before the equals sign.
const QString yBeforeEquals = QStringLiteral("y=");
const QChar equalsSign = QLatin1Char('=');

// Each verdict starts with a blank because judgeSystemAnswer strings them together into one line.
const QString setupRight = QStringLiteral(" Der Ansatz ist richtig.");
const QString setupWrong = QStringLiteral(" Der Ansatz ist falsch.");
const QString transformedRight = QStringLiteral(" Die Umformungen sind richtig.");
const QString transformedWrong = QStringLiteral(" Die Umformungen sind falsch.");
const QString xRight = QStringLiteral(" X ist richtig.");
const QString xWrong = QStringLiteral(" X ist falsch.");
const QString yRight = QStringLiteral(" Y ist richtig.");
const QString yWrong = QStringLiteral(" Y ist falsch.");
const QString pointRight = QStringLiteral(" Die Koordinaten sind richtig.");
const QString pointWrong = QStringLiteral(" Die Koordinaten sind falsch.");

// Every task value is a draw below 20 shifted to -10..9.
qint32 drawValue()
{
    return randomBelow(20) - 10;
}

// Zero gets a plus sign. The value is widened before it is negated, since the smallest qint32 has
// no positive counterpart in 32 bits.
QString signedNumber(qint32 value)
{
    return value >= 0 ? QStringLiteral("+") + integerText(value) : QStringLiteral("-") + integerText(-qint64{value});
}

} // namespace

QString windowCaption(SystemMode mode)
{
    switch (mode) {
    case SystemMode::Equalization:
        return equalizationCaption;
    case SystemMode::Substitution:
        return substitutionCaption;
    case SystemMode::None:
        break;
    }
    return QString();
}

QString xCoefficientText(qint32 coefficient)
{
    if (coefficient == 1)
        return variableX;
    if (coefficient == -1)
        return QStringLiteral("-") + variableX;
    return integerText(coefficient) + variableX;
}

QString constantPart(qint32 c)
{
    return signedNumber(c);
}

// Draws the solution first and works the constants out from it, so every system drawn for a method
// has an integer solution. The generator is shared, so changing the order or number of draws
// changes the tasks that follow.
SystemTask drawSystemTask(const SystemTask& current, SystemMode mode)
{
    SystemTask task = current;
    task.solutionX = drawValue();
    task.solutionY = drawValue();
    // A slope of 0 is drawn again, so the first equation always has an x term.
    do
        task.firstSlope = drawValue();
    while (task.firstSlope == 0);
    // Equal slopes would give parallel or identical lines in the equalization method. Zero is
    // allowed here and is written as 0x.
    do
        task.secondSlope = drawValue();
    while (task.secondSlope == task.firstSlope);
    // Puts the line through the solution: for (3 | 0) and slope -1 the constant is 0 - (-1)*3 = 3.
    // With values from -10 to 9 it stays between -110 and 99.
    task.firstConstant = task.solutionY - task.firstSlope * task.solutionX;
    if (mode == SystemMode::Equalization)
        task.secondConstant = task.solutionY - task.secondSlope * task.solutionX;
    if (mode == SystemMode::Substitution) {
        // With secondSlope = yCoefficient*firstSlope the second equation is a multiple of the first: the same line,
        // infinitely many solutions, yet only (solutionX | solutionY) would be accepted.
        do {
            do
                task.yCoefficient = drawValue();
            while (task.yCoefficient == 1 || task.yCoefficient == -1 || task.yCoefficient == 0);
        } while (task.secondSlope == task.yCoefficient * task.firstSlope);
        // Needs the final yCoefficient, so it follows the loop. For (2 | -1), secondSlope 4 and
        // yCoefficient -2 it is (-2)*(-1) - 4*2 = -6. The loop can end because firstSlope is not
        // 0, so at most one yCoefficient is ruled out.
        task.secondConstant = task.yCoefficient * task.solutionY - task.secondSlope * task.solutionX;
    }
    return task;
}

EquationCaptions equationCaptions(const SystemTask& task, SystemMode mode)
{
    switch (mode) {
    case SystemMode::Equalization:
        return {functionPrefix + xCoefficientText(task.firstSlope) + constantPart(task.firstConstant),
                functionPrefix + xCoefficientText(task.secondSlope) + constantPart(task.secondConstant)};
    case SystemMode::Substitution:
        // The x term is moved to the left side, which turns its sign: secondSlope 4 is shown as
        // -4x, giving "-4x-2y=-6" with the numbers above.
        return {solvedForYPrefix + xCoefficientText(task.firstSlope) + constantPart(task.firstConstant),
                xCoefficientText(-task.secondSlope) + signedNumber(task.yCoefficient) + yBeforeEquals
                    + integerText(task.secondConstant)};
    case SystemMode::None:
        break;
    }
    return {};
}

qint32 charactersBeforeYTerm(const QString& secondEquation)
{
    // Positions counted from 1; the shortest text before "y=" has three characters, so
    // the search starts at the fourth. A text too short to hold an equation stops there.
    const qsizetype length = secondEquation.size();
    qsizetype position = 4;
    while (position < length && secondEquation.at(position - 1) != equalsSign)
        ++position;
    // Takes off the equals sign and the y. In "-4x-2y=-6" the sign is at position 7, so 5
    // characters remain; an empty text gives 2.
    return static_cast<qint32>(position - 2);
}

SetupTexts expectedSetup(SystemMode mode, const QString& firstEquation, const QString& secondEquation)
{
    if (mode == SystemMode::Substitution) {
        const qsizetype equals = secondEquation.indexOf(equalsSign);
        // From "y = 3x-7" and "-4x-2y=-6" this makes "-4x-2(3x-7)" on the left and "-6" on the
        // right. The brackets are part of the expected text.
        return {secondEquation.left(charactersBeforeYTerm(secondEquation)) + QLatin1Char('(')
                    + firstEquation.mid(solvedForYPrefix.size()) + QLatin1Char(')'),
                equals < 0 ? QString() : secondEquation.mid(equals + 1)};
    }
    return {firstEquation.mid(functionPrefix.size()), secondEquation.mid(functionPrefix.size())};
}

SystemAnswer expectedAnswer(SystemMode mode, const SystemTask& task, const QString& firstEquation,
                            const QString& secondEquation)
{
    // For "y(x) = -x+3" and "y(x) = 2x-6" the gathered sides below become "-3x" and "-9", so x is
    // 3. In the substitution method these two texts are filled in as well, but judgeSystemAnswer
    // does not look at them.
    const SetupTexts setup = expectedSetup(mode, firstEquation, secondEquation);
    // The gathered x side always shows its number, 1x and -1x included.
    return {setup.left,
            setup.right,
            integerText(qint64{task.firstSlope} - task.secondSlope) + variableX,
            integerText(qint64{task.secondConstant} - task.firstConstant),
            variableX,
            integerText(task.solutionX),
            integerText(task.solutionY),
            integerText(task.solutionX),
            integerText(task.solutionY)};
}

// Stops at the first wrong step and returns the verdicts so far, so a later step is judged only
// when all judged steps before it are right.
QString judgeSystemAnswer(SystemMode mode, const SystemAnswer& expected, const SystemAnswer& entries)
{
    if (mode == SystemMode::None)
        return {};
    const auto same = [](const QString& entry, const QString& wanted) { return exactTextEqual(entry, wanted); };

    if (!(same(entries.setupLeft, expected.setupLeft) && same(entries.setupRight, expected.setupRight)))
        return setupWrong;
    QString verdict = setupRight;

    if (mode == SystemMode::Equalization) {
        if (!(same(entries.transformedXSide, expected.transformedXSide)
              && same(entries.transformedConstantSide, expected.transformedConstantSide)))
            return verdict + transformedWrong;
        verdict += transformedRight;
    }

    // The letter and the number are separate fields, and both must match for x to count as right.
    if (!(same(entries.xLetter, expected.xLetter) && same(entries.xValue, expected.xValue)))
        return verdict + xWrong;
    verdict += xRight;

    if (!same(entries.yValue, expected.yValue))
        return verdict + yWrong;
    verdict += yRight;

    // The last step ends the text either way, so no early return is needed.
    const bool pointIsRight = same(entries.pointX, expected.pointX) && same(entries.pointY, expected.pointY);
    return verdict + (pointIsRight ? pointRight : pointWrong);
}

} // namespace quimbel::systems
