// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drilltexts.h"

#include "generator.h"
#include "numtext.h"

namespace quimbel {
namespace {

// Writes the worksheets' terms and draws their numbers. The text functions choose the sign
// themselves and append the bare magnitude, so no "+ -" appears. The draw functions take their
// numbers one after another from randomBelow, so the order of the statements decides which number
// lands in which field.
const QString variableX = QStringLiteral("x");

// randomBelow(range) − offset, drawn again while it comes out 0.
qint32 drawNonZero(qint32 range, qint32 offset)
{
    qint32 value = 0;
    do {
        // With range 50 and offset 25, a draw of 25 gives 0 and is thrown away.
        value = randomBelow(range) - offset;
    } while (value == 0);
    return value;
}

} // namespace

QString equationSideText(qint32 coefficient, qint32 constant)
{
    const QString start = integerText(coefficient);
    if (constant > 0)
        return start + QStringLiteral("x + ") + integerText(constant);
    // The minus is already in the text; widening before the negation keeps the lowest qint32 from
    // overflowing.
    if (constant < 0)
        return start + QStringLiteral("x - ") + integerText(-qint64(constant));
    return start + variableX;
}

QString cubeTermText(qint32 cubeCoefficient, qint32 factor)
{
    const QString sign = factor > 0 ? QStringLiteral("x³ +") : QStringLiteral("x³ -");
    return integerText(cubeCoefficient) + sign + integerText(qAbs(qint64(factor))) + QStringLiteral("(y+2)");
}

QString squareTermText(qint32 squareCoefficient, qint32 constant)
{
    const QString sign = squareCoefficient > 0 ? QStringLiteral("+") : QStringLiteral("-");
    return integerText(constant) + QStringLiteral("-x") + sign + integerText(qAbs(qint64(squareCoefficient)))
        + QStringLiteral("y²");
}

QString substitutionXHeading()
{
    return variableX;
}

QString substitutionYHeading()
{
    return QStringLiteral("y");
}

EquationTask drawEquationTask()
{
    EquationTask task;
    task.a = drawNonZero(50, 25);
    task.b = randomBelow(30) - 15;
    task.c = randomBelow(30) - 15;
    task.d = randomBelow(100) - 50;
    return task;
}

SubstitutionTask drawSubstitutionTask()
{
    SubstitutionTask task;
    // All x values come before the first y; merging the two loops would deal the same sequence out
    // differently.
    for (qint32& x : task.xValues)
        x = randomBelow(8) - 4;
    for (qint32& y : task.yValues)
        y = randomBelow(8) - 4;
    task.a = drawNonZero(4, 2);
    task.b = drawNonZero(20, 10);
    task.c = drawNonZero(4, 2);
    task.d = drawNonZero(20, 10);
    return task;
}

} // namespace quimbel
