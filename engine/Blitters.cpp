#include "engine/Blitters.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace {

// Each thread's own: the command-line tool renders bands of a picture on several threads.
thread_local const Surface* s_surface = nullptr;

// Starts as the identity, fixed at compile time so no start-up order can see it unset.
struct IdentityTable {
    uint8_t entries[256] = {};
    constexpr IdentityTable() {
        for (unsigned i = 0; i < 256; ++i)
            entries[i] = static_cast<uint8_t>(i);
    }
};
constinit thread_local IdentityTable s_translation;
// Whether the table may have been written other than by SetPlayerColours, which keeps the
// identity outside the owner entries and those four in step.
constinit thread_local bool s_translationHandedOut = false;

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

constexpr IdentityTable kIdentity;

// Whether the table is the identity but for entries 208..211, which add one amount to theirs:
// all that SetPlayerColours ever makes of it.
bool OwnerShiftOf(const uint8_t* tr, uint8_t& shift) {
    shift = static_cast<uint8_t>(tr[208] - 208);
    for (unsigned i = 209; i < 212; ++i)
        if (static_cast<uint8_t>(tr[i] - i) != shift)
            return false;
    return std::memcmp(tr, kIdentity.entries, 208) == 0 &&
           std::memcmp(tr + 212, kIdentity.entries + 212, 256 - 212) == 0;
}

inline uint8_t Shifted(uint8_t p, uint8_t shift) {
    return static_cast<uint8_t>(static_cast<uint8_t>(p - 208) < 4 ? p + shift : p);
}

#if defined(__SSE2__)
template <int N> inline __m128i LoadChunk(const uint8_t* p) {
    if constexpr (N == 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    else
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

template <int N> inline void StoreChunk(uint8_t* p, __m128i v) {
    if constexpr (N == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// Pixels i..i+N-1 of a row blended over what dst holds, N being 16 or 8. An owner colour's mask
// byte has every bit set, so that it passes the whole shift; any other opaque one only the top.
template <int N>
inline __m128i BlendChunk(const uint8_t* src, const uint8_t* mask, const uint8_t* dst,
                          __m128i add) {
    const __m128i m = LoadChunk<N>(mask);
    const __m128i p = _mm_add_epi8(LoadChunk<N>(src), _mm_and_si128(m, add));
    const __m128i opaque = _mm_cmplt_epi8(m, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(opaque, p), _mm_andnot_si128(opaque, LoadChunk<N>(dst)));
}
#endif

void BlendRow(const uint8_t* __restrict src, const uint8_t* __restrict mask,
              uint8_t* __restrict dst, int width, uint8_t shift) {
#if defined(__SSE2__)
    const __m128i add = _mm_set1_epi8(static_cast<char>(shift));
    // A row's last chunk may overlap the one before it, which blending twice allows. It is
    // blended before anything is stored: reading back bytes just stored in part stalls.
    if (width >= 16) {
        const int last = width - 16;
        const __m128i tail = BlendChunk<16>(src + last, mask + last, dst + last, add);
        for (int i = 0; i < last; i += 16)
            StoreChunk<16>(dst + i, BlendChunk<16>(src + i, mask + i, dst + i, add));
        StoreChunk<16>(dst + last, tail);
        return;
    }
    if (width >= 8) {
        const int last = width - 8;
        const __m128i tail = BlendChunk<8>(src + last, mask + last, dst + last, add);
        StoreChunk<8>(dst, BlendChunk<8>(src, mask, dst, add));
        StoreChunk<8>(dst + last, tail);
        return;
    }
#endif
    for (int i = 0; i < width; ++i)
        if (mask[i])
            dst[i] = Shifted(src[i], shift);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KROMEDIT_WIDE_BLEND 1
// The sprite's pixels p where the mask k is set, those in owner colours shifted by add (see
// BlendChunk); under elsewhere.
__attribute__((target("avx2"))) inline __m256i Blend(__m256i p, __m256i k, __m256i under,
                                                     __m256i add) {
    return _mm256_blendv_epi8(under, _mm256_add_epi8(p, _mm256_and_si256(k, add)), k);
}

__attribute__((target("avx2"))) inline __m256i BlendWide(const uint8_t* s, const uint8_t* m,
                                                         const uint8_t* d, __m256i add) {
    return Blend(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m)),
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), add);
}

__attribute__((target("avx2"))) inline __m128i Blend(__m128i p, __m128i k, __m128i under,
                                                     __m128i add) {
    return _mm_blendv_epi8(under, _mm_add_epi8(p, _mm_and_si128(k, add)), k);
}

__attribute__((target("avx2"))) inline __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("avx2"))) inline __m128i Load8(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("avx2"))) inline __m128i Load4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

