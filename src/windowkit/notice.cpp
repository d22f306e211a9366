// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notice.h"

#include <QMessageBox>

namespace quimbel {
namespace {

void showMessageBox(QWidget* parent, NoticeKind kind, const QString& title, const QString& text)
{
    // As QMessageBox::information() and warning() build it, but a name or a server message in
    // the text stays text.
    QMessageBox box(kind == NoticeKind::Information ? QMessageBox::Information : QMessageBox::Warning, title, text,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
