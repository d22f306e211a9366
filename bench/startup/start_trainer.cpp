// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The trainer as the program starts it, ended right after the main window's first paint.
#include "firstpaint.h"
#include "trainerwindows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::unique_ptr<quimbel::TrainerWindows> windows = quimbel::startTrainer();
    quimbel::bench::quitAfterFirstPaint(&windows->main());
    return QApplication::exec();
}
