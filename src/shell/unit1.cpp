/*
 * Turns menu clicks of the main window into openings of the other windows. The constructor ties
 * eleven menu actions to handlers, and each handler prepares its window and then shows it modally.
 * Form4 serves three menu items, Form5 and Form6 two each, so their handlers set title, button
 * text and visible parts before showing; a form keeps its state between openings, and what one
 * mode hides another has to show again. The global form pointers are read only on a click, so the
 * forms may be created after this window but must exist by then.
 */
#include "unit1.h"

#include "ausw.h"
#include "errordialog.h"
#include "generator.h"
#include "graphmode.h"
#include "historywindow.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "slopemode.h"
#include "systemtasks.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QAction>
#include <QMenu>

using quimbel::guarded;
using quimbel::setCaption;

// Set by createForms() and null again after destroyForms().
TForm1* Form1 = nullptr;

namespace {
// The ampersand marks the letter after it as the button's keyboard shortcut. Form4 uses this text
// in one mode, Form5 in both.
const QString newPointsButton = QStringLiteral("&Neue Punkte");
const QString newEquationsButton = QStringLiteral("&Neue Gleichungen");
const QString functionHeading = QStringLiteral("y(x) =");
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    // Comes first, because it creates the actions and submenus used below.
    setupUi(this);
    // A submenu's item is its menu action: give it the item's design name as well.
    for (QMenu* submenu : findChildren<QMenu*>())
        submenu->menuAction()->setObjectName(submenu->objectName());
    // Connects an action to a member function and passes the action itself as the handler's
    // argument. The inner lambda copies item and handler, since both are gone when the constructor
    // returns.
    const auto bind = [this](QAction* item, void (TForm1::*handler)(QObject*)) {
        connect(item, &QAction::triggered, this, guarded([this, item, handler] { (this->*handler)(item); }));
    };
    bind(MenuItem4, &TForm1::MenuItem4Click);
    bind(MenuItem5, &TForm1::MenuItem5Click);
    bind(MenuItem8, &TForm1::MenuItem8Click);
    bind(MenuItem10, &TForm1::MenuItem10Click);
    bind(MenuItem11, &TForm1::MenuItem11Click);
    bind(MenuItem12, &TForm1::MenuItem12Click);
    bind(MenuItem13, &TForm1::MenuItem13Click);
    bind(MenuItem16, &TForm1::MenuItem16Click);
    bind(MenuItem18, &TForm1::MenuItem18Click);
    bind(MenuItem20, &TForm1::MenuItem20Click);
    bind(historyItem, &TForm1::historyItemClick);
    // "&Voreinstellungen", "&Proportionale Funktionen" and "&Additionsverfahren" are
    // offered but not built yet: they stay enabled and do nothing.
}

void TForm1::MenuItem3Click(QObject*) {}

void TForm1::MenuItem4Click(QObject*)
{
    quimbel::showModalCentred(Form2);
}

void TForm1::MenuItem5Click(QObject*)
{
    // Done at every opening and before the window shows, as nothing after the modal call could
    // affect it in time.
    quimbel::seedSharedGenerator();
    // Form3 is the one window here that is not centred.
    quimbel::showModalAtDesignPosition(Form3);
}

// Opens Form4 without its two input fields. They stay hidden on the form after it closes, which is
// why the handler for MenuItem10 switches them on explicitly.
void TForm1::MenuItem11Click(QObject*)
{
    Form4->setWindowTitle(quimbel::graphs::graphDrawingCaption);
    Form4->Button3->setText(quimbel::graphs::graphDrawingTaskButton);
    Form4->Edit1->setVisible(false);
    Form4->Edit2->setVisible(false);
    Form4->Button2->setVisible(false);
    setCaption(Form4->Label1, QString());
    setCaption(Form4->Label2, QString());
    // Form4 is the same object at each opening, so all three of its handlers set this back to 0.
    Form4->ANZ = 0;
    Form4->nameFieldsForMode();
    quimbel::showModalCentred(Form4);
}

// The counterpart of MenuItem11Click() on the same form: the input fields come back, and Label3
// gets the frame of the equation, which the other two handlers of Form4 do not set.
void TForm1::MenuItem10Click(QObject*)
{
    Form4->setWindowTitle(quimbel::graphs::equationCaption);
    Form4->Button3->setText(quimbel::graphs::equationTaskButton);
    Form4->Edit1->setVisible(true);
    Form4->Edit2->setVisible(true);
    Form4->Button2->setVisible(false);
    setCaption(Form4->Label1, QString());
    setCaption(Form4->Label2, QString());
    setCaption(Form4->Label3, quimbel::graphs::equationTermFrame);
    Form4->ANZ = 0;
    Form4->nameFieldsForMode();
    quimbel::showModalCentred(Form4);
}

