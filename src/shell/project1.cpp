#include "forms.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::createForms();
    Form1->showMaximized();
    const int exitCode = QApplication::exec();
    quimbel::destroyForms();
    return exitCode;
}
