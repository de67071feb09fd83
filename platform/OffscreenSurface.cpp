#include "platform/OffscreenSurface.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/BoxAverage.h"

namespace {

// The window's own 32-bit pixels when the painter draws straight into them, one device pixel
// per logical pixel; null otherwise.
QImage* DirectTarget(QPainter& painter, QPoint& offset) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage* image = static_cast<QImage*>(device);
    // Pixels shared with a copy of the window are left to the painter.
    if (!image->isDetached())
        return nullptr;
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform t = painter.deviceTransform();
    if (image->devicePixelRatio() != 1.0 || t.type() > QTransform::TxTranslate ||
        t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    offset = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

// The colours of every pair of indices, two pixels in one load and one store: the first index
// in the low byte of a little-endian load, its colour in the low half. One table per thread,
// brought up to date from the colours each conversion uses; after a cycling step only the
// rows and columns of the turned entries change.
struct PairTable {
    QRgb colors[256];
    uint64_t pairs[65536];
};

const uint64_t* PairsOf(const QRgb colors[256]) {
    thread_local std::unique_ptr<PairTable> table;
    if (!table) {
        table = std::make_unique_for_overwrite<PairTable>();
        for (int i = 0; i < 256; ++i)
            table->colors[i] = ~colors[i];
    }
    uint8_t changed[256];
    int count = 0;
    for (int i = 0; i < 256; ++i)
        if (table->colors[i] != colors[i])
            changed[count++] = uint8_t(i);
    if (count == 0)
        return table->pairs;
    std::memcpy(table->colors, colors, sizeof table->colors);
    uint64_t* pairs = table->pairs;
    if (count > 32) {
        for (int hi = 0; hi < 256; ++hi) {
            const uint64_t high = uint64_t(colors[hi]) << 32;
            for (int lo = 0; lo < 256; ++lo)
                pairs[hi << 8 | lo] = high | colors[lo];
        }
        return pairs;
    }
    for (int c = 0; c < count; ++c) {
        const int i = changed[c];
        const uint64_t low = colors[i], high = uint64_t(colors[i]) << 32;
        for (int j = 0; j < 256; ++j) {
            pairs[j << 8 | i] = uint64_t(colors[j]) << 32 | low;
            pairs[i << 8 | j] = high | colors[j];
        }
    }
    return pairs;
}

// Runs of consecutive indexes, as a cycling step turns them.
constexpr int kRunGap = 16;
struct IndexRuns {
    int count = 0;
    int first[8], length[8];
};

// found[x] = whether any of rows rows (stride apart) holds at x, 0 <= x < n, an index of one of
// the runs. Column by column, so that each of found is written once, and 64 columns at a time
// in four independent lanes.
template <int Runs>
void FindIn(const uint8_t* from, size_t stride, int rows, int n, const IndexRuns& runs,
            uint8_t* found) {
    int x = 0;
#ifdef __SSE2__
    __m128i bias[Runs], last[Runs];
    for (int i = 0; i < Runs; ++i) {
        bias[i] = _mm_set1_epi8(char(runs.first[i]));
        last[i] = _mm_set1_epi8(char(runs.length[i] - 1));
    }
    const auto in = [&](const uint8_t* p, __m128i& any) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        for (int i = 0; i < Runs; ++i) {
            // In the run when v - first, unsigned, is at most length - 1.
            const __m128i d = _mm_sub_epi8(v, bias[i]);
            any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_min_epu8(d, last[i]), d));
        }
    };
    const auto store = [](uint8_t* to, __m128i any) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), any);
    };
    for (; x + 64 <= n; x += 64) {
        __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
        const uint8_t* p = from + x;
        for (int y = 0; y < rows; ++y, p += stride) {
            in(p, a);
            in(p + 16, b);
            in(p + 32, c);
            in(p + 48, d);
        }
        store(found + x, a);
        store(found + x + 16, b);
        store(found + x + 32, c);
        store(found + x + 48, d);
    }
    for (; x + 16 <= n; x += 16) {
        __m128i a = _mm_setzero_si128();
        const uint8_t* p = from + x;
        for (int y = 0; y < rows; ++y, p += stride)
            in(p, a);
        store(found + x, a);
    }
#endif
    for (; x < n; ++x) {
        found[x] = 0;
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < Runs; ++i)
                if (unsigned(from[size_t(y) * stride + size_t(x)] - runs.first[i]) <
                    unsigned(runs.length[i]))
                    found[x] = 0xFF;
    }
}

