// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Each file of cases registers its Google Benchmark cases once the trainer's windows exist.
namespace quimbel::bench {

void registerExerciseCases();
void registerMenuCases();
void registerResultFileCases();
void registerHistoryCases();

} // namespace quimbel::bench
