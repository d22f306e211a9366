// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classstatus.h"

#include "numtext.h"

namespace quimbel::classview {

QString freshnessText(const std::optional<QDateTime>& readAt, bool reading)
{
    QString text = readAt ? QStringLiteral("Stand: %1").arg(dateText(*readAt)) : QStringLiteral("Stand: noch nichts gelesen");
    if (reading)
        text += QStringLiteral(" – wird aktualisiert …");
    return text;
}

QString stillShownText(const QDateTime& readAt)
{
    // A moment in a sentence, unlike the bare one of a label or cell.
    return QStringLiteral("Angezeigt wird weiter der Stand vom %1.").arg(momentText(readAt));
}

QString pupilReadingText()
{
    return QStringLiteral("Der Verlauf wird vom Schulserver gelesen …");
}

} // namespace quimbel::classview
