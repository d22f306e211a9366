#pragma once

#include "formcanvas.h"
#include "ui_unit4.h"

#include <QDialog>

class TForm4 : public QDialog, public Ui::TForm4 {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    qint32 A = 0;   // pixel column of the last click
    qint32 B = 0;   // pixel row of the last click
    qint32 C = 0;   // intercept of the graph-drawing task
    qint32 YA = 0;  // intercept of the equation task
    qint32 ANZ = 0; // clicks counted towards the current pair of points

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qint32 X, qint32 Y);
    void pruefen();
    void koordinatensystem(qint32 UGX, qint32 OGX, qint32 UGY, qint32 OGY, qint32 AB);
    // Accessible names of the fields whose meaning changes with the mode; the menu calls it
    // once it has set the mode.
    void nameFieldsForMode();

    quimbel::FormCanvas& canvas() { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The window's normal background, to which every drawing returns its brush.
    QColor buttonFace() const;

    quimbel::FormCanvas canvas_;
};

extern TForm4* Form4;

