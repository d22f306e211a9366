#pragma once

// Each file of cases registers its Google Benchmark cases once the trainer's windows exist.
namespace quimbel::bench {

void registerExerciseCases();
void registerMenuCases();
void registerResultFileCases();
// The history window's case (opening it with 10,000 entries) gets its register function here
// once that window exists.

} // namespace quimbel::bench
