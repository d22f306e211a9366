// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a picture of every window, each as the pupil sees it with a typical task, into
// the folder given as argument (docs/ for the README).
#include "classfigures.h"
#include "classviewwindow.h"
#include "desktopidentity.h"
#include "generator.h"
#include "historysample.h"
#include "historystore.h"
#include "pupilhistorydialog.h"
#include "trainerwindows.h"

#include <QAction>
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
#include <memory>
#include <span>
#include <utility>

namespace {

// Any fixed tick gives the same tasks in every run, so the pictures only change with the program.
constexpr quint32 fixedTick = 20261216;

// The folder the pictures go to, and whether each one got there.
class Pictures {
public:
    Pictures(quimbel::TrainerWindows& windows, QString folder) : windows_(windows), folder_(std::move(folder)) {}
    // The main window, with the way to the graph exercises unfolded.
    void shootMainWindow();
    // Opens a window through a menu item as the pupil does, makes a task in it with
    // `makeTask`, takes its picture and closes it again.
    void shootModal(const QString& name, QAction* item, const std::function<void()>& makeTask);
    // The teacher's class view with a made-up class, and one pupil's history opened from it.
    void shootClassView();
    bool allWritten() const { return failures_ == 0; }

private:
    void save(const QImage& picture, const QString& name);
    quimbel::TrainerWindows& windows_;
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

void Pictures::shootModal(const QString& name, QAction* item, const std::function<void()>& makeTask)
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
    item->trigger();
    if (!shown) {
        std::fprintf(stderr, "screenshots: %s did not open a window\n", qPrintable(name));
        ++failures_;
    }
}

void Pictures::shootMainWindow()
{
    MainWindow* mainWindow = &windows_.main();
    // Maximized in use: the picture widens the window to hold the unfolded menus.
    mainWindow->showNormal();
    QMenuBar* bar = mainWindow->findChild<QMenuBar*>(QStringLiteral("mainMenu"));
    QPoint at = bar->mapTo(mainWindow, bar->actionGeometry(mainWindow->findChild<QMenu*>(QStringLiteral("algebra8Menu"))->menuAction()).bottomLeft());
    const QList<std::pair<QMenu*, QAction*>> path{{mainWindow->findChild<QMenu*>(QStringLiteral("algebra8Menu")), mainWindow->findChild<QMenu*>(QStringLiteral("functionsMenu"))->menuAction()},
                                                  {mainWindow->findChild<QMenu*>(QStringLiteral("functionsMenu")), mainWindow->findChild<QMenu*>(QStringLiteral("linearFunctionsMenu"))->menuAction()},
                                                  {mainWindow->findChild<QMenu*>(QStringLiteral("linearFunctionsMenu")), mainWindow->findChild<QAction*>(QStringLiteral("graphDrawingItem"))}};
    QList<std::pair<QPoint, QImage>> unfolded;
    QRect covered = mainWindow->rect();
    for (const auto& [menu, item] : path) {
        menu->popup(mainWindow->mapToGlobal(at));
        menu->setActiveAction(item);
        const QImage picture = menu->grab().toImage();
        unfolded.append({at, picture});
        covered |= QRect(at, picture.size()).adjusted(0, 0, 16, 16);
        at += menu->actionGeometry(item).topRight();
    }
    for (const auto& step : path)
        step.first->hide();
    mainWindow->resize(covered.size());
    QImage picture = mainWindow->grab().toImage();
    QPainter painter(&picture);
    for (const auto& [position, menuPicture] : unfolded)
        painter.drawImage(position, menuPicture);
    painter.end();
    save(picture, QStringLiteral("hauptfenster"));
    mainWindow->hide();
}

void Pictures::shootClassView()
{
    // Each pupil practised from another day on and for another while, so trends and grades differ.
    const QStringList names{QStringLiteral("Anna Arndt"),   QStringLiteral("Ben Böhm"),     QStringLiteral("Cem Çelik"),
                            QStringLiteral("Dora Dietz"),   QStringLiteral("Emil Engel"),   QStringLiteral("Frieda Fuchs"),
                            QStringLiteral("Gül Güneş"),    QStringLiteral("Hannes Hoppe"), QStringLiteral("Ida Iwanowa"),
                            QStringLiteral("Jonas Jäger"),  QStringLiteral("Kira Krause"),  QStringLiteral("Leon Lange")};
    const QDateTime readAt(QDate(2026, 12, 16), QTime(7, 45));
    quimbel::classview::ClassReply reading;
    reading.classes = {QStringLiteral("7a"), QStringLiteral("7c"), QStringLiteral("8b")};
    reading.className = QStringLiteral("7a");
    reading.readAt = readAt;
    std::vector<quimbel::classview::PupilEntries> pupils;
    for (int pupil = 0; pupil < names.size(); ++pupil) {
        quimbel::classview::PupilEntries entries{QStringLiteral("p%1").arg(pupil), names[pupil], {}};
        // Every fifth pupil never practised.
        if (pupil % 5 != 2) {
            const int count = 4 + (pupil * 7) % 13;
            // The sample's first day has no right answer; a pupil's first entries come later.
            const int skipped = pupil + 1;
            const auto days =
                quimbel::history::sampleHistory(count + skipped, readAt.addDays(-count - skipped - (pupil % 3) * 9));
            entries.entries.assign(days.begin() + skipped, days.end());
        }
        reading.pupils.push_back(quimbel::classview::figuresOf(entries, readAt));
        pupils.push_back(std::move(entries));
    }
    quimbel::schoolserver::SettingsReading settings;
    ClassViewWindow window(settings, QStringLiteral("albers"));
    window.resize(1000, 760);
    window.show();
    window.showReply(reading);
    QApplication::processEvents();
    save(window.grab().toImage(), QStringLiteral("klassenuebersicht"));
    // The pupil's entries as the server would give them when the row is opened.
    PupilHistoryDialog dialog(pupils.front().login, pupils.front().displayName, &window);
    dialog.showEntries(pupils.front());
    dialog.show();
    QApplication::processEvents();
    save(dialog.grab().toImage(), QStringLiteral("klassenuebersicht-verlauf"));
    dialog.close();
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
    const std::unique_ptr<quimbel::TrainerWindows> windows = quimbel::TrainerWindows::create();
    MainWindow& menu = windows->main();
    ScoreboardWindow& scoreboard = windows->scoreboard();

    Pictures pictures(*windows, folder);
    pictures.shootMainWindow();
    pictures.shootModal(QStringLiteral("einsetzungsgleichheit"), menu.findChild<QAction*>(QStringLiteral("substitutionTableItem")),
                        [&] { windows->substitutionTable().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("gleichungen"), menu.findChild<QAction*>(QStringLiteral("equationWorksheetItem")),
                        [&] { windows->worksheet().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("graph-zeichnen"), menu.findChild<QAction*>(QStringLiteral("graphDrawingItem")),
                        [&] { windows->graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("funktionsgleichung"), menu.findChild<QAction*>(QStringLiteral("functionEquationItem")),
                        [&] { windows->graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("zwei-punkte"), menu.findChild<QAction*>(QStringLiteral("twoPointsItem")), [&] { windows->graph().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("steigung"), menu.findChild<QAction*>(QStringLiteral("slopeItem")), [&] { windows->slope().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("y-achsenabschnitt"), menu.findChild<QAction*>(QStringLiteral("interceptItem")),
                        [&] { windows->slope().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("gleichsetzungsverfahren"), menu.findChild<QAction*>(QStringLiteral("equalizationItem")),
                        [&] { windows->systems().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("einsetzungsverfahren"), menu.findChild<QAction*>(QStringLiteral("substitutionItem")),
                        [&] { windows->systems().findChild<QPushButton*>(QStringLiteral("newTaskButton"))->click(); });
    pictures.shootModal(QStringLiteral("auswertung"), menu.findChild<QAction*>(QStringLiteral("scoreboardItem")), [&] {
        // A pupil's morning: graph and slope exercises, mostly right.
        for (int count = 0; count < 7; ++count)
            scoreboard.increment(1, 1);
        scoreboard.increment(2, 1);
        for (int count = 0; count < 4; ++count)
            scoreboard.increment(1, 3);
        scoreboard.increment(2, 3);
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
    pictures.shootModal(QStringLiteral("verlauf"), menu.findChild<QAction*>(QStringLiteral("historyItem")), [] {});
    pictures.shootClassView();

    return pictures.allWritten() ? 0 : 1;
}
