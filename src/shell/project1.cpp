#include "desktopidentity.h"
#include "forms.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::installGermanQtTexts(application);
    quimbel::setDesktopIdentity();
    quimbel::createForms();
    quimbel::showMainWindow();
    const int exitCode = QApplication::exec();
    quimbel::destroyForms();
    return exitCode;
}
