#include "engine/Random.h"

static uint32_t s_state = 1;

void SeedRandom(uint32_t seed) {
    s_state = seed;
}

int NextRandom(void) {
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int>((s_state >> 16) & 0x7FFF);
}
