// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "notice.h"

#include <QList>
#include <QStringList>

namespace quimbel::test {

// Replaces the message boxes for the lifetime of the object and records every notice.
struct NoticeRecorder {
    NoticeRecorder()
    {
        previous = setNoticeShower(
            [this](QWidget*, NoticeKind kind, const QString& title, const QString& text) {
                kinds << kind;
                titles << title;
                texts << text;
            });
    }
    ~NoticeRecorder() { setNoticeShower(previous); }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    QList<NoticeKind> kinds;
    QStringList titles;
    QStringList texts;
    NoticeShower previous;
};

} // namespace quimbel::test
