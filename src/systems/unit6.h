#pragma once

#include "ui_unit6.h"

#include <QDialog>

// Systems of two linear equations, solved by the equalization or the substitution method;
// the menu sets the method through the window caption.
class TForm6 : public QDialog, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    qint32 split();
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void editclear();
    void Button1Click(QObject* Sender);
    // Accessible names of the fields whose meaning changes with the method; the menu calls
    // it once it has set the method.
    void nameFieldsForMode();

    // The current task; the equation captions of Label1 and Label2 are written from it.
    qint32 XW = 0;
    qint32 YW = 0;
    qint32 M1 = 0;
    qint32 M2 = 0;
    qint32 C1 = 0;
    qint32 C2 = 0;
    qint32 MY = 0;
};

extern TForm6* Form6;
