#include "unit2.h"

#include "drilltexts.h"
#include "errordialog.h"
#include "generator.h"
#include "labelcaption.h"

#include <QFont>

TForm2* Form2 = nullptr;

namespace {

// The equation A·x + B = C·x + D of the last "&Neu"; 0 before the first.
qint32 A = 0;
qint32 B = 0;
qint32 C = 0;
qint32 D = 0;

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);

    // A design file can give a font only in points; the worksheet is laid out for
    // characters 14 pixels high.
    QFont worksheetFont(QStringLiteral("Sans"));
    worksheetFont.setPixelSize(14);
    for (QLabel* label : {Label1, Label10, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9}) {
        label->setFont(worksheetFont);
        if (!label->text().isEmpty())
            label->adjustSize();
    }
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        edit->setFont(worksheetFont);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, quimbel::guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, quimbel::guarded([this] { Button2Click(Button2); }));

    quimbel::runGuarded([this] { FormCreate(this); });
}

void TForm2::Button1Click(QObject*) {}

void TForm2::Button2Click(QObject*)
{
    quimbel::setCaption(Label10, QString());
    const quimbel::EquationTask task = quimbel::drawEquationTask();
    A = task.A;
    B = task.B;
    C = task.C;
    D = task.D;
    quimbel::setCaption(Label1, quimbel::equationSideText(A, B));
    quimbel::setCaption(Label3, quimbel::equationSideText(C, D));
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        edit->clear();
}

void TForm2::FormCreate(QObject*)
{
    quimbel::seedSharedGenerator();
}
