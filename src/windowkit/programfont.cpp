// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programfont.h"

#include <QApplication>
#include <QFont>

namespace quimbel {

QFont programFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // In pixels, not points: the positions of the windows are pixels at any screen resolution.
    font.setPixelSize(11);
    return font;
}

void applyProgramFont()
{
    QApplication::setFont(programFont());
}

} // namespace quimbel
