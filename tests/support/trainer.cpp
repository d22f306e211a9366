#include "trainer.h"

#include "ausw.h"
#include "forms.h"
#include "modal.h"

#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

namespace quimbel::test {

Trainer::Trainer()
{
    createForms();
}

Trainer::~Trainer()
{
    destroyForms();
}

bool Trainer::choose(QAction* item, const std::function<void(QDialog*)>& steps)
{
    return runInModal([item] { item->trigger(); },
                      [&steps](QDialog* dialog) {
                          if (steps)
                              steps(dialog);
                      });
}

void Trainer::showOpened(QAction* item, QDialog* window)
{
    // The menu is out of reach while an exercise window is open: the pupil closes it first.
    window->hide();
    QVERIFY2(choose(item), "the menu item showed no modal window");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

QDialog* windowNamed(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

QString scoreCell(qint32 column, qint32 row)
{
    const auto* grid = ergebnis ? ergebnis->findChild<QTableWidget*>(QStringLiteral("StringGrid1")) : nullptr;
    if (!grid)
        return QStringLiteral("<no StringGrid1>");
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QStringLiteral("<no cell>");
}

QString scoreTotal()
{
    const auto* total = ergebnis ? ergebnis->findChild<QLabel*>(QStringLiteral("Label3")) : nullptr;
    return total ? total->text() : QStringLiteral("<no Label3>");
}

} // namespace quimbel::test
