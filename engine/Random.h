#pragma once
// The one process-wide random generator: the C library's linear congruential kind, 15-bit results.
#include <cstdint>

void SeedRandom(uint32_t seed);
// state = state * 214013 + 2531011; returns (state >> 16) & 0x7FFF.
int NextRandom(void);
