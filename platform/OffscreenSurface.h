#pragma once
// An 8-bit off-screen surface with a 256-entry colour table, presented by converting the part a
// paint exposes through the table straight into the window's pixels. Nothing 32-bit is kept:
// converting only what is exposed costs less than keeping a 32-bit copy and copying it, and a
// change of the colour table shows at the next present without touching the 8-bit pixels.
//
// Zoomed out (SetZoom with k > 1) it presents the surface k times smaller, each window pixel the
// mean colour of a k x k block. That picture is kept in 32 bits and brought up to date only where
// the 8-bit pixels changed (MarkChanged, Scroll) or the colours did, so that a present costs a
// copy and no more than one at full size.
#include <QImage>
#include <QRect>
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
    uint8_t* Bits() { return m_pBits.get(); }
    const uint8_t* Bits() const { return m_pBits.get(); }

    // Sets entries first .. first + count - 1 (clipped to 0..255); true when any changed.
    bool SetColors(int first, int count, const QRgb* colors);

    // Moves the contents by (dx, dy); what is uncovered keeps old pixels until it is drawn.
    // Zoomed, dx and dy are multiples of the zoom.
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
    // The zoomed picture of what changed since the last present.
    void RefreshZoomed();
    void CopyZoomed(const QRect& r, QRgb* to, size_t toStride) const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::unique_ptr<uint8_t[]> m_pBits;
    QRgb m_colors[256];
    QImage m_scratch; // for painters that do not draw into 32-bit memory
    int m_nZoom = 1;
    std::unique_ptr<QRgb[]> m_pZoomed; // (width / zoom) x (height / zoom) when zoomed
    QRect m_rcStale;                   // surface pixels whose zoomed picture is out of date
};
