#include "ausw.h"

Tergebnis* ergebnis = nullptr;

Tergebnis::Tergebnis(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
