// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for the start-up: a bare Qt Widgets program, one maximized main window with a
// menu bar of three menus and nothing else, ended right after its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Referenz"));
    window.resize(648, 447);
    for (const QString& title : {QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Hilfe")})
        window.menuBar()->addMenu(title)->addAction(QStringLiteral("&Beenden"), &application, &QApplication::quit);
    window.showMaximized();
    quimbel::bench::quitAfterFirstPaint(&window);
    return QApplication::exec();
}
