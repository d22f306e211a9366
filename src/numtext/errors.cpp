// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors.h"

#include <QString>

#include <cmath>

namespace quimbel {

// Builds the exceptions, each holding its text twice: as UTF-8 for what() and as the QString it
// was given. divideReal throws them for a zero divisor or for a finite dividend whose quotient
// overflows.
QuimbelError::QuimbelError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

QString QuimbelError::message() const
{
    return message_;
}

ConversionError::ConversionError(const QString& text)
    : QuimbelError(QStringLiteral("\"%1\" is an invalid integer").arg(text))
{
}

ArithmeticError ArithmeticError::divisionByZero()
{
    return ArithmeticError(QStringLiteral("Division by zero"));
}

ArithmeticError ArithmeticError::invalidOperation()
{
    return ArithmeticError(QStringLiteral("Invalid floating point operation"));
}

ArithmeticError ArithmeticError::overflow()
{
    return ArithmeticError(QStringLiteral("Floating point overflow"));
}

FileError FileError::readPastEnd()
{
    return FileError(QStringLiteral("Read past end of file"));
}

FileError FileError::accessDenied()
{
    return FileError(QStringLiteral("Access denied"));
}

double divideReal(double dividend, double divisor)
{
    if (divisor == 0.0) {
        // The zero test also takes -0.0. 0/0 and NaN/0 are invalid operations; 5/0 and inf/0 are
        // divisions by zero.
        if (dividend == 0.0 || std::isnan(dividend))
            throw ArithmeticError::invalidOperation();
        throw ArithmeticError::divisionByZero();
    }
    const double quotient = dividend / divisor;
    // Only a finite dividend can overflow, as 1e308 / 0.1 does. An infinite dividend hands on its
    // infinity, and a NaN operand gives NaN.
    if (std::isinf(quotient) && std::isfinite(dividend))
        throw ArithmeticError::overflow();
    return quotient;
}

} // namespace quimbel
