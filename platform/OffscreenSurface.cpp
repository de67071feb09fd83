#include "platform/OffscreenSurface.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/BoxAverage.h"

namespace {

// Moves a block of pixels by (dx, dy) within itself; rows are taken in the order that reads
// each one before it is overwritten.
void ShiftPixels(uint8_t* bits, size_t stride, int width, int height, int dx, int dy) {
    if (std::abs(dx) >= width || std::abs(dy) >= height || (dx == 0 && dy == 0))
        return;
    const int rows = height - std::abs(dy);
    const size_t bytes = size_t(width - std::abs(dx));
    const size_t from = size_t(dx < 0 ? -dx : 0);
    const size_t to = size_t(dx > 0 ? dx : 0);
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

} // namespace

COffscreenSurface::COffscreenSurface() {
    std::fill(m_colors, m_colors + 256, qRgb(0, 0, 0));
}

void COffscreenSurface::Create(int width, int height) {
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    const size_t size = size_t(m_nWidth) * size_t(m_nHeight);
    m_pBits = std::make_unique<uint8_t[]>(size ? size : 1);
    SetZoom(m_nZoom);
}

void COffscreenSurface::SetZoom(int k) {
    m_nZoom = std::max(k, 1);
    m_pZoomed.reset();
    m_rcStale = QRect();
    if (m_nZoom == 1)
        return;
    const size_t size = size_t(m_nWidth / m_nZoom) * size_t(m_nHeight / m_nZoom);
    m_pZoomed = std::make_unique<QRgb[]>(size ? size : 1);
    m_rcStale = QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::MarkChanged(const QRect& r) {
    if (m_nZoom > 1)
        m_rcStale |= r & QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::RefreshZoomed() {
    if (m_rcStale.isEmpty())
        return;
    const int k = m_nZoom;
    // Whole blocks: the stale part widened to multiples of the zoom.
    const int left = m_rcStale.left() / k, top = m_rcStale.top() / k;
    const int right = (m_rcStale.right() + k) / k, bottom = (m_rcStale.bottom() + k) / k;
    const size_t stride = size_t(m_nWidth / k);
    BoxAverage(m_pBits.get() + size_t(top * k) * size_t(m_nWidth) + size_t(left * k),
               size_t(m_nWidth), k, m_colors, m_pZoomed.get() + size_t(top) * stride + size_t(left),
               stride, std::min(right, m_nWidth / k) - left, std::min(bottom, m_nHeight / k) - top);
    m_rcStale = QRect();
}

void COffscreenSurface::CopyZoomed(const QRect& r, QRgb* to, size_t toStride) const {
    const size_t stride = size_t(m_nWidth / m_nZoom);
    const QRgb* from = m_pZoomed.get() + size_t(r.top()) * stride + size_t(r.left());
    for (int y = 0; y < r.height(); ++y, from += stride, to += toStride)
        std::memcpy(to, from, size_t(r.width()) * sizeof(QRgb));
}

bool COffscreenSurface::SetColors(int first, int count, const QRgb* colors) {
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const int index = first + i;
        if (index < 0 || index > 255 || m_colors[index] == colors[i])
            continue;
        m_colors[index] = colors[i];
        changed = true;
    }
    if (changed && m_nZoom > 1)
        m_rcStale = QRect(0, 0, m_nWidth, m_nHeight);
    return changed;
}

void COffscreenSurface::Scroll(int dx, int dy) {
    if (!m_nWidth || !m_nHeight)
        return;
    ShiftPixels(m_pBits.get(), size_t(m_nWidth), m_nWidth, m_nHeight, dx, dy);
    if (m_nZoom == 1)
        return;
    const int k = m_nZoom;
    const int w = m_nWidth / k, h = m_nHeight / k;
    // The zoomed picture moves with its pixels, 32-bit rows as bytes four times as wide.
    ShiftPixels(reinterpret_cast<uint8_t*>(m_pZoomed.get()), size_t(w) * sizeof(QRgb),
                w * int(sizeof(QRgb)), h, dx / k * int(sizeof(QRgb)), dy / k);
    if (!m_rcStale.isEmpty())
        m_rcStale = m_rcStale.translated(dx, dy) & QRect(0, 0, m_nWidth, m_nHeight);
}

void COffscreenSurface::ConvertTo(const QRect& r, QRgb* to, size_t toStride) const {
    const QRgb* table = m_colors;
    const int n = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y, to += toStride) {
        const uint8_t* from = m_pBits.get() + size_t(y) * size_t(m_nWidth) + size_t(r.left());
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
