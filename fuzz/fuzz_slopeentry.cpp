// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The slope window's readings of what a pupil types: any entry gives a value or none,
// never a crash, and any three entries for any task give a verdict and the counts of
// row 3 only (two counts, a third one that takes a right answer back).
#include "fuzztext.h"
#include "slopejudging.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = quimbel::fuzz::pupilText(data, size);
    const std::optional<double> value = quimbel::slopeEntryValue(text);
    if (value && std::isnan(*value))
        std::abort();

    // The first four characters choose a task as the window draws it: P in -5..5, Q in
    // -4..4 with a different x; the rest are the three entries, split at line breaks.
    if (text.size() < 4)
        return 0;
    const auto pick = [&](int i, int span) { return static_cast<qint32>(text[i].unicode() % span); };
    const quimbel::TaskPoint P{pick(0, 11) - 5, pick(1, 11) - 5};
    quimbel::TaskPoint Q{pick(2, 9) - 4, pick(3, 9) - 4};
    if (Q.x == P.x)
        Q.x = P.x == 4 ? -4 : P.x + 1;
    const QStringList entries = text.mid(4).split(QLatin1Char('\n'));
    const quimbel::scoreboard::Judgment judgment =
        quimbel::judgeSlopeAnswer(P, Q, entries.value(0), entries.value(1), entries.value(2));
    if (judgment.verdict.isEmpty() || judgment.scoreCalls.size() < 2 || judgment.scoreCalls.size() > 3)
        std::abort();
    for (const quimbel::scoreboard::ScoreCall& call : judgment.scoreCalls) {
        if (call.row != 3 || (call.column != 1 && call.column != 2))
            std::abort();
    }
    return 0;
}
