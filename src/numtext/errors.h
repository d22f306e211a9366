// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace quimbel {

// The failures that can escape an event handler. Each carries the exact message the
// error dialog shows; they are thrown where the failure happens and caught only by the
// handler guard.
class QuimbelError : public std::runtime_error {
public:
    explicit QuimbelError(const QString& message);
    QString message() const;

private:
    // Kept as given: what() is UTF-8 and ends at the first NUL of a typed text.
    QString message_;
};

// A text that strict integer reading cannot take: "\"<text>\" is an invalid integer".
class ConversionError : public QuimbelError {
public:
    explicit ConversionError(const QString& text);
};

// Real arithmetic that the trainer treats as an error instead of producing inf or NaN.
class ArithmeticError : public QuimbelError {
public:
    using QuimbelError::QuimbelError;
    static ArithmeticError divisionByZero();
    static ArithmeticError invalidOperation();
    static ArithmeticError overflow();
};

// Input/output failures of the result file.
class FileError : public QuimbelError {
public:
    using QuimbelError::QuimbelError;
    static FileError readPastEnd();
    static FileError accessDenied();
};

// Real division that raises "Division by zero" (x/0, x != 0), "Invalid floating point
// operation" (0/0) or "Floating point overflow" instead of returning inf or NaN.
double divideReal(double dividend, double divisor);

} // namespace quimbel
