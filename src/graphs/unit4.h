#pragma once

#include "ui_unit4.h"

#include <QDialog>

class TForm4 : public QDialog, public Ui::TForm4 {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    qint32 ANZ = 0;
};

extern TForm4* Form4;
