// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer check of the systems window: for a task drawn as the window draws it, any
// nine entries give a verdict in either method, never a crash; the expected answer
// itself is judged right in every step.
#include "fuzztext.h"
#include "generator.h"
#include "systemtasks.h"

#include <QStringList>

#include <cstdlib>

using namespace quimbel::systems;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const SystemMode mode = data[0] % 2 == 0 ? SystemMode::Equalization : SystemMode::Substitution;
    // The task comes from the shared generator, seeded from the input.
    quimbel::seedSharedGeneratorWith(data[1]);
    const SystemTask task = drawSystemTask(SystemTask{}, mode);
    const EquationCaptions captions = equationCaptions(task, mode);
    const SystemAnswer expected = expectedAnswer(mode, task, captions.first, captions.second);

    const QStringList parts = quimbel::fuzz::pupilText(data + 2, size - 2).split(QLatin1Char('\n'));
    const SystemAnswer entries{parts.value(0), parts.value(1), parts.value(2), parts.value(3), parts.value(4),
                               parts.value(5), parts.value(6), parts.value(7), parts.value(8)};
    const QString verdict = judgeSystemAnswer(mode, expected, entries);
    const QString allRight = judgeSystemAnswer(mode, expected, expected);
    if (verdict.isEmpty() || allRight.isEmpty())
        std::abort();
    // Entries equal to the expected texts are judged as the expected answer itself.
    if (entries.setupLeft == expected.setupLeft && entries.setupRight == expected.setupRight
        && entries.transformedXSide == expected.transformedXSide
        && entries.transformedConstantSide == expected.transformedConstantSide
        && entries.xLetter == expected.xLetter && entries.xValue == expected.xValue
        && entries.yValue == expected.yValue && entries.pointX == expected.pointX
        && entries.pointY == expected.pointY && verdict != allRight)
        std::abort();
    return 0;
}
