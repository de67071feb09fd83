#include "engine/Blitters.h"

#include <cstddef>

namespace {

const Surface* s_surface = nullptr;

// Starts as the identity, fixed at compile time so no start-up order can see it unset.
struct IdentityTable {
    uint8_t entries[256] = {};
    constexpr IdentityTable() {
        for (unsigned i = 0; i < 256; ++i)
            entries[i] = static_cast<uint8_t>(i);
    }
};
constinit IdentityTable s_translation;

constexpr uint8_t kPlayerColourBase[8] = {208, 212, 216, 220, 224, 228, 232, 236};

// Sprite data carry no alignment, so row offsets are read byte by byte.
inline const uint8_t* RowData(const SpriteFrame* frame, int row) {
    const uint8_t* p = frame->data + 2 * row;
    return frame->data + (p[0] | (p[1] << 8));
}

// Draws `width` pixels of one row after passing over its first `skip` pixels. Step is +1 for
// the plain blitter and -1 for the mirrored one, which writes leftwards from dst. Runs are
// taken whole: transparency costs one addition per run, and the clip is met once per row.
template <int Step>
inline void DrawRow(const uint8_t* __restrict src, int skip, int width, uint8_t* __restrict dst,
                    const uint8_t* __restrict tr) {
    int run; // pixels of the current run still to place
    bool opaque;
    for (;;) {
        const uint8_t code = *src++;
        opaque = (code & 0x80) == 0;
        run = code & 0x7F;
        if (run > skip)
            break;
        skip -= run;
        if (opaque)
            src += run;
    }
    // The run that crosses the hidden part: only its visible rest is drawn.
    if (opaque)
        src += skip;
    run -= skip;

    int col = 0;
    for (;;) {
        const int n = run < width - col ? run : width - col;
        if (opaque) {
            uint8_t* out = dst + Step * col;
#pragma GCC unroll 4
            for (int i = 0; i < n; ++i)
                out[Step * i] = tr[src[i]];
            src += run;
        }
        col += n;
        if (col >= width)
            return;
        const uint8_t code = *src++;
        opaque = (code & 0x80) == 0;
        run = code & 0x7F;
    }
}

} // namespace

void SetCurrentSurface(const Surface* surface) {
    s_surface = surface;
}
const Surface* CurrentSurface(void) {
    return s_surface;
}

void SetPlayerColours(unsigned owner) {
    // The neutral owner (a Goldmine's 15) gets the identity, so it never shows the last player's.
    const unsigned base = owner < 8 ? kPlayerColourBase[owner] : 208;
    for (unsigned i = 0; i < 4; ++i)
        s_translation.entries[208 + i] = static_cast<uint8_t>(base + i);
}

uint8_t* ColourTranslation(void) {
    return s_translation.entries;
}

void BlitFrame(int x, int y, const SpriteFrame* frame, const ClipBox* clip) {
    const size_t pitch = s_surface->width;
    for (int r = 0; r < clip->height; ++r)
        DrawRow<1>(RowData(frame, clip->top + r), clip->left, clip->width,
                   s_surface->bits + (static_cast<size_t>(y) + r) * pitch + x,
                   s_translation.entries);
}

void BlitFrameMirrored(int x, int y, const SpriteFrame* frame, const ClipBox* clip) {
    const size_t pitch = s_surface->width;
    // Mirroring puts the frame's rightmost columns left of the drawn area's right edge.
    const int skip = frame->width - clip->width - clip->left;
    const int right = x + clip->width - 1;
    for (int r = 0; r < clip->height; ++r)
        DrawRow<-1>(RowData(frame, clip->top + r), skip, clip->width,
                    s_surface->bits + (static_cast<size_t>(y) + r) * pitch + right,
                    s_translation.entries);
}
