#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <random>

class QLineEdit;
class TForm5;

namespace quimbel::test {

// An independent model of the shared generator after a seeding with `seed`, and of
// the draws of one new task, to predict what the window must show.
class DrawModel {
public:
    explicit DrawModel(quint32 seed) : engine_(seed) {}

    qint32 below(qint32 n) { return static_cast<qint32>((static_cast<quint64>(engine_()) * static_cast<quint64>(n)) >> 32); }

    struct Task {
        qint32 px, py, qx, qy;
        int repeats;
    };
    Task nextTask()
    {
        Task task{below(11) - 5, below(11) - 5, below(9) - 4, 0, 0};
        while (task.qx == task.px) {
            task.qx = below(9) - 4;
            ++task.repeats;
        }
        task.qy = below(9) - 4;
        return task;
    }

private:
    std::mt19937 engine_;
};

// Creates the scoreboard and the slope window as the program has them (the globals
// ergebnis and Form5), and deletes both again.
TForm5* createSlopeWindows();
void destroySlopeWindows();

// Puts the window into a mode the way the main menu does, and shows it (not modally).
void prepareSlopeMode(TForm5* window);
void prepareInterceptMode(TForm5* window);

// Edit1 ... Edit8 in order.
QList<QLineEdit*> allEdits(TForm5* window);

// A cell of row 3 "Steigung" of the scoreboard, or a marker when there is no such cell.
QString slopeRowCell(int column);
// The scoreboard's total of points, or a marker when there is no such label.
QString scoreTotal();

} // namespace quimbel::test
