// The program's one random generator. It owns the 32-bit state RandomState and
// guarantees the same sequence on every platform: no standard-library
// distribution is ever used for game draws, because their results differ.
#pragma once
#include <cstdint>

// 0 when the program starts; seeded from the gift's Seed before every cut.
extern uint32_t RandomState;

// Advances the state, then returns a number in 0 .. n - 1 (0 for n = 0, which
// still advances the state).
uint32_t Random(uint32_t n);

// Puts the state back to its program-start value (for tests).
void ResetRandom();
