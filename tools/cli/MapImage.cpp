#include "tools/cli/MapImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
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

namespace {

// One band of the picture rendered, scaled and deflated as a piece, on a thread of its own: a
// renderer, a band of pixels and the rows with their filter bytes.
struct BandWork {
    CMapRenderer renderer;
    std::unique_ptr<uint8_t[]> pixels;
    std::vector<uint8_t> shrunk, raw;
    DeflatedPiece piece;
    int rows = 0;
    // What the band's thread threw (an allocation that failed), thrown again by the writer.
    std::exception_ptr failure;
};

// The band of cells from row `top` drawn at full scale into `pixels`, as on screen; its rows.
int DrawBand(const CKromeditDoc& doc, const MapImageOptions& options, const CMapRenderer& renderer,
             uint8_t* pixels, int top) {
    const int width = doc.m_nWidth * kCell;
    const int rows = std::min(kBandCells, doc.m_nHeight - top) * kCell;
    const Surface surface{uint16_t(width), uint16_t(rows), pixels};
    const Rect area(0, top * kCell, width, top * kCell + rows);
    renderer.Render(doc, surface, 0, top, area, options.oil);
    if (options.passability)
        DrawPassability(doc, surface, 0, top, area);
    return rows;
}

// The progress line and the caller's word after the band from row `top`: false to stop.
bool BandDone(const CKromeditDoc& doc, const MapImageOptions& options, int top) {
    const int k = options.scale, height = doc.m_nHeight * kCell;
    const int done = std::min(top + kBandCells, int(doc.m_nHeight)) * kCell / k;
    if (options.progress)
        std::fprintf(stderr, "\r%s: render: %d of %d rows", kProgramName, done, height / k);
    return !options.onBand || options.onBand(done, height / k);
}

void RenderBand(const CKromeditDoc& doc, const MapImageOptions& options, const uint8_t rgb[768],
                int top, bool last, BandWork& work) {
    const int k = options.scale;
    const int width = doc.m_nWidth * kCell;
    const int rows = DrawBand(doc, options, work.renderer, work.pixels.get(), top);
    const uint8_t* picture = work.pixels.get();
    size_t rowBytes = size_t(width);
    if (k != 1) {
        Shrink(work.pixels.get(), width, rows, k, rgb, work.shrunk);
        picture = work.shrunk.data();
        rowBytes = size_t(width / k) * 3;
    }
    work.rows = rows / k;
    work.raw.resize(size_t(work.rows) * (rowBytes + 1));
    for (int y = 0; y < work.rows; ++y) {
        uint8_t* row = &work.raw[size_t(y) * (rowBytes + 1)];
        row[0] = 0;
        std::memcpy(row + 1, picture + size_t(y) * rowBytes, rowBytes);
    }
    work.piece = DeflatePiece(work.raw.data(), work.raw.size(), last);
}

// The bands on `jobs` threads at a time, written in order as they are done.
int WriteMapImageInPieces(CPngWriter& png, const CKromeditDoc& doc, const MapImageOptions& options,
                          const uint8_t rgb[768], int jobs) {
    // Every sprite decoded here, once, rather than by the first thread to draw it.
    for (unsigned type = 0; type < kUnitTypeCount; ++type)
        DecodedUnitSprite(type);
    DecodedMarkerSprite();
    std::vector<BandWork> work(static_cast<size_t>(jobs));
    for (BandWork& w : work)
        w.pixels = std::make_unique<uint8_t[]>(size_t(doc.m_nWidth) * kCell * kBandCells * kCell);
    for (int first = 0; first < doc.m_nHeight; first += kBandCells * jobs) {
        std::vector<std::thread> threads;
        int bands = 0;
        for (int top = first; top < doc.m_nHeight && bands < jobs; top += kBandCells, ++bands) {
            const bool last = top + kBandCells >= doc.m_nHeight;
            BandWork& band = work[size_t(bands)];
            const auto run = [&doc, &options, rgb, top, last, &band] {
                try {
                    RenderBand(doc, options, rgb, top, last, band);
                } catch (...) {
                    band.failure = std::current_exception();
                }
            };
            // A thread that cannot be had leaves its band to this one.
            try {
                threads.emplace_back(run);
            } catch (const std::system_error&) {
                run();
            }
        }
        for (std::thread& t : threads)
            t.join();
        for (int b = 0; b < bands; ++b)
            if (work[size_t(b)].failure)
                std::rethrow_exception(work[size_t(b)].failure);
        for (int b = 0; b < bands; ++b) {
            if (!png.WritePiece(work[size_t(b)].piece, work[size_t(b)].rows))
                return ErrorOf(png);
            if (!BandDone(doc, options, first + b * kBandCells))
                return ECANCELED;
        }
    }
    if (options.progress)
        std::fputc('\n', stderr);
    return png.Finish() ? 0 : ErrorOf(png);
}

} // namespace

int WriteMapImage(FILE* out, const CKromeditDoc& doc, const MapImageOptions& options) {
    const int k = options.scale;
    const int width = doc.m_nWidth * kCell, height = doc.m_nHeight * kCell;
    uint8_t rgb[768];
    ColourTriples(doc, rgb);
    CPngWriter png(out, width / k, height / k,
                   k == 1 ? CPngWriter::Colour::Indexed : CPngWriter::Colour::Rgb, rgb);
    const int bands = (doc.m_nHeight + kBandCells - 1) / kBandCells;
    const int jobs =
        std::min(bands, options.jobs > 0 ? options.jobs
                                         : int(std::max(1u, std::thread::hardware_concurrency())));
    if (jobs > 1)
        return WriteMapImageInPieces(png, doc, options, rgb, jobs);
    const int bandRows = kBandCells * kCell;
    auto pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(bandRows));
    std::vector<uint8_t> shrunk;
    const CMapRenderer renderer;
    for (int top = 0; top < doc.m_nHeight; top += kBandCells) {
        const int rows = DrawBand(doc, options, renderer, pixels.get(), top);
        bool written;
        if (k == 1) {
            written = png.WriteRows(pixels.get(), size_t(width), rows);
        } else {
            Shrink(pixels.get(), width, rows, k, rgb, shrunk);
            written = png.WriteRows(shrunk.data(), size_t(width / k) * 3, rows / k);
        }
        if (!written)
            return ErrorOf(png);
        if (!BandDone(doc, options, top))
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
