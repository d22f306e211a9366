// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "saveas.h"

#include "notice.h"

#include <QDir>
#include <QFileDialog>

namespace quimbel {

// Runs the file dialog, the caller's `write` and, if that returns false, the warning, one after
// the other. Nothing is returned, so a caller can't tell a cancelled dialog from a failed write.
void saveAsWithWarning(QWidget* parent, const SaveAs& saveAs, const std::function<bool(const QString& path)>& write)
{
    const QString path =
        QFileDialog::getSaveFileName(parent, saveAs.dialogTitle, QDir::home().filePath(saveAs.fileName), saveAs.filter);
    if (path.isEmpty())
        return;
    if (!write(path))
        showNotice(parent, NoticeKind::Warning, saveAs.warningTitle,
                   QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
}

} // namespace quimbel