__attribute__((target("avx2"))) inline void Store4(uint8_t* p, __m128i v) {
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(p, &bytes, 4);
}

template <int N> __attribute__((target("avx2"))) inline __m128i LoadNarrow(const uint8_t* p) {
    if constexpr (N == 16)
        return Load16(p);
    else if constexpr (N == 8)
        return Load8(p);
    else
        return Load4(p);
}

template <int N> __attribute__((target("avx2"))) inline void StoreNarrow(uint8_t* p, __m128i v) {
    if constexpr (N == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else if constexpr (N == 8)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else
        Store4(p, v);
}

// One row of N to 2N pixels in two N-pixel chunks, the last (from pixel last) overlapping the
// first; both are blended before either is stored.
template <int N>
__attribute__((target("avx2"))) inline void
BlendRowInTwo(const uint8_t* pixels, const uint8_t* mask, uint8_t* dst, int last, __m128i add) {
    const __m128i tail = Blend(LoadNarrow<N>(pixels + last), LoadNarrow<N>(mask + last),
                               LoadNarrow<N>(dst + last), add);
    StoreNarrow<N>(dst, Blend(LoadNarrow<N>(pixels), LoadNarrow<N>(mask), LoadNarrow<N>(dst), add));
    StoreNarrow<N>(dst + last, tail);
}

// 16 bytes of two rows, the first row's in the low half.
__attribute__((target("avx2"))) inline __m256i Pair(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(low)), Load16(high), 1);
}

// 8 bytes of two rows, the first row's in the low half.
__attribute__((target("avx2"))) inline __m128i Pair8(const uint8_t* low, const uint8_t* high) {
    return _mm_unpacklo_epi64(Load8(low), Load8(high));
}

// The rows of a frame 32 pixels at a time (two narrow rows at once), where the processor has the
// instructions for it. Every width stays in this one function: on some processors, a switch to
// code of the older SSE encoding and back costs hundreds of cycles, more than a narrow frame
// takes to draw.
__attribute__((target("avx2"))) void BlendRowsWide(const uint8_t* pixels, const uint8_t* mask,
                                                   size_t frameWidth, uint8_t* dst, size_t pitch,
                                                   int rows, int width, uint8_t shift) {
    const __m256i add = _mm256_set1_epi8(static_cast<char>(shift));
    const __m128i add16 = _mm256_castsi256_si128(add);
    // A row's last chunk may overlap the one before it, which blending twice allows. It is
    // blended before anything is stored: reading back bytes just stored in part stalls.
    int r = 0;
    if (width > 32 && width <= 48) {
        // The last pixels in a narrow chunk: a second wide one, overlapping the first by most
        // of its width, made a unit's frame of this size take a third longer.
        const int last = width - 16;
        for (; r < rows; ++r, pixels += frameWidth, mask += frameWidth, dst += pitch) {
            const __m128i tail =
                Blend(Load16(pixels + last), Load16(mask + last), Load16(dst + last), add16);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), BlendWide(pixels, mask, dst, add));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last), tail);
        }
    } else if (width >= 32) {
        const int last = width - 32;
        for (; r < rows; ++r, pixels += frameWidth, mask += frameWidth, dst += pitch) {
            const __m256i tail = BlendWide(pixels + last, mask + last, dst + last, add);
            for (int i = 0; i < last; i += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    BlendWide(pixels + i, mask + i, dst + i, add));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + last), tail);
        }
    } else if (width >= 16) {
        // Two rows at a time, one in each half: the first 16 pixels of both, then the last 16.
        const int last = width - 16;
        for (; r + 1 < rows;
             r += 2, pixels += 2 * frameWidth, mask += 2 * frameWidth, dst += 2 * pitch) {
            const uint8_t *s1 = pixels + frameWidth, *m1 = mask + frameWidth;
            uint8_t* d1 = dst + pitch;
            const __m256i tail = Blend(Pair(pixels + last, s1 + last), Pair(mask + last, m1 + last),
                                       Pair(dst + last, d1 + last), add);
            const __m256i head = Blend(Pair(pixels, s1), Pair(mask, m1), Pair(dst, d1), add);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(head));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1), _mm256_extracti128_si256(head, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last), _mm256_castsi256_si128(tail));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + last),
                             _mm256_extracti128_si256(tail, 1));
        }
        if (r < rows)
            BlendRowInTwo<16>(pixels, mask, dst, last, add16);
    } else if (width >= 8) {
        // The same with 8 pixels of two rows in one register.
        const int last = width - 8;
        for (; r + 1 < rows;
             r += 2, pixels += 2 * frameWidth, mask += 2 * frameWidth, dst += 2 * pitch) {
            const uint8_t *s1 = pixels + frameWidth, *m1 = mask + frameWidth;
            uint8_t* d1 = dst + pitch;
            const __m128i tail =
                Blend(Pair8(pixels + last, s1 + last), Pair8(mask + last, m1 + last),
                      Pair8(dst + last, d1 + last), add16);
            const __m128i head = Blend(Pair8(pixels, s1), Pair8(mask, m1), Pair8(dst, d1), add16);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), head);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d1), _mm_unpackhi_epi64(head, head));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + last), tail);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d1 + last), _mm_unpackhi_epi64(tail, tail));
        }
        if (r < rows)
            BlendRowInTwo<8>(pixels, mask, dst, last, add16);
    } else if (width >= 4) {
        // Two 4-pixel chunks a row, the last overlapping the first.
        const int last = width - 4;
        for (; r < rows; ++r, pixels += frameWidth, mask += frameWidth, dst += pitch)
            BlendRowInTwo<4>(pixels, mask, dst, last, add16);
    } else {
        // Without a branch on each pixel: transparent ones are what a frame's edges are made of.
        for (; r < rows; ++r, pixels += frameWidth, mask += frameWidth, dst += pitch)
            for (int i = 0; i < width; ++i) {
                const uint8_t k = mask[i];
                const uint8_t p = static_cast<uint8_t>(pixels[i] + (k & shift));
                dst[i] = k ? p : dst[i];
            }
    }
}

