#pragma once
// The chunks of a map file as the editor writes them.
#include <cstdint>

inline constexpr int kMapChunkCount = 10;
// In the order they are written; "TYPE" holds the signature.
inline constexpr char kMapChunkTags[kMapChunkCount][5] = {"TYPE", "ERA ", "DIM ", "UDTA", "ALOW",
                                                          "SIDE", "MTXM", "SQM ", "OILM", "UNIT"};
// Bit i stands for kMapChunkTags[i].
inline constexpr uint16_t kAllMapChunks = (1u << kMapChunkCount) - 1;
