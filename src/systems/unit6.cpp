/*
 * Runs a dialog in which the pupil solves a system of two linear equations in written steps. The
 * method is not stored: the handlers read it from the window title each time, so the title must be
 * set before a task is drawn, checked or explained. A new task is drawn into the form's own number
 * members and written into two labels. Checking and help then cut the expected set-up out of those
 * label texts, so labels and numbers have to change together.
 */
#include "unit6.h"

#include "closeicon.h"
#include "errordialog.h"
#include "labelcaption.h"
#include "systemtasks.h"


// Starts as null, and the constructor does not set it.
TForm6* Form6 = nullptr;

using namespace quimbel::systems;

namespace {

const QString inputHint = QStringLiteral("Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");

QFont arialOfPixelSize(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not change with the screen's resolution setting, as a size in points
    // would.
    font.setPixelSize(pixelSize);
    return font;
}

void setBlackFont(QWidget* control, const QFont& font)
{
    control->setFont(font);
    // Works on a copy of the palette, which has no effect on the control until it is set again
    // below.
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    control->setPalette(palette);
}

} // namespace

TForm6::TForm6(QWidget* parent) : QDialog(parent)
{
    // The names used from here on are members inherited from the generated form class, and they
    // point to widgets only after this call.
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // The design gives character heights in pixels, which a .ui font cannot hold.
    const QFont equationFont = arialOfPixelSize(27);
    for (QWidget* label : {Label1, Label2})
        setBlackFont(label, equationFont);
    // Edit1 and Edit12 are left out of the list below and keep the font from the design.
    const QFont editFont = arialOfPixelSize(21);
    for (QWidget* edit : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit13, Edit14})
        setBlackFont(edit, editFont);
    // Labels fit their text from the start, in whatever font the platform substitutes.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    quimbel::giveCloseIconWhenShown(BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button1, &QPushButton::clicked, this, quimbel::guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, quimbel::guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, quimbel::guarded([this] { Button3Click(Button3); }));
    connect(Button4, &QPushButton::clicked, this, quimbel::guarded([this] { Button4Click(Button4); }));
}

// Useful only while Label2 holds a substitution equation: "-4x-2y=-6" gives 5.
qint32 TForm6::split()
{
    return charactersBeforeYTerm(Label2->text());
}

void TForm6::Button2Click(QObject*)
{
    const SystemMode mode = modeOfCaption(windowTitle());
    if (mode == SystemMode::None)
        return;
    // Filled by position, so the order must match the fields of SystemTask. Button3Click passes
    // the members in the same order.
    const SystemTask task{XW, YW, M1, M2, C1, C2, MY};
    const SystemAnswer expected = expectedAnswer(mode, task, Label1->text(), Label2->text());
    // Only the set-up depends on the method: it is read from Edit13 and Edit14 for substitution,
    // otherwise from Edit2 and Edit3.
    const SystemAnswer entries{mode == SystemMode::Substitution ? Edit13->text() : Edit2->text(),
                               mode == SystemMode::Substitution ? Edit14->text() : Edit3->text(),
                               Edit5->text(),
                               Edit6->text(),
                               Edit8->text(),
                               Edit9->text(),
                               Edit11->text(),
                               Edit1->text(),
                               Edit12->text()};
    quimbel::setVerdict(Label5, judgeSystemAnswer(mode, expected, entries));
}

// Empties the form, draws a task and writes its equations.
void TForm6::Button3Click(QObject*)
{
    editclear();
    Button2->setVisible(true);
    quimbel::setCaption(Label5, inputHint);
    const SystemMode mode = modeOfCaption(windowTitle());
    // The old numbers go in because the drawing keeps those the method does not need.
    const SystemTask task = drawSystemTask({XW, YW, M1, M2, C1, C2, MY}, mode);
    // All seven numbers are stored before the test for a method, so they change even when the
    // labels do not.
    XW = task.XW;
    YW = task.YW;
    M1 = task.M1;
    M2 = task.M2;
    C1 = task.C1;
    C2 = task.C2;
    MY = task.MY;
    if (mode == SystemMode::None)
        return;
    const EquationCaptions captions = equationCaptions(task, mode);
    quimbel::setCaption(Label1, captions.first);
    quimbel::setCaption(Label2, captions.second);
}

void TForm6::Button4Click(QObject*)
{
    // Before the first task of an opening "&Prüfen" is hidden and there is nothing to help with.
    if (!Button2->isVisibleTo(this))
        return;
    // Any caption other than the substitution method gets the equalization set-up.
    const SystemMode mode = modeOfCaption(windowTitle()) == SystemMode::Substitution ? SystemMode::Substitution
                                                                                     : SystemMode::Equalization;
    // Uses the same function as the check does, so the text shown is the one the check expects.
    const SetupTexts setup = expectedSetup(mode, Label1->text(), Label2->text());
    quimbel::setCaption(Label13, setup.left);
    quimbel::setCaption(Label14, setup.right);
}

// Reads the title, so it has to be called again whenever the title changes to another method.
void TForm6::nameFieldsForMode()
{
    // The substitution method sets up its equation in the row above; the equalization row
    // becomes free working space there.
    const bool substitution = modeOfCaption(windowTitle()) == SystemMode::Substitution;
    Edit2->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, linke Seite")
                                          : QStringLiteral("Ansatz, erster Term"));
    Edit3->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, rechte Seite")
                                          : QStringLiteral("Ansatz, zweiter Term"));
}

// Also resets the message and both help labels, so a verdict or a shown set-up does not outlast
// its task.
void TForm6::editclear()
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12,
                            Edit13, Edit14})
        edit->clear();
    quimbel::setCaption(Label5, inputHint);
    quimbel::setCaption(Label13, QString());
    quimbel::setCaption(Label14, QString());
}

void TForm6::Button1Click(QObject*)
{
    editclear();
}
