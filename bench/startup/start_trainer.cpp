// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The trainer as the program starts it, ended right after the main window's first paint.
//   quimbel_bench_start_trainer [--server-settings PATH]
// With a settings file, it sends to the school server that file names, as the program does with
// the administrator's.
#include "firstpaint.h"
#include "programlocale.h"
#include "serversettings.h"
#include "trainerwindows.h"

#include <QApplication>

namespace {

std::unique_ptr<quimbel::TrainerWindows> start(const QStringList& arguments)
{
    const qsizetype settings = arguments.indexOf(QStringLiteral("--server-settings"));
    if (settings > 0 && settings + 1 < arguments.size())
        return quimbel::startTrainer(quimbel::schoolserver::readServerSettings(arguments.at(settings + 1)));
    return quimbel::startTrainer();
}

} // namespace

int main(int argc, char* argv[])
{
    quimbel::useUtf8Locale();
    QApplication application(argc, argv);
    const std::unique_ptr<quimbel::TrainerWindows> windows = start(QApplication::arguments());
    quimbel::bench::quitAfterFirstPaint(&windows->main());
    return QApplication::exec();
}
