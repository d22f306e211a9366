#include "ausw.h"

Tergebnis* ergebnis = nullptr;

Tergebnis::Tergebnis(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}

void Tergebnis::cinc(qint32, qint32) {}

void Tergebnis::cdec(qint32, qint32) {}
