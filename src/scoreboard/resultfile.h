// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "resultrecord.h"

#include <QString>

#include <functional>

// The one result the trainer keeps on disk: the first 58 bytes of a file. An existing
// file is only ever overwritten in those bytes, never cut or made anew, so bytes after
// the record and the file itself survive every save.
namespace quimbel::scoreboard {

// The file name, relative: the file lies in the working directory.
QString resultFileName();

enum class ResultFileStatus {
    Done,
    Missing,    // nothing saved yet
    Damaged,    // too short, or a text length beyond the room for it
    Unreadable, // exists but cannot be opened or read
    Unwritable, // cannot be opened, created or written
    NotAFile,   // a load found a pipe, device or socket of that name (a save: Unwritable)
};

struct LoadedResult {
    ResultFileStatus status = ResultFileStatus::Done;
    ResultRecord record; // meaningful only when status is Done
};

// Reads without creating or changing anything.
LoadedResult loadResultFile(const QString& path);

// Writes the record over the first 58 bytes; creates the file only when it is missing.
// Done means the bytes have been synced to the disk; a save cut off at any point leaves
// the old or the new record, and saves of two processes never mix.
ResultFileStatus saveResultFile(const QString& path, const ResultRecord& record);

// What a test may change in a save: whether a missing file is first written without a name and
// linked in place only when complete (where the file system allows it), or made under its name
// at once, as on file systems without unnamed files; and a call after a failed write, under the
// lock, where a test holds the save while another one goes on.
struct SaveSeams {
    bool unnamedNewFile = true;
    std::function<void()> afterFailedWrite;
};
ResultFileStatus saveResultFile(const QString& path, const ResultRecord& record, const SaveSeams& seams);

// What the pupil is told when a load or save did not work; empty for Done.
QString resultFileProblemText(ResultFileStatus status, const QString& path);

} // namespace quimbel::scoreboard
