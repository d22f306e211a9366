// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errordialog.h"

#include "errors.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace quimbel {
namespace {

// Turns whatever a handler throws into a question to the user. runGuarded extracts the message,
// report hands title and text to the current reporter, and the returned choice lets the program go
// on or exits it. The reporter is one replaceable function shared by the whole process, with
// showErrorBox as the default.
ErrorChoice showErrorBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Pressing Escape or closing the box counts as Cancel, so it ends the program too.
    box.setEscapeButton(QMessageBox::Cancel);
    // The text names the buttons "Ok" and "Cancel": Qt's German texts must not rename them.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    return box.exec() == QMessageBox::Ok ? ErrorChoice::Continue : ErrorChoice::EndProgram;
}

ErrorReporter& currentReporter()
{
    static ErrorReporter reporter = showErrorBox;
    return reporter;
}

void report(const QString& message)
{
    const ErrorChoice choice = currentReporter()(errorDialogTitle(), errorDialogText(message));
    if (choice == ErrorChoice::EndProgram) {
        // Ends at once without saving anything, as the box promises.
        std::fflush(nullptr);
        // Static objects are still destroyed, but the stack is not unwound: locals of the
        // functions that led here never run their destructors.
        std::exit(0);
    }
}

} // namespace

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    // Taken out before the slot is overwritten, so the caller can later pass it back to restore
    // it.
    ErrorReporter previous = std::move(currentReporter());
    currentReporter() = reporter ? std::move(reporter) : ErrorReporter(showErrorBox);
    return previous;
}

QString errorDialogTitle()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Only the last extension is dropped: "tool.v2.exe" gives "tool.v2". Without an application
    // object the path, and so the title, is empty.
    return QFileInfo(path).completeBaseName();
}

QString errorDialogText(const QString& message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress Ok to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const QuimbelError& error) {
        report(error.message());
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Nothing may escape into Qt's event loop, whatever was thrown.
        report(QStringLiteral("Unknown error"));
    }
}

} // namespace quimbel
