// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"

#include <span>

// The class view's figures summed up from a pupil's entries themselves: the reference the tests
// hold the school server's class statement against, and the way they build a class without one.
namespace quimbel::classview {

PupilFigures figuresOf(const PupilEntries& pupil, const QDateTime& now);
PupilSummary summarizePupil(const PupilEntries& pupil, const QDateTime& now);
ClassSummary summarizeClass(const QString& className, std::span<const PupilEntries> pupils, const QDateTime& readAt);

} // namespace quimbel::classview
