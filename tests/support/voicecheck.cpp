// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "voicecheck.h"

#include <QRegularExpression>
#include <QStringList>

namespace quimbel::test {
namespace {

// The familiar forms, whatever their case at a sentence's start.
const QRegularExpression familiar(QStringLiteral("\\b(du|dich|dir|dein|deine|deinen|deinem|deiner|deines)\\b"),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
// The polite forms are capitalised; "sie" and "ihr" in lower case are the third person.
const QRegularExpression polite(QStringLiteral("\\b(Sie|Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres|Ihnen)\\b"),
                                QRegularExpression::UseUnicodePropertiesOption);
// "Anmeldung" is logging in; as the account ("die Anmeldung „anna“", "1 Anmeldung neu") it is "Zugang".
const QRegularExpression accountAsLogin(QStringLiteral("\\bAnmeldung(en)?\\s+(„|neu\\b|schon\\b)"),
                                        QRegularExpression::UseUnicodePropertiesOption);
// A number and its "%" with an ordinary space, or none, between them.
const QRegularExpression loosePercent(QStringLiteral("\\d( ?)%(?!\\d)"), QRegularExpression::UseUnicodePropertiesOption);

} // namespace

QString voiceProblem(const QString& text, Reader reader, bool addressed)
{
    QStringList problems;
    const bool pupil = reader == Reader::Pupil;
    const QRegularExpressionMatch wrongVoice = (pupil ? polite : familiar).match(text);
    if (wrongVoice.hasMatch())
        problems << QStringLiteral("„%1“ is not how a %2 is addressed")
                        .arg(wrongVoice.captured(), pupil ? QStringLiteral("pupil") : QStringLiteral("teacher or administrator"));
    if (addressed && !(pupil ? familiar : polite).match(text).hasMatch())
        problems << QStringLiteral("the reader is not addressed");
    if (text.contains(QLatin1String("Verwaltung")))
        problems << QStringLiteral("„Verwaltung“ where „Systembetreuung“ is meant");
    if (const QRegularExpressionMatch account = accountAsLogin.match(text); account.hasMatch())
        problems << QStringLiteral("„%1“: the account is a „Zugang“").arg(account.captured());
    if (const QRegularExpressionMatch percent = loosePercent.match(text); percent.hasMatch())
        problems << QStringLiteral("„%1“ without a no-break space before „%“").arg(percent.captured());
    return problems.join(QStringLiteral("; "));
}

} // namespace quimbel::test
