#pragma once

// Each file of cases registers its Google Benchmark cases once the trainer's windows exist.
namespace quimbel::bench {

void registerExerciseCases();
void registerMenuCases();
void registerResultFileCases();
void registerHistoryCases();

} // namespace quimbel::bench
