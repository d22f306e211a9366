// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The texts and random tasks of the two worksheets. Neither checks anything, so all
// there is to get right is what is drawn, in which order, and how it is written.
namespace quimbel {

// One side of the worksheet equation, a·x + b, always with its coefficient:
// 1x - 7, 0x + 12, -3x.
QString equationSideText(qint32 coefficient, qint32 constant);

// a·x³ + b·(y+2) as in -1x³ +5(y+2); the factor is never 0.
QString cubeTermText(qint32 cubeCoefficient, qint32 factor);
// d − x + c·y² as in 7-x-2y²; the coefficient is never 0.
QString squareTermText(qint32 squareCoefficient, qint32 constant);

// The headings of the two value columns of the substitution table.
QString substitutionXHeading();
QString substitutionYHeading();

// a·x + b = c·x + d with a never 0.
struct EquationTask {
    qint32 a = 0;
    qint32 b = 0;
    qint32 c = 0;
    qint32 d = 0;
};
// Draws a (again while 0), b, c, d from the shared generator.
EquationTask drawEquationTask();

// Three (x, y) pairs and the terms a·x³ + b·(y+2) and d − x + c·y².
struct SubstitutionTask {
    std::array<qint32, 3> xValues{};
    std::array<qint32, 3> yValues{};
    qint32 a = 0;
    qint32 b = 0;
    qint32 c = 0;
    qint32 d = 0;
};
// Draws x₁, x₂, x₃, y₁, y₂, y₃, then a, b, c, d (each coefficient again while 0) from
// the shared generator.
SubstitutionTask drawSubstitutionTask();

} // namespace quimbel
