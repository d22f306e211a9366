// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "trainer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>

namespace quimbel::test {

// The program's windows for one test, and the systems window's controls by name.
class SystemsWindowFixture {
protected:
    void createWindows()
    {
        trainer = std::make_unique<Trainer>();
        form = systemsWindow();
    }
    // Deletes the windows; returns what the error dialog was asked to report meanwhile.
    QStringList deleteWindows()
    {
        form = nullptr;
        const QStringList reported = trainer ? trainer->errors.texts : QStringList();
        trainer.reset();
        return reported;
    }
    QLineEdit* edit(const QString& name) const { return form->findChild<QLineEdit*>(name); }
    QLabel* label(const QString& name) const { return form->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }

    std::unique_ptr<Trainer> trainer;
    SystemsWindow* form = nullptr;
};

} // namespace quimbel::test
