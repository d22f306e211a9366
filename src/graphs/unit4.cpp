#include "unit4.h"

#include "ausw.h"
#include "coordinatesystem.h"
#include "closeicon.h"
#include "errordialog.h"
#include "generator.h"
#include "graphframe.h"
#include "graphmode.h"
#include "graphtasks.h"
#include "labelcaption.h"
#include "numtext.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <array>

using quimbel::setCaption;
using quimbel::setVerdict;

TForm4* Form4 = nullptr;

namespace {

// The task of the graph-drawing mode and of the equation mode, and the two clicked points
// that the graph-drawing check judges; they outlive the window's openings.
qint32 M = 0;
qint32 X1 = 0;
std::array<QPoint, 2> P{};

using quimbel::graphs::GraphMode;

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);

constexpr QPoint drawingAreaTopLeft(0, 0);
constexpr QPoint drawingAreaBottomRight(600, 550);
// The pixels the white rectangle covers; graph lines end at its edges.
constexpr QRect drawingArea(drawingAreaTopLeft, drawingAreaBottomRight - QPoint(1, 1));

} // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent), canvas_(QSize(), white)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    quimbel::giveCloseIconWhenShown(BitBtn1);
    // Presses on the panel belong to its controls, never to the drawing.
    Panel1->setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    for (QLabel* label : {Label1, Label2, Label3})
        setCaption(label, label->text());
    // Edit2 belongs right of the frame's "+", so that the line reads y(x)= [slope] x + [intercept].
    Edit2->move(quimbel::fieldLeftAfterCaption(Label3, quimbel::graphs::equationTermFrame, Edit2->x()), Edit2->y());

    canvas_.setBrushColor(buttonFace());
    canvas_.setDevicePixelRatio(devicePixelRatioF());
    canvas_.resize(size());
    canvas_.setFont(font());
    canvas_.setChangeNotifier([this] { update(); });

    connect(Button1, &QPushButton::clicked, this, quimbel::guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, quimbel::guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, quimbel::guarded([this] { Button3Click(Button3); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    // A point placed from the keyboard is a left click at the cross.
    connect(Zeichenflaeche, &quimbel::DrawingArea::placed, this, [this](QPoint at) {
        quimbel::runGuarded([&] { FormMouseDown(Zeichenflaeche, Qt::LeftButton, Qt::NoModifier, at.x(), at.y()); });
    });
    Button1->setFocus();

    quimbel::runGuarded([this] { FormCreate(this); });
}

QColor TForm4::buttonFace() const
{
    return palette().color(QPalette::Button);
}

void TForm4::nameFieldsForMode()
{
    // The slope field holds the pupil's slope only in the equation mode; otherwise the
    // task puts a number there.
    Edit1->setAccessibleName(quimbel::graphs::modeOfCaption(Button3->text()) == GraphMode::Equation
                                 ? QStringLiteral("Steigung m")
                                 : QStringLiteral("Zufallszahl der Aufgabe"));
}

void TForm4::FormCreate(QObject*)
{
    quimbel::seedSharedGenerator();
}

void TForm4::koordinatensystem(qint32 UGX, qint32 OGX, qint32 UGY, qint32 OGY, qint32 AB)
{
    quimbel::koordinatensystem(canvas_, UGX, OGX, UGY, OGY, AB);
}

void TForm4::Button3Click(QObject*)
{
    using namespace quimbel;
    const GraphMode mode = graphs::modeOfCaption(Button3->text());
    const GraphFrame frame = GraphFrame::graphWindow();
    const auto drawEmptyCoordinateSystem = [this, &frame] {
        const GraphFrame::Range range = frame.range();
        const auto pixelsPerUnit = static_cast<qint32>(frame.pixelsPerUnit());
        // Every task starts from the same empty coordinate system: drawn once, then put back.
        const QString key = QStringLiteral("coordinate system %1 %2 %3 %4 %5")
                                .arg(range.lowestX)
                                .arg(range.highestX)
                                .arg(range.lowestY)
                                .arg(range.highestY)
                                .arg(pixelsPerUnit);
        canvas_.drawRemembered(key, [&] {
            canvas_.setBrushColor(white);
            canvas_.rectangle(drawingAreaTopLeft, drawingAreaBottomRight);
            koordinatensystem(range.lowestX, range.highestX, range.lowestY, range.highestY, pixelsPerUnit);
        });
    };

    Button2->setVisible(true);
    canvas_.clear();

    if (mode == GraphMode::GraphDrawing) {
        const LineTask task = drawGraphTask();
        M = task.slope;
        C = task.intercept;
        setCaption(Label3, functionTermCaption(M, C));
        drawEmptyCoordinateSystem();
        canvas_.setBrushColor(buttonFace());
        canvas_.setPenColor(black);
        setCaption(Label1, QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    }

    if (mode != GraphMode::Equation) {
        seedSharedGenerator();
        X1 = drawEntryNumber();
        Edit1->setText(integerText(X1));
    }

    if (mode == GraphMode::Equation) {
        setCaption(Label1, QStringLiteral("Gebe die Zuordnungsvorschrift der Funktion an"));
        setCaption(Label3, graphs::equationTermFrame);
        Edit1->clear();
        Edit2->clear();

        const auto ZUFALL = [this] {
            seedSharedGenerator();
            const LineTask task = drawFunctionEquationTask();
            X1 = task.slope;
            YA = task.intercept;
        };
        const auto GERADENZEICHNEN = [&] {
            drawEmptyCoordinateSystem();
            canvas_.setPenColor(black);
            drawGraphLine(canvas_, frame, X1, YA, drawingArea);
            canvas_.setBrushColor(buttonFace());
        };
        ZUFALL();
        GERADENZEICHNEN();
    }
}

void TForm4::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, qint32 X, qint32 Y)
{
    ANZ = ANZ + 1;
    // Only the first two clicks of a pair have a place; later ones (possible outside the
    // graph-drawing mode, which never pairs) are only marked.
    if (ANZ == 1 || ANZ == 2)
        P[static_cast<std::size_t>(ANZ - 1)] = QPoint(X, Y);

    if (quimbel::graphs::modeOfCaption(Button3->text()) == GraphMode::GraphDrawing && ANZ == 2) {
        const qint32 AALT = A;
        const qint32 BALT = B;
        A = X;
        B = Y;
        canvas_.line(QPoint(AALT, BALT - 1), QPoint(X, Y - 1));
        ANZ = 0;
    }

    A = X;
    B = Y;
    canvas_.textOut(QPoint(X - 2, Y - 7), QStringLiteral("x"));
}

void TForm4::Button1Click(QObject*)
{
    canvas_.clear();
}

void TForm4::Button2Click(QObject*)
{
    Button2->setVisible(false);
    pruefen();
}

void TForm4::pruefen()
{
    using namespace quimbel;
    const GraphFrame frame = GraphFrame::graphWindow();
    switch (graphs::modeOfCaption(windowTitle())) {
    case GraphMode::GraphDrawing: {
        const scoreboard::Judgment judgment = judgeClickedPoints(frame, M, C, P);
        setVerdict(Label1, judgment.verdict);
        ergebnis->apply(judgment.scoreCalls);
        canvas_.setPenColor(green);
        drawGraphLine(canvas_, frame, M, C, drawingArea);
        canvas_.setPenColor(black);
        break;
    }
    case GraphMode::Equation: {
        const scoreboard::Judgment judgment = judgeFunctionEquation(Edit1->text(), Edit2->text(), X1, YA);
        setVerdict(Label1, judgment.verdict);
        ergebnis->apply(judgment.scoreCalls);
        break;
    }
    case GraphMode::TwoPoints:
        break;
    }
}

void TForm4::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another scale: the drawing follows at its ratio.
    canvas_.setDevicePixelRatio(devicePixelRatioF());
    const QRect area = event->rect();
    const qreal ratio = canvas_.devicePixelRatio();
    QPainter painter(this);
    painter.drawImage(area, canvas_.image(), QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void TForm4::resizeEvent(QResizeEvent* event)
{
    canvas_.resize(event->size());
    QDialog::resizeEvent(event);
}

void TForm4::showEvent(QShowEvent* event)
{
    // Each opening from the menu starts on the plain background; a window-system show
    // (after being minimised) keeps the drawing.
    if (!event->spontaneous())
        canvas_.clear();
    QDialog::showEvent(event);
}

void TForm4::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    quimbel::runGuarded([&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
    event->accept();
}