using FindInRuns = void (*)(const uint8_t*, size_t, int, int, const IndexRuns&, uint8_t*);
constexpr FindInRuns kFindIn[] = {FindIn<1>, FindIn<2>, FindIn<3>, FindIn<4>,
                                  FindIn<5>, FindIn<6>, FindIn<7>, FindIn<8>};

constexpr int kPrefetchWidth = 512;
constexpr int kPrefetchRows = 8;

// The cache lines of bytes bytes from p, for reading (0) or writing (1).
template <int Write> void PrefetchLines(const void* p, size_t bytes) {
    const uintptr_t end = uintptr_t(p) + bytes;
    for (uintptr_t line = uintptr_t(p) & ~uintptr_t(63); line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), Write);
}

// Four pixels, two pairs from the table.
inline void StoreTwoPairs(QRgb* to, const uint64_t* a, const uint64_t* b) {
#ifdef __SSE2__
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))));
#else
    std::memcpy(to, a, sizeof *a);
    std::memcpy(to + 2, b, sizeof *b);
#endif
}

} // namespace

void COffscreenSurface::CShiftingRows::FreeBytes::operator()(uint8_t* p) const {
    std::free(p);
}

void COffscreenSurface::CShiftingRows::Create(size_t rowBytes, size_t rows) {
    m_nRowBytes = rowBytes;
    m_nRows = rows;
    m_pStore.reset();
    Allocate(0);
}

void COffscreenSurface::CShiftingRows::Allocate(size_t room) {
    const size_t size = m_nRowBytes * m_nRows;
    // Zeroed by calloc: pages of room that no scroll reaches take no memory.
    std::unique_ptr<uint8_t[], FreeBytes> store(
        static_cast<uint8_t*>(std::calloc(size + 2 * room + 1, 1)));
    if (!store)
        throw std::bad_alloc();
    if (m_pStore)
        std::memcpy(store.get() + room, m_pBits, size);
    m_pStore = std::move(store);
    m_pBits = m_pStore.get() + room;
    m_nRoom = room;
}

void COffscreenSurface::CShiftingRows::Shift(ptrdiff_t dx, ptrdiff_t dy) {
    const ptrdiff_t width = ptrdiff_t(m_nRowBytes), rows = ptrdiff_t(m_nRows);
    if ((dx == 0 && dy == 0) || std::abs(dx) >= width || std::abs(dy) >= rows)
        return;
    // Pixel (x, y) now shows what was at (x - dx, y - dy): with rows one after another, that is
    // the same bytes seen from a start moved back by dx + dy rows. What comes in at an edge is
    // the end of a neighbouring row, or room, all of it uncovered.
    const ptrdiff_t by = -(dx + dy * width);
    const ptrdiff_t size = width * rows;
    // Up to 256 rows on either side, given at the first move that fits in them: a surface
    // scrolled by lines then moves its bytes once in several lines, one only shown or scrolled
    // by pages takes no more memory.
    const size_t room = std::min(size_t(size) / 2, m_nRowBytes * 256);
    if (m_nRoom == 0 && size_t(std::abs(by)) <= room)
        Allocate(room);
    const ptrdiff_t at = (m_pBits - m_pStore.get()) + by;
    if (at >= 0 && at + size <= size + 2 * ptrdiff_t(m_nRoom)) {
        m_pBits = m_pStore.get() + at;
        return;
    }
    // Out of room: what stays goes back to the middle.
    uint8_t* middle = m_pStore.get() + m_nRoom;
    const ptrdiff_t from = std::max<ptrdiff_t>(by, 0);
    std::memmove(middle + (from - by), m_pBits + from, size_t(size - std::abs(by)));
    m_pBits = middle;
}

COffscreenSurface::COffscreenSurface() {
    std::fill(m_colors, m_colors + 256, qRgb(0, 0, 0));
}

void COffscreenSurface::Create(int width, int height) {
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    m_bits.Create(size_t(m_nWidth), size_t(m_nHeight));
    SetZoom(m_nZoom);
}

