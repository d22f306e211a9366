// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programlocale.h"
#include "trainerwindows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    quimbel::useUtf8Locale();
    QApplication application(argc, argv);
    // The windows go before the application object does.
    const std::unique_ptr<quimbel::TrainerWindows> windows = quimbel::startTrainer();
    return QApplication::exec();
}
