/*
 * Turns design names into the global windows and the main window's menu actions, so that test
 * tables can hold plain strings. Both lookups give null for an unknown name.
 */
#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QString>

#include "ausw.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

namespace quimbel::test {

// The exercise windows and menu items by their design names, for test tables.
inline QDialog* windowNamed(const QString& name)
{
    if (name == QLatin1String("Form2"))
        return Form2;
    if (name == QLatin1String("Form3"))
        return Form3;
    if (name == QLatin1String("Form4"))
        return Form4;
    if (name == QLatin1String("Form5"))
        return Form5;
    if (name == QLatin1String("Form6"))
        return Form6;
    if (name == QLatin1String("ergebnis"))
        return ergebnis;
    return nullptr;
}

inline QAction* menuItemNamed(const QString& name)
{
    auto* item = Form1->findChild<QAction*>(name);
    // A submenu is a QMenu, not a QAction, so the first search misses it; menuAction() is its
    // entry in the parent menu.
    if (!item)
        if (auto* menu = Form1->findChild<QMenu*>(name))
            item = menu->menuAction();
    return item;
}

} // namespace quimbel::test
