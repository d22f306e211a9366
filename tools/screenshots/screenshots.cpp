// Writes a picture of every window, each as the pupil sees it with a typical task, into
// the folder given as argument (docs/ for the README).
#include "ausw.h"
#include "desktopidentity.h"
#include "forms.h"
#include "generator.h"
#include "historysample.h"
#include "historystore.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <span>
#include <utility>

namespace {

// Any fixed tick gives the same tasks in every run, so the pictures only change with the program.
constexpr quint32 fixedTick = 20261216;

// The folder the pictures go to, and whether each one got there.
class Pictures {
public:
    explicit Pictures(QString folder) : folder_(std::move(folder)) {}
    // The main window, with the way to the graph exercises unfolded.
    void shootMainWindow();
    // Opens a window through the menu command that the main menu runs, makes a task in it
    // with `makeTask`, takes its picture and closes it again.
    void shootModal(const QString& name, void (TForm1::*command)(QObject*), const std::function<void()>& makeTask);
    bool allWritten() const { return failures_ == 0; }

private:
    void save(const QImage& picture, const QString& name);
    QString folder_;
    int failures_ = 0;
};

void Pictures::save(const QImage& picture, const QString& name)
{
    const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(file, "PNG")) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(file));
        ++failures_;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

void Pictures::shootModal(const QString& name, void (TForm1::*command)(QObject*),
                          const std::function<void()>& makeTask)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        shown = true;
        makeTask();
        save(window->grab().toImage(), name);
        window->close();
    });
    (Form1->*command)(nullptr);
    if (!shown) {
        std::fprintf(stderr, "screenshots: %s did not open a window\n", qPrintable(name));
        ++failures_;
    }
}

void Pictures::shootMainWindow()
{
    // Maximized in use: the picture widens the window to hold the unfolded menus.
    Form1->showNormal();
    QMenuBar* bar = Form1->MainMenu1;
    QPoint at = bar->mapTo(Form1, bar->actionGeometry(Form1->MenuItem2->menuAction()).bottomLeft());
    const QList<std::pair<QMenu*, QAction*>> path{{Form1->MenuItem2, Form1->MenuItem6->menuAction()},
                                                  {Form1->MenuItem6, Form1->MenuItem9->menuAction()},
                                                  {Form1->MenuItem9, Form1->MenuItem11}};
    QList<std::pair<QPoint, QImage>> unfolded;
    QRect covered = Form1->rect();
    for (const auto& [menu, item] : path) {
        menu->popup(Form1->mapToGlobal(at));
        menu->setActiveAction(item);
        const QImage picture = menu->grab().toImage();
        unfolded.append({at, picture});
        covered |= QRect(at, picture.size()).adjusted(0, 0, 16, 16);
        at += menu->actionGeometry(item).topRight();
    }
    for (const auto& step : path)
        step.first->hide();
    Form1->resize(covered.size());
    QImage picture = Form1->grab().toImage();
    QPainter painter(&picture);
    for (const auto& [position, menuPicture] : unfolded)
        painter.drawImage(position, menuPicture);
    painter.end();
    save(picture, QStringLiteral("hauptfenster"));
    Form1->hide();
}

} // namespace

int main(int argc, char* argv[])
{
    // The same pictures with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    quimbel::installGermanQtTexts(application);
    quimbel::setDesktopIdentity();
    quimbel::setTickSource([] { return fixedTick; });
    quimbel::createForms();

    Pictures pictures(folder);
    pictures.shootMainWindow();
    pictures.shootModal(QStringLiteral("einsetzungsgleichheit"), &TForm1::MenuItem5Click,
               [] { Form3->Button2->click(); });
    pictures.shootModal(QStringLiteral("gleichungen"), &TForm1::MenuItem4Click, [] { Form2->Button2->click(); });
    pictures.shootModal(QStringLiteral("graph-zeichnen"), &TForm1::MenuItem11Click, [] { Form4->Button3->click(); });
    pictures.shootModal(QStringLiteral("funktionsgleichung"), &TForm1::MenuItem10Click, [] { Form4->Button3->click(); });
    pictures.shootModal(QStringLiteral("zwei-punkte"), &TForm1::MenuItem13Click, [] { Form4->Button3->click(); });
    pictures.shootModal(QStringLiteral("steigung"), &TForm1::MenuItem12Click, [] { Form5->Button3->click(); });
    pictures.shootModal(QStringLiteral("y-achsenabschnitt"), &TForm1::MenuItem8Click, [] { Form5->Button3->click(); });
    pictures.shootModal(QStringLiteral("gleichsetzungsverfahren"), &TForm1::MenuItem18Click,
               [] { Form6->Button3->click(); });
    pictures.shootModal(QStringLiteral("einsetzungsverfahren"), &TForm1::MenuItem20Click,
               [] { Form6->Button3->click(); });
    pictures.shootModal(QStringLiteral("auswertung"), &TForm1::MenuItem16Click, [] {
        // A pupil's morning: graph and slope exercises, mostly right.
        for (int count = 0; count < 7; ++count)
            ergebnis->cinc(1, 1);
        ergebnis->cinc(2, 1);
        for (int count = 0; count < 4; ++count)
            ergebnis->cinc(1, 3);
        ergebnis->cinc(2, 3);
    });

    // Ten days of practice in a history of the picture maker's own, never the user's. The
    // sample's first day has no right answer at all: a pupil's history starts better.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    quimbel::history::HistoryStore store(quimbel::history::HistoryStore::defaultFolder());
    const auto days = quimbel::history::sampleHistory(11, QDateTime(QDate(2026, 12, 2), QTime(10, 15)));
    if (!dataHome.isValid()
        || store.add(std::span(days).subspan(1)).status != quimbel::history::StoreStatus::Done) {
        std::fprintf(stderr, "screenshots: cannot make the sample history\n");
        return 1;
    }
    pictures.shootModal(QStringLiteral("verlauf"), &TForm1::historyItemClick, [] {});

    quimbel::destroyForms();
    return pictures.allWritten() ? 0 : 1;
}
