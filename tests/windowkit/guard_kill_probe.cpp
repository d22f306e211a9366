// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Answers the error dialog with Cancel and tells whether the process went on afterwards.
#include "errordialog.h"
#include "errors.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::setErrorReporter([](const QString&, const QString& text) {
        std::printf("reported: %s\n", qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
        return quimbel::ErrorChoice::EndProgram;
    });
    quimbel::runGuarded([] { throw quimbel::FileError::accessDenied(); });
    std::printf("survived\n");
    return 3;
}
