// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pupil.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>

namespace quimbel::test {
namespace {

// The non-ASCII entries are UTF-8 bytes, so they have to be read with fromUtf8. The count must
// match the list: a larger one would still compile and leave null pointers at the end.
const std::array<const char*, 44> typedTexts{
    "0", "7", "-3", "12", "+5", "-", "+", "-0", "007", "2147483647", "2147483648", "-2147483648",
    "99999999999", "$1F", "0x", "%101", "3/4", "-1/2", "10/4", "1:4", "-3/0", "1/0", "0/0", "0.25",
    "-.5", ".", "1e2", "1e400", "0,25", " ", "  3", "3 ", "*", "x", "-x+3", "y=2x+1", "abc",
    "äöüß", "Ä", "\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82x", "2x-6", "(3x-7)", "\t"};

template <typename Widget>
QList<Widget*> usable(QWidget* window)
{
    QList<Widget*> found;
    for (Widget* widget : window->findChildren<Widget*>()) {
        // isVisibleTo looks at the parents up to the window, so a control inside a hidden panel is
        // left out even though it is not hidden itself.
        if (widget->isVisibleTo(window) && widget->isEnabled())
            found << widget;
    }
    return found;
}

} // namespace

QString Pupil::text()
{
    switch (below(10)) {
    case 0:
        return {};
    case 1: {
        // 300 characters of anything, surrogate pairs included.
        QString longText;
        // The loop ends because none of the table's entries is empty. The cut to 300 can fall
        // inside a surrogate pair and leave half of it.
        while (longText.size() < 300)
            longText += QString::fromUtf8(typedTexts[static_cast<std::size_t>(below(typedTexts.size()))]);
        return longText.left(300);
    }
    case 2:
        return QString::number(below(41) - 20) + QLatin1Char('/') + QString::number(below(21) - 10);
    case 3:
        return QString::number(below(21) - 10);
    default:
        return QString::fromUtf8(typedTexts[static_cast<std::size_t>(below(typedTexts.size()))]);
    }
}

QString Pupil::typeInto(QLineEdit* edit)
{
    const QString typed = text();
    edit->setFocus();
    // Four times in five the old content is removed first; otherwise the text goes into the field
    // as it stands.
    if (chance(80)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // keyClicks sends one key per character and is meant for ASCII, so other text, like any text
    // over 40 characters, arrives in a single key event that carries the whole string.
    const bool plain = typed.size() <= 40
                       && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain)
        QTest::keyClicks(edit, typed);
    else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, typed, Qt::NoModifier);
    if (chance(20))
        QTest::keyClick(edit, Qt::Key_Return);
    return QStringLiteral("typed \"%1\" into %2").arg(typed.left(60), edit->objectName());
}

QString Pupil::clickButton(QDialog* window, QPushButton*& pressed)
{
    const QList<QPushButton*> buttons = usable<QPushButton>(window);
    if (buttons.isEmpty())
        return clickAnywhere(window, pressed);
    QPushButton* button = buttons[below(buttons.size())];
    // A window's close button ends the run; pressing it now and then is enough.
    if (button->text() == QStringLiteral("&Schließen") && chance(85))
        return clickAnywhere(window, pressed);
    pressed = button;
    // Taken before the click, because the button's handler may change the caption or close the
    // window.
    const QString name = button->objectName() + QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    QTest::mouseClick(button, Qt::LeftButton);
    return QStringLiteral("clicked ") + name;
}

QString Pupil::clickCell(QTableWidget* table)
{
    if (table->rowCount() == 0 || table->columnCount() == 0)
        return QStringLiteral("found an empty table");
    const int row = below(table->rowCount());
    const int column = below(table->columnCount());
    const QRect cell = table->visualRect(table->model()->index(row, column));
    // visualRect is in viewport coordinates. A cell scrolled out of view does not meet the
    // viewport's rectangle, and a click at its centre would land outside the table.
    if (!cell.isValid() || !table->viewport()->rect().intersects(cell))
        return QStringLiteral("missed cell (%1, %2)").arg(column).arg(row);
    const QPoint at = cell.center();
    // Three clicks in ten are double ones, followed by typing 12 and then, with even odds, Return
    // or Escape, so that an edit may be either kept or dropped.
    if (chance(30)) {
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::keyClicks(table->viewport(), QStringLiteral("12"));
        QTest::keyClick(table->viewport(), chance(50) ? Qt::Key_Return : Qt::Key_Escape);
    } else {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }
    return QStringLiteral("clicked cell (%1, %2) of %3").arg(column).arg(row).arg(table->objectName());
}

QString Pupil::clickAnywhere(QDialog* window, QPushButton*& pressed)
{
    static constexpr std::array<Qt::MouseButton, 3> buttons{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[static_cast<std::size_t>(below(3))];
    // Mostly the window itself, where the drawings are; sometimes any control on it.
    QWidget* target = window;
    const QList<QWidget*> controls = usable<QWidget>(window);
    if (!controls.isEmpty() && chance(30))
        target = controls[below(controls.size())];
    if (target->width() <= 0 || target->height() <= 0)
        return QStringLiteral("found nothing to click");
    const QPoint at(below(target->width()), below(target->height()));
    // A push button reacts to the left mouse button, so a click with another one leaves pressed as
    // it was. The cast gives null when the target is not a push button.
    if (button == Qt::LeftButton)
        pressed = qobject_cast<QPushButton*>(target);
    QTest::mouseClick(target, button, {}, at);
    return QStringLiteral("clicked %1 with button %2 at (%3, %4)")
        .arg(target->objectName())
        .arg(static_cast<int>(button))
        .arg(at.x())
        .arg(at.y());
}

QString Pupil::pressKey(QDialog* window, QPushButton*& pressed)
{
    static constexpr std::array<Qt::Key, 11> keys{Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space,
                                                  Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,  Qt::Key_Right,
                                                  Qt::Key_Home, Qt::Key_Delete, Qt::Key_Escape};
    // Escape closes the window: rarer than the rest.
    const int count = chance(5) ? static_cast<int>(keys.size()) : static_cast<int>(keys.size()) - 1;
    const Qt::Key key = keys[static_cast<std::size_t>(below(count))];
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    // The space bar presses a focused button (no button here is a default button).
    if (key == Qt::Key_Space)
        pressed = qobject_cast<QPushButton*>(target);
    QTest::keyClick(target, key);
    return QStringLiteral("pressed key %1 on %2").arg(static_cast<int>(key), 0, 16).arg(target->objectName());
}

QString Pupil::actIn(QDialog* window, QPushButton*& pressed)
{
    // Cleared first so that the caller does not see the button of an earlier action; it stays null
    // after typing or clicking a table cell.
    pressed = nullptr;
    const int choice = below(100);
    // One roll from 0 to 99 picks the action, and a missing kind of control falls through to the
    // next branch: with no usable field, a roll of 20 goes to clickButton, and with no table, a
    // roll of 70 goes to clickAnywhere. Rolls from 93 to 99 press a key.
    if (choice < 35) {
        const QList<QLineEdit*> edits = usable<QLineEdit>(window);
        if (!edits.isEmpty())
            return typeInto(edits[below(edits.size())]);
    }
    if (choice < 65)
        return clickButton(window, pressed);
    if (choice < 80) {
        const QList<QTableWidget*> tables = usable<QTableWidget>(window);
        if (!tables.isEmpty())
            return clickCell(tables[below(tables.size())]);
    }
    if (choice < 93)
        return clickAnywhere(window, pressed);
    return pressKey(window, pressed);
}

} // namespace quimbel::test
