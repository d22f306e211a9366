#include "unit6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}

void TForm6::editclear() {}
