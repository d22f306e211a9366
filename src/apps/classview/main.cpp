// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsource.h"
#include "classviewwindow.h"
#include "connectionoptions.h"
#include "desktopidentity.h"
#include "programfont.h"
#include "programlocale.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    quimbel::useUtf8Locale();
    QApplication application(argc, argv);
    quimbel::installGermanQtTexts(application);
    quimbel::setDesktopIdentity();
    // The class view has a desktop entry of its own beside the trainer's.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUIMBEL_CLASSVIEW_ID));
    quimbel::applyProgramFont();
    ClassViewWindow window(quimbel::schoolserver::readServerSettings(), quimbel::schoolserver::systemLoginName());
    window.show();
    window.refresh();
    return QApplication::exec();
}
