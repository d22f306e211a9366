// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRegularExpression>
#include <QString>

// The rules every text of the administrator's command keeps: "Sie", never "du"; a number joined
// to "%" or its unit by a no-break space; "Zugang" for an account (so "Anmeldung" never for one;
// "Anmeldung gesperrt" is the logging in an administrator disabled),
// "Systembetreuung" for the people who run the school's computers (never "Verwaltung"); German
// quotation marks „…“ only; and after a problem, a next step the reader can take ("Prüfen Sie …").
namespace quimbel::schoolserver::test {

inline QString adminTextFault(const QString& text, bool problem)
{
    static const QRegularExpression familiar(QStringLiteral("\\b(du|dich|dir|dein\\w*)\\b"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression brokenUnit(
        QStringLiteral("\\d( ?%| (Byte|Zeichen|Sekunden?|Minuten?|MB|GB|KB)\\b)"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression account(QStringLiteral("\\bAnmeldung(en)?\\b(?! gesperrt)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression office(QStringLiteral("\\bVerwaltung\\b"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression nextStep(QStringLiteral("\\b\\w+en Sie\\b"), QRegularExpression::UseUnicodePropertiesOption);

    if (const QRegularExpressionMatch match = familiar.match(text); match.hasMatch())
        return QStringLiteral("says „%1“ to an administrator").arg(match.captured());
    if (const QRegularExpressionMatch match = brokenUnit.match(text); match.hasMatch())
        return QStringLiteral("„%1“ lacks the no-break space").arg(match.captured());
    if (account.match(text).hasMatch())
        return QStringLiteral("says „Anmeldung“ where it means an account (Zugang)");
    if (office.match(text).hasMatch())
        return QStringLiteral("says „Verwaltung“ for the Systembetreuung");
    if (text.contains(QLatin1Char('"')) || text.contains(QChar(0x00BB)) || text.contains(QChar(0x00AB)))
        return QStringLiteral("quotes with other marks than „…“");
    if (text.count(QChar(0x201E)) != text.count(QChar(0x201C)))
        return QStringLiteral("opens and closes „…“ unevenly");
    if (problem && !nextStep.match(text).hasMatch())
        return QStringLiteral("tells a problem without a next step");
    return {};
}

} // namespace quimbel::schoolserver::test
