#include "trainer.h"

#include "ausw.h"
#include "forms.h"
#include "modal.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <utility>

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
    const std::pair<const char*, QDialog*> instances[] = {{"Form2", Form2}, {"Form3", Form3}, {"Form4", Form4},
                                                          {"Form5", Form5}, {"ergebnis", ergebnis}, {"Form6", Form6}};
    for (const auto& [instance, window] : instances)
        if (name == QLatin1String(instance))
            return window;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

QAction* menuItemNamed(const QString& name)
{
    if (!Form1)
        return nullptr;
    if (auto* item = Form1->findChild<QAction*>(name))
        return item;
    auto* menu = Form1->findChild<QMenu*>(name);
    return menu ? menu->menuAction() : nullptr;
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
