#pragma once
// Unpack method 1: LZSS over a 4096-byte ring, flag bit 1 for a literal.
#include "engine/DataArchive.h"

extern const UnpackMethod g_lzssMethod;
