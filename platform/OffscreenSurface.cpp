#include "platform/OffscreenSurface.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Moves a block of pixels by (dx, dy) within itself; rows are taken in the order that reads
// each one before it is overwritten.
void ShiftPixels(uint8_t* bits, size_t stride, int width, int height, int bytesPerPixel, int dx,
                 int dy) {
    if (std::abs(dx) >= width || std::abs(dy) >= height || (dx == 0 && dy == 0))
        return;
    const int rows = height - std::abs(dy);
    const size_t bytes = size_t(width - std::abs(dx)) * size_t(bytesPerPixel);
    const size_t from = size_t(dx < 0 ? -dx : 0) * size_t(bytesPerPixel);
    const size_t to = size_t(dx > 0 ? dx : 0) * size_t(bytesPerPixel);
    if (dy > 0) {
        for (int r = rows - 1; r >= 0; --r)
            std::memmove(bits + size_t(r + dy) * stride + to, bits + size_t(r) * stride + from,
                         bytes);
    } else {
        for (int r = 0; r < rows; ++r)
            std::memmove(bits + size_t(r) * stride + to, bits + size_t(r - dy) * stride + from,
                         bytes);
    }
}

} // namespace

COffscreenSurface::COffscreenSurface() {
    std::fill(m_colors, m_colors + 256, qRgb(0, 0, 0));
}

void COffscreenSurface::Create(int width, int height) {
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    const size_t size = size_t(m_nWidth) * size_t(m_nHeight);
    m_pBits = std::make_unique<uint8_t[]>(size ? size : 1);
    m_copy = QImage(std::max(m_nWidth, 1), std::max(m_nHeight, 1), QImage::Format_RGB32);
    m_copy.fill(m_colors[0]);
    m_stale = QRegion();
    m_nStaleFirst = 256;
    m_nStaleLast = -1;
}

void COffscreenSurface::SetColors(int first, int count, const QRgb* colors) {
    int changedFirst = 256, changedLast = -1;
    for (int i = 0; i < count; ++i) {
        const int index = first + i;
        if (index < 0 || index > 255 || m_colors[index] == colors[i])
            continue;
        m_colors[index] = colors[i];
        changedFirst = std::min(changedFirst, index);
        changedLast = index;
    }
    if (changedLast < 0)
        return;
    m_nStaleFirst = std::min(m_nStaleFirst, changedFirst);
    m_nStaleLast = std::max(m_nStaleLast, changedLast);
    m_stale = QRegion(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::Convert(const QRect& area) {
    const QRect r = area & QRect(0, 0, m_nWidth, m_nHeight);
    if (r.isEmpty())
        return;
    const QRgb* table = m_colors;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uint8_t* from = m_pBits.get() + size_t(y) * size_t(m_nWidth) + size_t(r.left());
        QRgb* to = reinterpret_cast<QRgb*>(m_copy.scanLine(y)) + r.left();
        const int n = r.width();
        int x = 0;
        for (; x + 4 <= n; x += 4) {
            to[x] = table[from[x]];
            to[x + 1] = table[from[x + 1]];
            to[x + 2] = table[from[x + 2]];
            to[x + 3] = table[from[x + 3]];
        }
        for (; x < n; ++x)
            to[x] = table[from[x]];
    }
    if (!m_stale.isEmpty())
        m_stale -= r;
}

void COffscreenSurface::ApplyColorChange(const QRect& area) {
    if (m_stale.isEmpty())
        return;
    const QRegion todo = m_stale & area;
    if (todo.isEmpty())
        return;
    // Only pixels of the changed entries can show a different colour.
    const unsigned first = unsigned(m_nStaleFirst);
    const unsigned span = unsigned(m_nStaleLast - m_nStaleFirst);
    const QRgb* table = m_colors;
    for (const QRect& r : todo) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uint8_t* from = m_pBits.get() + size_t(y) * size_t(m_nWidth) + size_t(r.left());
            QRgb* to = reinterpret_cast<QRgb*>(m_copy.scanLine(y)) + r.left();
            for (int x = 0, n = r.width(); x < n; ++x)
                if (unsigned(from[x]) - first <= span)
                    to[x] = table[from[x]];
        }
    }
    m_stale -= todo;
    if (m_stale.isEmpty()) {
        m_nStaleFirst = 256;
        m_nStaleLast = -1;
    }
}

void COffscreenSurface::Scroll(int dx, int dy) {
    if (!m_nWidth || !m_nHeight)
        return;
    ShiftPixels(m_pBits.get(), size_t(m_nWidth), m_nWidth, m_nHeight, 1, dx, dy);
    ShiftPixels(m_copy.bits(), size_t(m_copy.bytesPerLine()), m_nWidth, m_nHeight, 4, dx, dy);
    if (!m_stale.isEmpty())
        m_stale = m_stale.translated(dx, dy) & QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::Present(QPainter& painter, const QRect& target, QPoint source) {
    const QRect from = QRect(source, target.size()) & QRect(0, 0, m_nWidth, m_nHeight);
    if (from.isEmpty())
        return;
    ApplyColorChange(from);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target.topLeft() + (from.topLeft() - source), m_copy, from);
}