#endif

std::atomic<bool> s_wideAllowed{true};

bool WideBlend() {
#if defined(KROMEDIT_WIDE_BLEND)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && s_wideAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void TranslateRow(const uint8_t* __restrict src, const uint8_t* __restrict mask,
                  uint8_t* __restrict dst, int width, const uint8_t* __restrict tr) {
    for (int i = 0; i < width; ++i)
        if (mask[i])
            dst[i] = tr[src[i]];
}

} // namespace

bool SetWideBlitting(bool allowed) {
    s_wideAllowed.store(allowed, std::memory_order_relaxed);
    return WideBlend();
}

bool WideBlitting(void) {
    return WideBlend();
}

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
    s_translationHandedOut = true;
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

void BlitDecodedFrame(int x, int y, const DecodedFrame* frame, const ClipBox* clip, bool mirrored) {
    const size_t pitch = s_surface->width;
    // The mirrored copy puts the visible columns at the same place as the plain frame's.
    const uint8_t* pixels = mirrored ? frame->mirroredPixels : frame->pixels;
    const uint8_t* mask = mirrored ? frame->mirroredMask : frame->mask;
    uint8_t shift = static_cast<uint8_t>(s_translation.entries[208] - 208);
    // The mask leaves the top bit of the shift to every opaque pixel: such a shift is translated.
    const bool owner =
        (!s_translationHandedOut || OwnerShiftOf(s_translation.entries, shift)) && shift < 0x80;
#if defined(KROMEDIT_WIDE_BLEND)
    if (owner && WideBlend()) {
        const size_t at = static_cast<size_t>(clip->top) * static_cast<size_t>(frame->width) +
                          static_cast<size_t>(clip->left);
        BlendRowsWide(pixels + at, mask + at, static_cast<size_t>(frame->width),
                      s_surface->bits + static_cast<size_t>(y) * pitch + x, pitch, clip->height,
                      clip->width, shift);
        return;
    }
#endif
    for (int r = 0; r < clip->height; ++r) {
        const size_t at = static_cast<size_t>(clip->top + r) * static_cast<size_t>(frame->width) +
                          static_cast<size_t>(clip->left);
        uint8_t* dst = s_surface->bits + (static_cast<size_t>(y) + r) * pitch + x;
        if (owner)
            BlendRow(pixels + at, mask + at, dst, clip->width, shift);
        else
            TranslateRow(pixels + at, mask + at, dst, clip->width, s_translation.entries);
    }
}
