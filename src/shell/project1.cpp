/*
 * Runs the trainer from start to exit, creating the windows after the QApplication and deleting
 * them before it, since widgets need a living application object.
 */
#include "forms.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quimbel::startTrainer();
    const int exitCode = QApplication::exec();
    quimbel::destroyForms();
    return exitCode;
}