// The third use of Form4; it shares the button text for new points with the two modes of Form5.
void TForm1::MenuItem13Click(QObject*)
{
    Form4->setWindowTitle(quimbel::graphs::twoPointsCaption);
    Form4->Button3->setText(newPointsButton);
    Form4->Button2->setVisible(false);
    Form4->ANZ = 0;
    Form4->nameFieldsForMode();
    quimbel::showModalCentred(Form4);
}

// Panel2 and Panel3 take turns: this mode shows the first and hides the second, MenuItem8Click()
// does the reverse. Both must be set each time, or the panel of the previous mode would stay
// visible.
void TForm1::MenuItem12Click(QObject*)
{
    Form5->setWindowTitle(quimbel::slope::slopeModeCaption);
    Form5->Button3->setText(newPointsButton);
    setCaption(Form5->Label4, QStringLiteral("m="));
    Form5->Panel2->setVisible(true);
    Form5->Panel3->setVisible(false);
    Form5->Button2->setVisible(false);
    Form5->Image1->setVisible(false);
    // The answer field moves with the mode; only its left edge differs, the top is the same in
    // both.
    Form5->Edit1->move(quimbel::slope::slopeAnswerLeft, quimbel::slope::answerTop);
    Form5->nameFieldsForMode();
    quimbel::showModalCentred(Form5);
}

// The other mode of Form5: the panels are swapped, the label reads "y(x)=" instead of "m=", and
// the answer field goes to its own left position.
void TForm1::MenuItem8Click(QObject*)
{
    Form5->setWindowTitle(quimbel::slope::interceptModeCaption);
    Form5->Button3->setText(newPointsButton);
    setCaption(Form5->Label4, QStringLiteral("y(x)="));
    Form5->Panel2->setVisible(false);
    Form5->Panel3->setVisible(true);
    Form5->Button2->setVisible(false);
    Form5->Edit1->move(quimbel::slope::interceptAnswerLeft, quimbel::slope::answerTop);
    Form5->nameFieldsForMode();
    quimbel::showModalCentred(Form5);
}

void TForm1::MenuItem16Click(QObject*)
{
    quimbel::showModalCentred(ergebnis);
}

// Keeps no pointer to the history window: it is created with this window as parent, and
// findChild() finds it there at the next opening. Without that parent each click would make
// another one.
void TForm1::historyItemClick(QObject*)
{
    // Made at its first opening, so the start of the program stays as it was.
    auto* window = findChild<HistoryWindow*>();
    if (!window)
        window = new HistoryWindow(quimbel::history::HistoryStore::defaultFolder(), this);
    // The window is reused, so entries written since the last opening appear only after reading
    // them again.
    window->reload();
    quimbel::showModalCentred(window);
}

// Opens Form6 with the function heading on both equations. Edit13, Edit14 and Label12 are hidden
// here and shown by MenuItem20Click(), so a change to one handler usually needs its match in the
// other.
void TForm1::MenuItem18Click(QObject*)
{
    Form6->setWindowTitle(quimbel::systems::equalizationCaption);
    Form6->Button3->setText(newEquationsButton);
    setCaption(Form6->Label1, functionHeading);
    setCaption(Form6->Label2, functionHeading);
    Form6->Button2->setVisible(false);
    Form6->Edit13->setVisible(false);
    Form6->Edit14->setVisible(false);
    Form6->Label12->setVisible(false);
    Form6->editclear();
    Form6->nameFieldsForMode();
    quimbel::showModalCentred(Form6);
}

// The other mode of Form6: the three parts hidden above are shown, and only the first equation
// carries the heading.
void TForm1::MenuItem20Click(QObject*)
{
    Form6->setWindowTitle(quimbel::systems::substitutionCaption);
    Form6->Button3->setText(newEquationsButton);
    setCaption(Form6->Label1, functionHeading);
    // Emptied explicitly, since the heading from the other mode would otherwise remain.
    setCaption(Form6->Label2, QString());
    Form6->Button2->setVisible(false);
    Form6->Edit13->setVisible(true);
    Form6->Edit14->setVisible(true);
    Form6->Label12->setVisible(true);
    Form6->editclear();
    Form6->nameFieldsForMode();
    quimbel::showModalCentred(Form6);
}