void COffscreenSurface::SetZoom(int k) {
    m_nZoom = std::max(k, 1);
    m_zoomed = CShiftingRows();
    m_rgnStale = QRegion();
    if (m_nZoom == 1)
        return;
    m_zoomed.Create(size_t(m_nWidth / m_nZoom) * sizeof(QRgb), size_t(m_nHeight / m_nZoom));
    m_rgnStale = QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::MarkChanged(const QRect& r) {
    if (m_nZoom > 1)
        m_rgnStale |= r & QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::RefreshZoomed() {
    if (m_rgnStale.isEmpty())
        return;
    const int k = m_nZoom;
    const size_t stride = size_t(m_nWidth / k);
    for (const QRect& stale : m_rgnStale) {
        // Whole blocks: the stale part widened to multiples of the zoom.
        const int left = stale.left() / k, top = stale.top() / k;
        const int right = (stale.right() + k) / k, bottom = (stale.bottom() + k) / k;
        BoxAverage(Bits() + size_t(top * k) * size_t(m_nWidth) + size_t(left * k), size_t(m_nWidth),
                   k, m_colors, Zoomed() + size_t(top) * stride + size_t(left), stride,
                   std::min(right, m_nWidth / k) - left, std::min(bottom, m_nHeight / k) - top);
    }
    m_rgnStale = QRegion();
}

void COffscreenSurface::CopyZoomed(const QRect& r, QRgb* to, size_t toStride) const {
    const size_t stride = size_t(m_nWidth / m_nZoom);
    const QRgb* from = Zoomed() + size_t(r.top()) * stride + size_t(r.left());
    for (int y = 0; y < r.height(); ++y, from += stride, to += toStride)
        std::memcpy(to, from, size_t(r.width()) * sizeof(QRgb));
}

std::bitset<256> COffscreenSurface::SetColors(int first, int count, const QRgb* colors) {
    std::bitset<256> changed;
    for (int i = 0; i < count; ++i) {
        const int index = first + i;
        if (index < 0 || index > 255 || m_colors[index] == colors[i])
            continue;
        m_colors[index] = colors[i];
        changed.set(size_t(index));
    }
    // Zoomed, the blocks that hold a changed entry are averaged again.
    const QRect whole(0, 0, m_nWidth, m_nHeight);
    if (changed.any() && m_nZoom > 1 && !(QRegion(whole) - m_rgnStale).isEmpty())
        m_rgnStale |= Holding(changed, whole);
    return changed;
}

QRegion COffscreenSurface::Holding(const std::bitset<256>& indexes, const QRect& r) const {
    const QRect area = r & QRect(0, 0, m_nWidth, m_nHeight);
    if (area.isEmpty() || indexes.none())
        return QRegion();
    if (indexes.all())
        return QRegion(area);
    // Runs of entries, with short gaps taken in: a pixel of an unchanged entry found as well
    // is presented again unchanged, and each run costs a pass.
    IndexRuns runs;
    for (int i = 0; i < 256;) {
        if (!indexes[size_t(i)]) {
            ++i;
            continue;
        }
        int end = i + 1;
        for (int next = end; next < 256 && next < end + kRunGap; ++next)
            if (indexes[size_t(next)])
                end = next + 1;
        // Entries scattered all over the table: the whole area, rather than a slow search.
        if (runs.count == 8)
            return QRegion(area);
        runs.first[runs.count] = i;
        runs.length[runs.count] = end - i;
        ++runs.count;
        i = end;
    }
    const int firstColumn = area.left() / kBlock;
    const int columns = area.right() / kBlock - firstColumn + 1;
    // A band of rows at a time: which of its columns hold an index, then which blocks.
    std::vector<uint8_t> column(static_cast<size_t>(area.width()));
    std::vector<uint8_t> found(static_cast<size_t>(columns));
    std::vector<QRect> rects;
    size_t above = 0; // where the rectangles of the band above start
    for (int band = area.top() / kBlock * kBlock; band <= area.bottom(); band += kBlock) {
        const int top = std::max(band, area.top());
        const int bottom = std::min(band + kBlock, area.bottom() + 1);
        kFindIn[runs.count - 1](Bits() + size_t(top) * size_t(m_nWidth) + size_t(area.left()),
                                size_t(m_nWidth), bottom - top, area.width(), runs, column.data());
        for (int c = 0; c < columns; ++c) {
            const int x0 = std::max((firstColumn + c) * kBlock, area.left()) - area.left();
            const int x1 = std::min((firstColumn + c + 1) * kBlock, area.right() + 1) - area.left();
            found[size_t(c)] = std::any_of(column.begin() + x0, column.begin() + x1,
                                           [](uint8_t b) { return b != 0; });
        }
        // One rectangle for each row of neighbouring blocks found.
        const size_t start = rects.size();
        for (int c = 0; c < columns;) {
            if (!found[size_t(c)]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && found[size_t(end)])
                ++end;
            const int x0 = std::max((firstColumn + c) * kBlock, area.left());
            const int x1 = std::min((firstColumn + end) * kBlock, area.right() + 1);
            rects.emplace_back(x0, top, x1 - x0, bottom - top);
            c = end;
        }
        // The same blocks as the band above: its rectangles grow instead, as a region keeps
        // them.
        const size_t count = rects.size() - start;
        const bool same =
            count > 0 && start - above == count && rects[above].bottom() + 1 == top &&
            std::equal(rects.begin() + ptrdiff_t(above), rects.begin() + ptrdiff_t(start),
                       rects.begin() + ptrdiff_t(start), [](const QRect& a, const QRect& b) {
                           return a.left() == b.left() && a.right() == b.right();
                       });
        if (same) {
            for (size_t i = above; i < start; ++i)
                rects[i].setBottom(bottom - 1);
            rects.resize(start);
        } else {
            above = start;
        }
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

void COffscreenSurface::Scroll(int dx, int dy) {
    if (!m_nWidth || !m_nHeight)
        return;
    m_bits.Shift(dx, dy);
    if (m_nZoom == 1)
        return;
    const int k = m_nZoom;
    // The zoomed picture moves with its pixels.
    m_zoomed.Shift(ptrdiff_t(dx / k) * ptrdiff_t(sizeof(QRgb)), dy / k);
    if (!m_rgnStale.isEmpty())
        m_rgnStale = m_rgnStale.translated(dx, dy) & QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::ConvertTo(const QRect& r, QRgb* to, size_t toStride) const {
    const uint64_t* pairs = PairsOf(m_colors);
    const int n = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y, to += toStride) {
        const uint8_t* from = Bits() + size_t(y) * size_t(m_nWidth) + size_t(r.left());
        // Narrow parts (a scroll's strip, cycled blocks) read and write a few bytes of many
        // rows: fetch the rows ahead, or each waits for memory in turn.
        if (n <= kPrefetchWidth && y + kPrefetchRows <= r.bottom()) {
            PrefetchLines<0>(from + size_t(kPrefetchRows) * size_t(m_nWidth), size_t(n));
            PrefetchLines<1>(to + size_t(kPrefetchRows) * toStride, size_t(n) * sizeof(QRgb));
        }
        int x = 0;
        // Eight pixels from one load, in two 16-byte stores: the stores are what it waits on.
        for (; x + 8 <= n; x += 8) {
            uint64_t v;
            std::memcpy(&v, from + x, sizeof v);
            StoreTwoPairs(to + x, pairs + (v & 0xFFFF), pairs + (v >> 16 & 0xFFFF));
            StoreTwoPairs(to + x + 4, pairs + (v >> 32 & 0xFFFF), pairs + (v >> 48));
        }
        for (; x < n; ++x)
            to[x] = m_colors[from[x]];
    }
}

void COffscreenSurface::Present(QPainter& painter, const QRect& target, QPoint source) {
    const QRect from =
        QRect(source, target.size()) & QRect(0, 0, m_nWidth / m_nZoom, m_nHeight / m_nZoom);
    if (from.isEmpty())
        return;
    if (m_nZoom > 1)
        RefreshZoomed();
    const auto convert = [this](const QRect& r, QRgb* to, size_t toStride) {
        if (m_nZoom > 1)
            CopyZoomed(r, to, toStride);
        else
            ConvertTo(r, to, toStride);
    };
    const QPoint at = target.topLeft() + (from.topLeft() - source);
    QPoint offset;
    if (QImage* window = DirectTarget(painter, offset)) {
        // Only what the paint may touch: its target, within the window's pixels.
        QRect device = QRect(at + offset, from.size()) & window->rect();
        const QRegion clip = painter.paintEngine()->systemClip();
        if (!clip.isEmpty())
            device &= clip.boundingRect();
        if (device.isEmpty())
            return;
        const QRect part = device.translated(from.topLeft() - at - offset);
        const size_t stride = size_t(window->bytesPerLine()) / sizeof(QRgb);
        QRgb* first = reinterpret_cast<QRgb*>(window->scanLine(device.top())) + device.left();
        convert(part, first, stride);
        return;
    }
    if (m_scratch.width() < from.width() || m_scratch.height() < from.height())
        m_scratch = QImage(std::max(from.width(), m_scratch.width()),
                           std::max(from.height(), m_scratch.height()), QImage::Format_RGB32);
    convert(from, reinterpret_cast<QRgb*>(m_scratch.bits()),
            size_t(m_scratch.bytesPerLine()) / sizeof(QRgb));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(at, m_scratch, QRect(QPoint(0, 0), from.size()));
}
