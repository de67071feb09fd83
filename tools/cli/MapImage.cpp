#include "tools/cli/MapImage.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "minimap/MiniMapPicture.h"
#include "png/PngWriter.h"
#include "tools/cli/CliText.h"
#include "view/MapRenderer.h"
#include "view/PassabilityOverlay.h"

namespace {

constexpr int kCell = 32;
// Eight cell rows a band: 8 MB of pixels for the widest map the loader takes.
constexpr int kBandCells = 8;

void ColourTriples(const CKromeditDoc& doc, uint8_t rgb[768]) {
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = doc.m_colorTable[i].red;
        rgb[i * 3 + 1] = doc.m_colorTable[i].green;
        rgb[i * 3 + 2] = doc.m_colorTable[i].blue;
    }
}

// rows x width indexed pixels into rows / k x width / k RGB pixels, each the rounded mean of
// its block.
void Shrink(const uint8_t* pixels, int width, int rows, int k, const uint8_t rgb[768],
            std::vector<uint8_t>& out) {
    const int w = width / k, h = rows / k, n = k * k;
    out.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < k; ++dy) {
                const uint8_t* p = pixels + size_t(y * k + dy) * size_t(width) + size_t(x * k);
                for (int dx = 0; dx < k; ++dx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += rgb[p[dx] * 3 + c];
            }
            uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t((sum[c] + unsigned(n) / 2) / unsigned(n));
        }
}

int ErrorOf(const CPngWriter& png) {
    return png.Error() != 0 ? png.Error() : EIO;
}

} // namespace

int WriteMapImage(FILE* out, const CKromeditDoc& doc, const MapImageOptions& options) {
    const int k = options.scale;
    const int width = doc.m_nWidth * kCell, height = doc.m_nHeight * kCell;
    uint8_t rgb[768];
    ColourTriples(doc, rgb);
    CPngWriter png(out, width / k, height / k,
                   k == 1 ? CPngWriter::Colour::Indexed : CPngWriter::Colour::Rgb, rgb);
    const int bandRows = kBandCells * kCell;
    auto pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(bandRows));
    std::vector<uint8_t> shrunk;
    const CMapRenderer renderer;
    for (int top = 0; top < doc.m_nHeight; top += kBandCells) {
        const int cells = std::min(kBandCells, doc.m_nHeight - top);
        const int rows = cells * kCell;
        const Surface surface{uint16_t(width), uint16_t(rows), pixels.get()};
        renderer.Render(doc, surface, 0, top, Rect(0, top * kCell, width, top * kCell + rows),
                        options.oil);
        if (options.passability)
            DrawPassability(doc, surface, 0, top, Rect(0, top * kCell, width, top * kCell + rows));
        bool written;
        if (k == 1) {
            written = png.WriteRows(pixels.get(), size_t(width), rows);
        } else {
            Shrink(pixels.get(), width, rows, k, rgb, shrunk);
            written = png.WriteRows(shrunk.data(), size_t(width / k) * 3, rows / k);
        }
        if (!written)
            return ErrorOf(png);
        if (options.progress)
            std::fprintf(stderr, "\r%s: render: %d of %d rows", kProgramName,
                         (top + cells) * kCell / k, height / k);
        if (options.onBand && !options.onBand((top + cells) * kCell / k, height / k))
            return ECANCELED;
    }
    if (options.progress)
        std::fputc('\n', stderr);
    return png.Finish() ? 0 : ErrorOf(png);
}

int WriteMiniMapImage(FILE* out, const CKromeditDoc& doc) {
    CMiniMapPicture picture;
    picture.Update(doc);
    uint8_t rgb[768];
    ColourTriples(doc, rgb);
    CPngWriter png(out, picture.Width(), picture.Height(), CPngWriter::Colour::Indexed, rgb);
    if (!png.WriteRows(picture.Bits(), picture.Stride(), picture.Height()) || !png.Finish())
        return ErrorOf(png);
    return 0;
}
