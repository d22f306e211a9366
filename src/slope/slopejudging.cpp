// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopejudging.h"

#include "numtext.h"

#include <QRegularExpression>

#include <cstdlib>

namespace quimbel {
namespace {

using scoreboard::Judgment;
using scoreboard::ScoreCall;
using scoreboard::countAnswer;
using scoreboard::rightColumn;
using scoreboard::slopeRow;

// Value of the single character at a 1-based position; 0 for anything but a digit,
// and for a position beyond the end.
qint32 digitAt(const QString& text, qsizetype position)
{
    if (position > text.size())
        return 0;
    return tolerantIntegerReading(text.mid(position - 1, 1)).value;
}

// A fraction of whole numbers such as 10/4 or -12/8, for entries whose single-digit
// reading finds no denominator.
std::optional<double> wholeNumberFraction(const QString& entry)
{
    static const QRegularExpression fraction(QStringLiteral("\\A(-?)([0-9]+)/([0-9]+)\\z"));
    const QRegularExpressionMatch match = fraction.match(entry);
    if (!match.hasMatch())
        return std::nullopt;
    const IntegerReading numerator = tolerantIntegerReading(match.captured(2));
    const IntegerReading denominator = tolerantIntegerReading(match.captured(3));
    if (numerator.errorPosition != 0 || denominator.errorPosition != 0 || denominator.value == 0)
        return std::nullopt;
    const double value = static_cast<double>(numerator.value) / static_cast<double>(denominator.value);
    return match.captured(1).isEmpty() ? value : -value;
}

// Counts compare magnitudes; 64 bits so that the magnitude of -2147483648 exists.
bool sameMagnitude(qint32 left, qint32 right)
{
    return std::llabs(left) == std::llabs(right);
}

} // namespace

std::optional<double> slopeEntryValue(const QString& entry)
{
    const RealReading decimal = tolerantRealReading(entry);
    if (decimal.errorPosition == 0)
        return decimal.value;

    const qsizetype signLength = entry.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qint32 numerator = digitAt(entry, 1 + signLength);
    const qint32 denominator = digitAt(entry, 3 + signLength);
    if (denominator == 0)
        return wholeNumberFraction(entry);
    const double value = static_cast<double>(numerator) / static_cast<double>(denominator);
    return signLength == 0 ? value : -value;
}

Judgment judgeSlopeAnswer(TaskPoint P, TaskPoint Q, const QString& slopeEntry,
                               const QString& numeratorEntry, const QString& denominatorEntry)
{
    const qint32 dx = Q.x - P.x;
    const qint32 dy = Q.y - P.y;
    const std::optional<double> E = slopeEntryValue(slopeEntry);
    const double K = static_cast<double>(dy) / static_cast<double>(dx);
    // The shown slope is formatted from the quotient before it is stored as a double.
    const QString T = realTextExtended(static_cast<long double>(dy) / dx, 4, 2);

    Judgment judgment;
    const qint32 Z1 = tolerantIntegerReading(numeratorEntry).value;
    const bool numeratorRight = sameMagnitude(dy, Z1);
    judgment.verdict = numeratorRight ? QStringLiteral("Der Zaehler ist richtig.")
                                      : QStringLiteral("Der Zaehler ist falsch.");
    judgment.scoreCalls << countAnswer(numeratorRight, slopeRow);

    const qint32 Z2 = tolerantIntegerReading(denominatorEntry).value;
    const bool denominatorRight = sameMagnitude(dx, Z2);
    judgment.verdict += denominatorRight ? QStringLiteral(" Der Nenner ist richtig.")
                                         : QStringLiteral(" Der Nenner ist falsch.");
    judgment.scoreCalls << countAnswer(denominatorRight, slopeRow);

    // A zero denominator forms no quotient, so it cannot be the negative of the slope.
    if (Z2 != 0 && Z1 != 0 && static_cast<double>(Z1) / static_cast<double>(Z2) == -K) {
        judgment.verdict = QStringLiteral("Das Vorzeichen des Differenzenquotienten ist falsch.");
        judgment.scoreCalls << ScoreCall{ScoreCall::Change::Decrease, rightColumn, slopeRow};
    }

    if (E && *E == K)
        judgment.verdict += QStringLiteral(" Die Steigung (m) ist richtig.");
    else
        judgment.verdict += QStringLiteral(" Die Steigung ist falsch. m=") + T;
    return judgment;
}

} // namespace quimbel
