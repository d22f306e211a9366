// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

// The maths and the texts of the systems window: drawing a system of two linear
// equations with an integer solution, writing it, and judging the written steps of its
// solution. Values in, values out; no widgets.
namespace quimbel::systems {

// The method the window is opened for; None before its first opening.
enum class SystemMode { None, Equalization, Substitution };

extern const QString equalizationCaption;
extern const QString substitutionCaption;

// The window caption of a method; none for None.
QString windowCaption(SystemMode mode);

// A task: the solution (x, y) and the coefficients of both equations. firstConstant and
// secondConstant are the y-intercepts, in the substitution method secondConstant is the
// right-hand side of the second equation; yCoefficient is drawn in the substitution method only.
struct SystemTask {
    qint32 solutionX = 0;
    qint32 solutionY = 0;
    qint32 firstSlope = 0;
    qint32 secondSlope = 0;
    qint32 firstConstant = 0;
    qint32 secondConstant = 0;
    qint32 yCoefficient = 0;
};

// The x term of a coefficient: "x", "-x", otherwise the number followed by "x" (0x too).
QString xCoefficientText(qint32 coefficient);
// The constant after an x term, always with its sign: +0, +5, -3.
QString constantPart(qint32 c);

// Draws a new task from the shared generator, starting from the current one: the solution and
// both slopes with their repeats, firstConstant, and then only what the mode needs
// (secondConstant, and yCoefficient in the substitution method). Whatever is not drawn keeps
// its value from `current`.
SystemTask drawSystemTask(const SystemTask& current, SystemMode mode);

// The two equations as the window shows them: "y(x) = -x+3" / "y(x) = 2x-6" for the
// equalization method, "y = 3x-7" / "-4x-2y=-6" for the substitution method.
struct EquationCaptions {
    QString first;
    QString second;
};
EquationCaptions equationCaptions(const SystemTask& task, SystemMode mode);

// How many characters of the second equation stand before its "y=" (5 for -4x-2y=-6).
qint32 charactersBeforeYTerm(const QString& secondEquation);

// The set-up the pupil has to write: the equalization method sets the two function terms
// equal; the substitution method puts the first term in for y in the second equation.
struct SetupTexts {
    QString left;
    QString right;
};
SetupTexts expectedSetup(SystemMode mode, const QString& firstEquation, const QString& secondEquation);

// Every text a full right answer consists of, built from the task and its captions.
struct SystemAnswer {
    QString setupLeft;
    QString setupRight;
    QString transformedXSide;
    QString transformedConstantSide;
    QString xLetter;
    QString xValue;
    QString yValue;
    QString pointX;
    QString pointY;
};
SystemAnswer expectedAnswer(SystemMode mode, const SystemTask& task, const QString& firstEquation,
                            const QString& secondEquation);

// Judges the pupil's entries step by step against the expected texts, exactly character
// for character, and returns the verdicts up to and including the first wrong step. The
// transformed equation is judged in the equalization method only. No mode, no verdict.
QString judgeSystemAnswer(SystemMode mode, const SystemAnswer& expected, const SystemAnswer& entries);

} // namespace quimbel::systems
