// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What several tests of the systems window expect alike.
namespace quimbel::test {

// messageLabel after a fully right answer, with and without the transformed equation (which
// only the equalization method checks).
inline const QString allRight = QStringLiteral(
    " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
    " Die Koordinaten sind richtig.");
inline const QString allRightWithoutTransformation =
    QStringLiteral(" Der Ansatz ist richtig. X ist richtig. Y ist richtig. Die Koordinaten sind richtig.");

// The window's fourteen entry fields.
inline const QStringList allEdits{"intersectionX", "setupFirst",  "setupSecond",  "setupNote",  "transformedXSide",  "transformedConstantSide",  "transformedNote",
                                  "xLetter", "xValue", "yTerm", "yValue", "intersectionY", "substitutionLeft", "substitutionRight"};

} // namespace quimbel::test
