#include "unit5.h"

#include "ausw.h"
#include "closeicon.h"
#include "errordialog.h"
#include "generator.h"
#include "helppicture.h"
#include "labelcaption.h"
#include "numtext.h"
#include "slopejudging.h"
#include "slopemode.h"

#include <QEvent>
#include <QPixmap>

using quimbel::guarded;
using quimbel::setCaption;

TForm5* Form5 = nullptr;

using quimbel::slope::SlopeMode;

namespace {

const QString slopeInstruction = QStringLiteral("Rechne den Wert m aus! In den Berechnungsfeldern den Zaehler- und Nennerwert eintragen! (Bruch als 0.25 oder 1/4)");
// The blanks in front move the sentence clear of the answer field, which sits further right in this mode.
const QString interceptInstruction = QStringLiteral("              Berechne den Wert des y-Achsenabschnittes! Ansatz und Rechnung werden nicht geprueft.");

} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // Labels fit their captions from the start, as they do whenever a caption changes.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != Image1)
            label->adjustSize();
    quimbel::giveCloseIconWhenShown(BitBtn1);
    // The help picture is drawn when it first comes on the screen, not at the program's start.
    Image1->installEventFilter(this);
    Button1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(Button3); }));
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(Button4); }));
    quimbel::runGuarded([this] { FormCreate(this); });
}

bool TForm5::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::Show && Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(quimbel::slopeHelpPicture(devicePixelRatioF())));
    return QDialog::eventFilter(watched, event);
}

void TForm5::Button4Click(QObject*)
{
    Image1->setVisible(true);
}

void TForm5::reset()
{
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    Edit6->clear();
    Edit7->clear();
    Edit8->clear();
}

void TForm5::Button1Click(QObject*)
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void TForm5::Button2Click(QObject*)
{
    Button2->setVisible(false);
    switch (quimbel::slope::modeOfCaption(windowTitle())) {
    case SlopeMode::Slope: {
        const quimbel::scoreboard::Judgment judgment =
            quimbel::judgeSlopeAnswer(P, Q, Edit1->text(), Edit2->text(), Edit3->text());
        quimbel::setVerdict(Label5, judgment.verdict);
        ergebnis->apply(judgment.scoreCalls);
        break;
    }
    case SlopeMode::Intercept:
        quimbel::setVerdict(Label5, quimbel::interceptComparisonText(P, Q));
        break;
    case SlopeMode::None:
        break;
    }
}

void TForm5::Button3Click(QObject*)
{
    Button2->setVisible(true);
    reset();
    Edit1->clear();
    const auto newPoints = [this] {
        const quimbel::PointPair pair = quimbel::drawPointPair(quimbel::randomBelow);
        P = pair.P;
        Q = pair.Q;
        setCaption(Label1, quimbel::pointCaption(QStringLiteral("P( "), P));
        setCaption(Label2, quimbel::pointCaption(QStringLiteral("Q( "), Q));
    };
    switch (quimbel::slope::modeOfCaption(windowTitle())) {
    case SlopeMode::Slope:
        setCaption(Label5, slopeInstruction);
        newPoints();
        break;
    case SlopeMode::Intercept: {
        setCaption(Label5, interceptInstruction);
        newPoints();
        setCaption(Label4, QStringLiteral("y(x) = ") + quimbel::slopeText(P, Q) + QStringLiteral(" x +"));
        // The answer field keeps its place after the caption's "x +", also after a wide
        // slope such as -2/9 had to push it further right.
        Edit1->move(quimbel::fieldLeftAfterCaption(Label4, Label4->text(), quimbel::slope::interceptAnswerLeft),
                    Edit1->y());
        break;
    }
    case SlopeMode::None:
        break;
    }
}

void TForm5::nameFieldsForMode()
{
    // The answer field takes the slope or the y-intercept, as the caption beside it says.
    Edit1->setAccessibleName(quimbel::slope::modeOfCaption(windowTitle()) == SlopeMode::Intercept
                                 ? QStringLiteral("y-Achsenabschnitt")
                                 : QStringLiteral("Steigung m"));
}

void TForm5::FormCreate(QObject*)
{
    quimbel::seedSharedGenerator();
}
