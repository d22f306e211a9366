/*
 * Builds the scoreboard and the slope window for tests, sets the window up for slope or intercept
 * tasks, and reads scores back. createSlopeWindows() has to run first, since the mode setters and
 * allEdits() work on the window it returns. The score readers find widgets by object name in the
 * global scoreboard and give marker text when something is absent.
 */
#include "slopewindowfixture.h"

#include "ausw.h"
#include "unit5.h"

#include <QLabel>
#include <QTableWidget>

namespace quimbel::test {

TForm5* createSlopeWindows()
{
    ergebnis = new Tergebnis;
    Form5 = new TForm5;
    return Form5;
}

void destroySlopeWindows()
{
    delete Form5;
    // Nulling both globals makes slopeRowCell() and scoreTotal() return their markers after
    // teardown instead of reading a deleted object.
    Form5 = nullptr;
    delete ergebnis;
    ergebnis = nullptr;
}

void prepareSlopeMode(TForm5* window)
{
    window->setWindowTitle(QStringLiteral("Steigung berechnen"));
    window->Button3->setText(QStringLiteral("&Neue Punkte"));
    window->Label4->setText(QStringLiteral("m="));
    window->Panel2->setVisible(true);
    window->Panel3->setVisible(false);
    window->Button2->setVisible(false);
    window->Image1->setVisible(false);
    window->Edit1->move(48, 15);
    window->show();
}

void prepareInterceptMode(TForm5* window)
{
    window->setWindowTitle(QStringLiteral("y-Achsenabschnitt berechnen"));
    window->Button3->setText(QStringLiteral("&Neue Punkte"));
    window->Label4->setText(QStringLiteral("y(x)="));
    window->Panel2->setVisible(false);
    window->Panel3->setVisible(true);
    window->Button2->setVisible(false);
    // Forty pixels further right than in slope mode, as "y(x)=" is wider than "m=".
    window->Edit1->move(88, 15);
    window->show();
}

QList<QLineEdit*> allEdits(TForm5* window)
{
    return {window->Edit1, window->Edit2, window->Edit3, window->Edit4,
            window->Edit5, window->Edit6, window->Edit7, window->Edit8};
}

QString slopeRowCell(int column)
{
    const auto* grid = ergebnis ? ergebnis->findChild<QTableWidget*>(QStringLiteral("StringGrid1")) : nullptr;
    const QTableWidgetItem* cell = grid ? grid->item(3, column) : nullptr;
    return cell ? cell->text() : QStringLiteral("<no score cell>");
}

QString scoreTotal()
{
    const auto* total = ergebnis ? ergebnis->findChild<QLabel*>(QStringLiteral("Label3")) : nullptr;
    return total ? total->text() : QStringLiteral("<no total>");
}

} // namespace quimbel::test
