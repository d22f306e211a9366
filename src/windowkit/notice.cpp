// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notice.h"

#include <QMessageBox>

namespace quimbel {
namespace {

void showMessageBox(QWidget* parent, NoticeKind kind, const QString& title, const QString& text)
{
    if (kind == NoticeKind::Information)
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    else
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

NoticeShower& currentShower()
{
    static NoticeShower shower = showMessageBox;
    return shower;
}

} // namespace

NoticeShower setNoticeShower(NoticeShower shower)
{
    NoticeShower previous = std::move(currentShower());
    currentShower() = shower ? std::move(shower) : NoticeShower(showMessageBox);
    return previous;
}

void showNotice(QWidget* parent, NoticeKind kind, const QString& title, const QString& text)
{
    currentShower()(parent, kind, title, text);
}

} // namespace quimbel
