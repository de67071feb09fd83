#pragma once
// An 8-bit off-screen surface with a 256-entry colour table, and beside it a 32-bit copy that
// the window is painted from. Drawing goes into the 8-bit pixels; Convert brings a part of the
// copy up to date, and a change of the colour table reaches the copy when that part is next
// presented, without the 8-bit pixels being touched.
#include <QImage>
#include <QRect>
#include <QRegion>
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

    // Sets entries first .. first + count - 1 (clipped to 0..255). The copy follows the entries
    // that really changed, for every pixel that shows them, when it is next presented.
    void SetColors(int first, int count, const QRgb* colors);
    QRgb Color(int index) const { return m_colors[index & 0xFF]; }

    // The 32-bit copy of r (surface pixels, clipped to the surface) made anew from the 8-bit
    // pixels through the colour table.
    void Convert(const QRect& r);

    // Moves the contents of both the pixels and the copy by (dx, dy); what is uncovered keeps
    // old pixels until it is drawn and converted.
    void Scroll(int dx, int dy);

    // Paints the surface's part that starts at pixel source onto target (the painter's
    // logical pixels, one surface pixel each), scaled without smoothing on a high-density
    // screen. Whatever of target lies beyond the surface is left to the caller.
    void Present(QPainter& painter, const QRect& target, QPoint source);

    // The 32-bit copy; valid where it has been converted and presented.
    const QImage& Copy() const { return m_copy; }

private:
    void ApplyColorChange(const QRect& r);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::unique_ptr<uint8_t[]> m_pBits;
    QImage m_copy;
    QRgb m_colors[256];
    // Parts of the copy that still show colours changed since they were converted, and the
    // range of entries that changed.
    QRegion m_stale;
    int m_nStaleFirst = 256;
    int m_nStaleLast = -1;
};
