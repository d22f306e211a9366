// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphwindow.h"
#include "ui_graphwindow.h"

#include "closeicon.h"
#include "coordinatesystem.h"
#include "errordialog.h"
#include "generator.h"
#include "graphframe.h"
#include "graphtasks.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "numtext.h"
#include "scoreboardwindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

using quimbel::setCaption;
using quimbel::setVerdict;
using quimbel::graphs::GraphMode;

namespace {

// Runs one dialog for all three graph modes: buttons and clicks change the task state and draw on
// an off-screen canvas, whose change notifier asks for a repaint, and the paint event copies the
// exposed part to the screen. A mode is set before the window is shown, a new task then draws the
// line and reveals the check button, and the check hides that button again and passes the score
// calls to the scoreboard. The mode decides which of the stored numbers count as the task.
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);

// Drawing and judging share this one frame, so a click is measured in the same coordinates in
// which the line is drawn.
const quimbel::GraphFrame frame = quimbel::GraphFrame::graphWindow();

} // namespace

// The scoreboard is only borrowed and must outlive every check. The canvas starts with an empty
// size and gets its real one below, once setupUi has given the window its dimensions.
GraphWindow::GraphWindow(ScoreboardWindow* scoreboard, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::GraphWindow>()), scoreboard_(scoreboard), canvas_(QSize(), white)
{
    ui->setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    quimbel::giveCloseIconWhenShown(ui->closeButton);
    // Presses on the panel belong to its controls, never to the drawing.
    ui->controlPanel->setAttribute(Qt::WA_NoMousePropagation);
    // The paint event fills every exposed pixel from the canvas, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The drawing is anchored at the top left, so enlarging the window repaints only the newly
    // exposed strips.
    setAttribute(Qt::WA_StaticContents);
    for (QLabel* label : {ui->messageLabel, ui->spareLabel, ui->functionLabel})
        setCaption(label, label->text());
    // The intercept field belongs right of the frame's "+", so that the line reads
    // y(x)= [slope] x + [intercept].
    ui->interceptEdit->move(
        quimbel::fieldLeftAfterCaption(ui->functionLabel, quimbel::graphs::equationTermFrame, ui->interceptEdit->x()),
        ui->interceptEdit->y());

    canvas_.setBrushColor(buttonFace());
    canvas_.setDevicePixelRatio(devicePixelRatioF());
    canvas_.resize(size());
    canvas_.setFont(font());
    // From here on a change of the canvas schedules a repaint; drawing code needs no update() of
    // its own.
    canvas_.setChangeNotifier([this] { update(); });

    connect(ui->clearButton, &QPushButton::clicked, this, quimbel::guarded([this] { clearDrawing(); }));
    connect(ui->checkButton, &QPushButton::clicked, this, quimbel::guarded([this] { check(); }));
    connect(ui->newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    // A point placed from the keyboard is a left click at the cross.
    connect(ui->drawingArea, &DrawingArea::placed, this,
            [this](QPoint at) { quimbel::runGuarded([&] { markClick(at); }); });
    ui->clearButton->setFocus();

    quimbel::runGuarded([] { quimbel::seedSharedGenerator(); });
}

// Defined here because the header only forward-declares Ui::GraphWindow, and unique_ptr needs the
// complete type to delete it.
GraphWindow::~GraphWindow() = default;

QColor GraphWindow::buttonFace() const
{
    return palette().color(QPalette::Button);
}

// The mode has to be in place before the show, because this call blocks until the dialog is
// closed.
void GraphWindow::showModally(GraphMode mode)
{
    setMode(mode);
    quimbel::showModalCentred(this);
}

void GraphWindow::setMode(GraphMode mode)
{
    mode_ = mode;
    setWindowTitle(quimbel::graphs::windowCaption(mode));
    ui->newTaskButton->setText(mode == GraphMode::GraphDrawing ? quimbel::graphs::graphDrawingTaskButton
                           : mode == GraphMode::Equation   ? quimbel::graphs::equationTaskButton
                                                           : quimbel::newPointsButton);
    // There is nothing to judge until newTask() has drawn a task and shows the button again.
    ui->checkButton->setVisible(false);
    // The two-point mode keeps the fields and labels as the mode before it left them.
    if (mode != GraphMode::TwoPoints) {
        ui->slopeEdit->setVisible(mode == GraphMode::Equation);
        ui->interceptEdit->setVisible(mode == GraphMode::Equation);
        setCaption(ui->messageLabel, QString());
        setCaption(ui->spareLabel, QString());
    }
    if (mode == GraphMode::Equation)
        setCaption(ui->functionLabel, quimbel::graphs::equationTermFrame);
    // A single click left over from the previous opening must not pair up with the first click of
    // this one.
    clickCount_ = 0;
    // The slope field holds the pupil's slope only in the equation mode; otherwise the
    // task puts a number there.
    ui->slopeEdit->setAccessibleName(mode == GraphMode::Equation ? QStringLiteral("Steigung m")
                                                             : QStringLiteral("Zufallszahl der Aufgabe"));
}

void GraphWindow::drawEmptyCoordinateSystem()
{
    const quimbel::GraphFrame::Range range = frame.range();
    const auto pixelsPerUnit = static_cast<qint32>(frame.pixelsPerUnit());
    // Every task starts from the same empty coordinate system: drawn once, then put back.
    const QString key = QStringLiteral("coordinate system %1 %2 %3 %4 %5")
                            .arg(range.lowestX)
                            .arg(range.highestX)
                            .arg(range.lowestY)
                            .arg(range.highestY)
                            .arg(pixelsPerUnit);
    // The key names every value the picture depends on, so another range or scale gets a picture
    // of its own. Callers set brush and pen afterwards instead of relying on what the callback
    // leaves behind.
    canvas_.drawRemembered(key, [&] {
        canvas_.setBrushColor(white);
        // QRect::bottomRight() is the last pixel inside, while the rectangle call takes the corner
        // just past it: for an area 600 wide from column 0 that is 599 + 1 = 600.
        canvas_.rectangle(quimbel::GraphFrame::graphWindowArea().topLeft(),
                          quimbel::GraphFrame::graphWindowArea().bottomRight() + QPoint(1, 1));
        quimbel::drawCoordinateSystem(canvas_, range.lowestX, range.highestX, range.lowestY, range.highestY,
                                      pixelsPerUnit);
    });
}

// The graph-drawing task is taken from the running sequence before the generator is seeded again,
// whereas the equation task is taken after seeding. Moving a seed call therefore changes which
// numbers come out.
void GraphWindow::newTask()
{
    using namespace quimbel;
    ui->checkButton->setVisible(true);
    canvas_.clear();

    if (mode_ == GraphMode::GraphDrawing) {
        const LineTask task = drawGraphTask();
        graphSlope_ = task.slope;
        graphIntercept_ = task.intercept;
        setCaption(ui->functionLabel, functionTermCaption(graphSlope_, graphIntercept_));
        drawEmptyCoordinateSystem();
        // The coordinate system is filled in white, so the brush goes back to the background
        // colour for later drawing.
        canvas_.setBrushColor(buttonFace());
        canvas_.setPenColor(black);
        setCaption(ui->messageLabel, QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    }

    if (mode_ != GraphMode::Equation) {
        seedSharedGenerator();
        slopeFieldNumber_ = drawEntryNumber();
        ui->slopeEdit->setText(integerText(slopeFieldNumber_));
        // Everything below belongs to the equation mode alone.
        return;
    }

    setCaption(ui->messageLabel, QStringLiteral("Gebe die Zuordnungsvorschrift der Funktion an"));
    setCaption(ui->functionLabel, graphs::equationTermFrame);
    ui->slopeEdit->clear();
    ui->interceptEdit->clear();
    seedSharedGenerator();
    const LineTask task = drawFunctionEquationTask();
    // The slope is stored but not written into the field, since it is the answer the pupil has to
    // find.
    slopeFieldNumber_ = task.slope;
    equationIntercept_ = task.intercept;
    // The coordinate system must come before the line, because its white rectangle would cover it.
    drawEmptyCoordinateSystem();
    canvas_.setPenColor(black);
    drawGraphLine(canvas_, frame, slopeFieldNumber_, equationIntercept_, GraphFrame::graphWindowArea());
    canvas_.setBrushColor(buttonFace());
}

// Records a click and marks it. In the graph-drawing mode the second click also draws the
// connecting line: after clicks at (300, 200) and (350, 150) it runs from (300, 199) to (350,
// 149).
void GraphWindow::markClick(QPoint at)
{
    ++clickCount_;
    // Only the first two clicks of a pair have a place; later ones (possible outside the
    // graph-drawing mode, which never pairs) are only marked.
    if (clickCount_ == 1 || clickCount_ == 2)
        clickedPoints_[static_cast<std::size_t>(clickCount_ - 1)] = at;

    if (mode_ == GraphMode::GraphDrawing && clickCount_ == 2) {
        // lastClick_ still holds the first point of the pair here, so the line must be drawn
        // before it is overwritten below.
        canvas_.line(lastClick_ - QPoint(0, 1), at - QPoint(0, 1));
        // The next click starts a new pair and overwrites the first stored point. Until then both
        // points stay in clickedPoints_ for the check.
        clickCount_ = 0;
    }

    lastClick_ = at;
    // Only the drawn letter is shifted, to place it over the click; the stored points stay
    // unshifted: a click at (100, 100) puts the text at (98, 93).
    canvas_.textOut(at - QPoint(2, 7), QStringLiteral("x"));
}

// Only the picture is wiped; the task's numbers and the captions stay.
void GraphWindow::clearDrawing()
{
    canvas_.clear();
}

void GraphWindow::check()
{
    // Hiding the button first means one task is scored at most once; newTask() brings it back.
    ui->checkButton->setVisible(false);
    judge();
}

void GraphWindow::judge()
{
    using namespace quimbel;
    switch (mode_) {
    case GraphMode::GraphDrawing: {
        const scoreboard::Judgment judgment = judgeClickedPoints(frame, graphSlope_, graphIntercept_, clickedPoints_);
        setVerdict(ui->messageLabel, judgment.verdict);
        scoreboard_->apply(judgment.scoreCalls);
        canvas_.setPenColor(green);
        // The correct line is added on top of the pupil's drawing, after the verdict, so both can
        // be compared.
        drawGraphLine(canvas_, frame, graphSlope_, graphIntercept_, GraphFrame::graphWindowArea());
        // Lines the pupil draws after the check must not come out green.
        canvas_.setPenColor(black);
        break;
    }
    case GraphMode::Equation: {
        // The entries are passed on exactly as typed, without trimming.
        const scoreboard::Judgment judgment =
            judgeFunctionEquation(ui->slopeEdit->text(), ui->interceptEdit->text(), slopeFieldNumber_, equationIntercept_);
        setVerdict(ui->messageLabel, judgment.verdict);
        scoreboard_->apply(judgment.scoreCalls);
        break;
    }
    // newTask() shows the check button in this mode too, so a check can arrive here; it leaves
    // message and score untouched.
    case GraphMode::TwoPoints:
        break;
    }
}

void GraphWindow::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another scale: the drawing follows at its ratio.
    canvas_.setDevicePixelRatio(devicePixelRatioF());
    const QRect area = event->rect();
    const qreal ratio = canvas_.devicePixelRatio();
    QPainter painter(this);
    // The target is in logical pixels, the source in the image's device pixels. At a ratio of 1.5
    // an exposed area at (10, 20) of 100 by 40 is read from (15, 30) with 150 by 60.
    painter.drawImage(area, canvas_.image(), QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void GraphWindow::resizeEvent(QResizeEvent* event)
{
    // The canvas keeps the window's size so that its image covers whatever area a paint event asks
    // for.
    canvas_.resize(event->size());
    QDialog::resizeEvent(event);
}

void GraphWindow::showEvent(QShowEvent* event)
{
    // Each opening from the menu starts on the plain background; a window-system show
    // (after being minimised) keeps the drawing.
    if (!event->spontaneous())
        canvas_.clear();
    QDialog::showEvent(event);
}

// The button is not looked at, so a press of any mouse button places a point. Accepting the event
// keeps it from travelling on to a parent widget.
void GraphWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    quimbel::runGuarded([&] { markClick(at); });
    event->accept();
}
