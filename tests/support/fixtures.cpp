// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixtures.h"

namespace quimbel::test {

// Each report is stored in this object through the captured `this`; the destructor puts the
// earlier reporter back, so nested recorders must end in reverse order.
ErrorRecorder::ErrorRecorder(ErrorChoice choice)
{
    previous_ = setErrorReporter([this, choice](const QString& title, const QString& text) {
        titles << title;
        texts << text;
        return choice;
    });
}

ErrorRecorder::~ErrorRecorder()
{
    setErrorReporter(previous_);
}

} // namespace quimbel::test
