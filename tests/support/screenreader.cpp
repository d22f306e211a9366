// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screenreader.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QWidget>

namespace quimbel::test {

// Connects a handler to Qt's accessibility events, disconnects it again, and lists a window's
// Tab-reachable controls with their accessible names. The update handler is one for the whole
// program, so a new one takes the place of the last.
bool listenAsScreenReader(QAccessible::UpdateHandler handler)
{
    QAccessible::installUpdateHandler(handler);
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(true);
    return QAccessible::isActive();
}

void stopListening()
{
    QAccessible::installUpdateHandler(nullptr);
}

std::vector<FocusableControl> focusableControls(const QWidget* window)
{
    std::vector<FocusableControl> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // isHidden() asks for the widget's own state, not whether its parents are on show.
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->isHidden() || widget->objectName().isEmpty())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        // A control without an accessibility interface stays in the list, with an empty name.
        controls.push_back({widget->objectName(), face ? face->text(QAccessible::Name) : QString()});
    }
    return controls;
}

} // namespace quimbel::test
