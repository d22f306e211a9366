// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

namespace quimbel::test {

// Calls `open` (a menu trigger, a button click) that shows a modal dialog with exec();
// once the dialog is up, runs `steps` inside it and closes it. Returns whether a modal
// dialog appeared (and so the steps ran).
bool runInModal(const std::function<void()>& open, const std::function<void(QDialog*)>& steps);

} // namespace quimbel::test
