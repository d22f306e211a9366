// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// CSV for spreadsheet programs, as the history, the class table and the admin's password list
// write it: UTF-8 with a byte-order mark (so that spreadsheets do not guess another encoding),
// semicolons between fields as German spreadsheets expect, decimal commas, CRLF line ends.
namespace quimbel {

constexpr char csvSeparator = ';';

// A field as written: quoted when it holds a separator, a quote or a line break; a cell a
// spreadsheet would run as a formula (starting with = + - @, a tab or a carriage return, and
// not a number) starts with an apostrophe.
QString csvField(const QString& cell);

// One line of fields, each written as csvField does, with its CRLF.
QString csvLine(const QStringList& fields);
// The whole file from its lines: the byte-order mark, then UTF-8.
QByteArray csvDocument(const QString& lines);
// A moment as the CSV writes it: local time, "2026-12-16 05:10:00", which sorts as text.
QString csvMomentText(const QDateTime& moment);
// A percentage as the CSV writes it: two decimals with a comma, no sign.
QString csvPercentageText(double percentage);
// Writes all or nothing; false when the file could not be written.
bool writeCsvFile(const QString& path, const QByteArray& bytes);

} // namespace quimbel
