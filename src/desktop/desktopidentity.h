// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;
class QIcon;
class QString;
class QTranslator;

// How the program presents itself to the desktop: the id that names its desktop entry
// and metainfo, its icon on every window, and Qt's own texts in German.
namespace quimbel {

// The reverse-DNS id: the desktop entry is "<id>.desktop", the metainfo "<id>.metainfo.xml".
QString applicationId();

// The program's icon in every size that is built into it.
QIcon applicationIcon();

// Names the desktop entry and gives every window the program's icon.
void setDesktopIdentity();

// Loads Qt's German translation (context menus, standard dialogs) from Qt's translations
// folder, or from `folder`, and installs it as a child of the application. Returns null,
// changing nothing, when it is not there: the program then speaks Qt's English as before.
QTranslator* installGermanQtTexts(QCoreApplication& application);
QTranslator* installGermanQtTexts(QCoreApplication& application, const QString& folder);

} // namespace quimbel
