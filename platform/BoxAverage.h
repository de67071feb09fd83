#pragma once
// An 8-bit picture made k times smaller through its colour table: each pixel of the result is
// the rounded mean of the colours of a k x k block. The colours are averaged, never the
// indices, so a zoomed-out view blends the way the eye would.
#include <cstddef>
#include <cstdint>

// colours: 0xAARRGGBB; the results are opaque (0xFF alpha). Reads width * k x height * k
// pixels from source (row length sourceStride) and writes width x height pixels to target.
void BoxAverage(const uint8_t* source, size_t sourceStride, int k, const uint32_t colours[256],
                uint32_t* target, size_t targetStride, int width, int height);
