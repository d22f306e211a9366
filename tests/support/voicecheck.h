// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The rules every text a person reads keeps, checked per reader: pupils are addressed with "du",
// teachers and administrators with "Sie"; "Zugang" is the account and "die Systembetreuung" looks
// after the computers; a percentage's "%" is joined to its number by a no-break space.
namespace quimbel::test {

enum class Reader { Pupil, Teacher, Administrator };

// Empty when `text` keeps the rules for `reader`; otherwise what it breaks. With `addressed`, the
// text must also speak to the reader (a "Sie"/"Ihr"/"Ihnen", a "du"/"dein"/"dich"/"dir").
QString voiceProblem(const QString& text, Reader reader, bool addressed = false);

} // namespace quimbel::test
