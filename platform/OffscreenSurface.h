#pragma once
// An 8-bit off-screen surface with a 256-entry colour table, presented by converting the part a
// paint exposes through the table straight into the window's pixels. Nothing 32-bit is kept:
// converting only what is exposed costs less than keeping a 32-bit copy and copying it, and a
// change of the colour table shows at the next present without touching the 8-bit pixels.
// Holding tells where a change of some entries shows, so that only that part is presented again.
//
// Zoomed out (SetZoom with k > 1) it presents the surface k times smaller, each window pixel the
// mean colour of a k x k block. That picture is kept in 32 bits and brought up to date only where
// the 8-bit pixels changed (MarkChanged, Scroll) or the colours did, so that a present costs a
// copy and no more than one at full size.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPainter;

class COffscreenSurface {
public:
    // An empty surface: no pixels, an all-black colour table.
    COffscreenSurface();

    // A new surface of width x height pixels (rows top-down, one byte each, row length equal
    // to the width), all pixel value 0; the colour table stays.
    void Create(int width, int height);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Scroll may move the pixels' place in memory: ask again after it.
    uint8_t* Bits() { return m_bits.Bits(); }
    const uint8_t* Bits() const { return m_bits.Bits(); }

    // Sets entries first .. first + count - 1 (clipped to 0..255); answers those that changed.
    std::bitset<256> SetColors(int first, int count, const QRgb* colors);

    // The blocks of kBlock x kBlock pixels (counted from pixel 0, 0) that hold a pixel of one of
    // indexes, each cut to r: where a change of those entries shows.
    static constexpr int kBlock = 32;
    QRegion Holding(const std::bitset<256>& indexes, const QRect& r) const;

    // Moves the contents by (dx, dy); what is uncovered holds no defined pixels until it is
    // drawn. Zoomed, dx and dy are multiples of the zoom.
    void Scroll(int dx, int dy);

    // 1 (each surface pixel presented as one pixel), 2, 4 or 8; the size must be a multiple.
    void SetZoom(int k);
    int Zoom() const { return m_nZoom; }
    // The 8-bit pixels of r (surface pixels) were drawn anew; only needed when zoomed.
    void MarkChanged(const QRect& r);

    // Paints the surface's part that starts at pixel source onto target (the painter's logical
    // pixels, one surface pixel each, or zoomed one block each with source counted in blocks;
    // a high-density screen scales it without smoothing). Whatever of target lies beyond the
    // surface is left to the caller.
    void Present(QPainter& painter, const QRect& target, QPoint source);

    // The 32-bit pixels of r (surface pixels, within the surface) through the colour table.
    void ConvertTo(const QRect& r, QRgb* to, size_t toStride) const;

private:
    // Rows of pixels that a scroll moves mostly by moving where they start: room is kept
    // before and after them, and only when a move runs out of it are the bytes moved, back to
    // the middle. A scroll by a line costs next to nothing instead of a copy of the whole.
    class CShiftingRows {
    public:
        // rows x rowBytes bytes, all 0.
        void Create(size_t rowBytes, size_t rows);
        uint8_t* Bits() const { return m_pBits; }
        // The contents by dx bytes and dy rows; what is uncovered is undefined.
        void Shift(ptrdiff_t dx, ptrdiff_t dy);

    private:
        // A new store with room bytes on either side, holding the same bytes.
        void Allocate(size_t room);
        struct FreeBytes {
            void operator()(uint8_t* p) const;
        };
        std::unique_ptr<uint8_t[], FreeBytes> m_pStore;
        uint8_t* m_pBits = nullptr;
        size_t m_nRowBytes = 0, m_nRows = 0, m_nRoom = 0;
    };

    // The zoomed picture of what changed since the last present.
    void RefreshZoomed();
    void CopyZoomed(const QRect& r, QRgb* to, size_t toStride) const;
    QRgb* Zoomed() const { return reinterpret_cast<QRgb*>(m_zoomed.Bits()); }

    int m_nWidth = 0;
    int m_nHeight = 0;
    CShiftingRows m_bits;
    QRgb m_colors[256];
    QImage m_scratch; // for painters that do not draw into 32-bit memory
    int m_nZoom = 1;
    CShiftingRows m_zoomed; // (width / zoom) x (height / zoom) colours when zoomed
    QRegion m_rgnStale;     // surface pixels whose zoomed picture is out of date
};
