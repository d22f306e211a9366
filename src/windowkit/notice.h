// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QWidget;

// Plain message boxes with OK only, for results that could not be loaded or saved. The
// program shows real boxes; tests install a recorder so no modal box blocks them.
namespace quimbel {

enum class NoticeKind { Information, Warning };

using NoticeShower =
    std::function<void(QWidget* parent, NoticeKind kind, const QString& title, const QString& text)>;

// Installs a shower and returns the previous one; an empty function restores the boxes.
NoticeShower setNoticeShower(NoticeShower shower);

void showNotice(QWidget* parent, NoticeKind kind, const QString& title, const QString& text);

} // namespace quimbel
