// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Where the exercises count on the scoreboard, and how: every address of a score cell and the
// counter calls that the judging of an exercise hands to the scoreboard.
namespace quimbel::scoreboard {

// Columns of the score table, counted from the heading column 0.
inline constexpr qint32 rightColumn = 1;
inline constexpr qint32 wrongColumn = 2;
inline constexpr qint32 timeColumn = 3;
inline constexpr qint32 pointsColumn = 4;

// Rows, counted from the heading row 0; nothing counts on the y-intercept row.
inline constexpr qint32 graphDrawingRow = 1;
inline constexpr qint32 functionEquationRow = 2;
inline constexpr qint32 slopeRow = 3;
inline constexpr qint32 interceptRow = 4;
// One row per exercise kind, rows 1 to exerciseKindCount.
inline constexpr int exerciseKindCount = 4;

// One change of a score cell: `increment` or `decrement` of the scoreboard, made in the order of a list.
struct ScoreCall {
    enum class Change { Increase, Decrease };
    Change change = Change::Increase;
    qint32 column = 0;
    qint32 row = 0;

    friend bool operator==(const ScoreCall&, const ScoreCall&) = default;
};

// One more right or wrong answer on `row`.
constexpr ScoreCall countAnswer(bool right, qint32 row)
{
    return ScoreCall{ScoreCall::Change::Increase, right ? rightColumn : wrongColumn, row};
}

// What a check shows and what it counts.
struct Judgment {
    QString verdict;
    QList<ScoreCall> scoreCalls;
};

// Counts wrap at 32 bits instead of overflowing; unsigned arithmetic keeps that defined.
constexpr qint32 wrappingSum(qint32 left, qint32 right)
{
    return static_cast<qint32>(static_cast<quint32>(left) + static_cast<quint32>(right));
}
constexpr qint32 wrappingProduct(qint32 left, qint32 right)
{
    return static_cast<qint32>(static_cast<quint32>(left) * static_cast<quint32>(right));
}

} // namespace quimbel::scoreboard
