// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "errordialog.h"
#include "fixedtick.h"

#include <QString>
#include <QStringList>

namespace quimbel::test {

// Replaces the error dialog for the lifetime of the object: every report is recorded
// and answered with `choice`.
class ErrorRecorder {
public:
    explicit ErrorRecorder(ErrorChoice choice = ErrorChoice::Continue);
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    QStringList titles;
    QStringList texts;

private:
    ErrorReporter previous_;
};

} // namespace quimbel::test
