// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the class view's status lines tell the teacher: how fresh the figures on the screen are,
// and what stays shown when a read fails.
namespace quimbel::classview {

// "Stand: 30.03.2026 10:00", or "Stand: noch nichts gelesen" before the first class; while a read
// runs, " – wird aktualisiert …" follows.
QString freshnessText(const std::optional<QDateTime>& readAt, bool reading);

// Follows a problem while the last class read stays on the screen:
// "Angezeigt wird weiter der Stand vom 30.03.2026, 10:00 Uhr."
QString stillShownText(const QDateTime& readAt);

// The pupil's history while the server has not answered yet.
QString pupilReadingText();

} // namespace quimbel::classview
