#include "forms.h"

#include "ausw.h"
#include "desktopidentity.h"
#include "historyrecorder.h"
#include "keepopen.h"
#include "programfont.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QGuiApplication>
#include <QScreen>

#include <initializer_list>

namespace quimbel {

void createForms()
{
    // Before the first window: every label fits its text in this font as it is built.
    applyProgramFont();
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    ergebnis = new Tergebnis;
    Form6 = new TForm6;
    quimbel::history::recordSavesIntoHistory(ergebnis);
    for (QDialog* window : std::initializer_list<QDialog*>{Form2, Form3, Form4, Form5, ergebnis, Form6})
        keepOpenOnEscape(window);
}

void showMainWindow()
{
    // Restored from maximized, the window stands in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect restored = Form1->geometry();
        restored.moveCenter(screen->availableGeometry().center());
        Form1->move(restored.topLeft());
    }
    Form1->showMaximized();
}

void startTrainer()
{
    // Qt's own texts in German and the program's id and icon, before any window exists.
    if (QCoreApplication* application = QCoreApplication::instance())
        installGermanQtTexts(*application);
    setDesktopIdentity();
    createForms();
    showMainWindow();
}

namespace {
template <typename Window>
void destroy(Window*& window)
{
    delete window;
    window = nullptr;
}
} // namespace

void destroyForms()
{
    destroy(Form6);
    destroy(ergebnis);
    destroy(Form5);
    destroy(Form4);
    destroy(Form3);
    destroy(Form2);
    destroy(Form1);
}

} // namespace quimbel
