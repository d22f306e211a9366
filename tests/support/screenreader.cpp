#include "screenreader.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace quimbel::test {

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

} // namespace quimbel::test
