// The trainer as the program starts it, ended right after the main window's first paint.
#include "firstpaint.h"
#include "forms.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::startTrainer();
    quimbel::bench::quitAfterFirstPaint(Form1);
    const int exitCode = QApplication::exec();
    quimbel::destroyForms();
    return exitCode;
}
