#pragma once

#include "ui_unit3.h"

#include <QDialog>

// Table for substituting x and y values into two terms; it checks nothing.
class TForm3 : public QDialog, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // "&Neu": new values and terms; the pupil's cells keep what was typed.
    void Button2Click(QObject* Sender);
};

extern TForm3* Form3;
