// kromedit-cli render of a whole 1024 x 1024 map with a million units (32768 x 32768 pixels), on
// every core, beside one thread of level-6 deflate over the same rows: the picture's cost was
// nearly all deflate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <zlib.h>

#include "bench/BenchGameData.h"
#include "bench/ScaleMap.h"
#include "document/KromeditDoc.h"
#include "tools/cli/MapImage.h"
#include "view/MapRenderer.h"

namespace {

const CKromeditDoc* BigMap(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return nullptr;
    }
    static const std::unique_ptr<CKromeditDoc> doc = MakeScaleMap(1024, 1000000);
    return doc.get();
}

void BM_RenderPng1024(benchmark::State& state) {
    const CKromeditDoc* doc = BigMap(state);
    if (!doc)
        return;
    for (auto _ : state) {
        FILE* out = std::fopen("/dev/null", "wb");
        const int err = WriteMapImage(out, *doc, MapImageOptions{});
        std::fclose(out);
        if (err != 0)
            state.SkipWithError("the picture was not written");
    }
}
BENCHMARK(BM_RenderPng1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The rows as the picture holds them (a filter byte, then the pixels), rendered in bands
// outside the timing, deflated as one stream.
void BM_ZlibDeflate1024(benchmark::State& state) {
    const CKromeditDoc* doc = BigMap(state);
    if (!doc)
        return;
    constexpr int kBandRows = 8 * 32;
    const int width = doc->m_nWidth * 32;
    std::vector<uint8_t> pixels(size_t(width) * kBandRows), raw(size_t(width + 1) * kBandRows),
        packed(1 << 20);
    const CMapRenderer renderer;
    for (auto _ : state) {
        z_stream zip{};
        deflateInit(&zip, 6);
        for (int top = 0; top < doc->m_nHeight; top += 8) {
            state.PauseTiming();
            const Surface surface{uint16_t(width), uint16_t(kBandRows), pixels.data()};
            renderer.Render(*doc, surface, 0, top, Rect(0, top * 32, width, top * 32 + kBandRows),
                            false);
            for (int y = 0; y < kBandRows; ++y) {
                raw[size_t(y) * (width + 1)] = 0;
                std::copy_n(&pixels[size_t(y) * width], width, &raw[size_t(y) * (width + 1) + 1]);
            }
            state.ResumeTiming();
            const bool last = top + 8 >= doc->m_nHeight;
            zip.next_in = raw.data();
            zip.avail_in = uInt(raw.size());
            do {
                zip.next_out = packed.data();
                zip.avail_out = uInt(packed.size());
                deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            } while (zip.avail_out == 0 || (last && zip.avail_in != 0));
        }
        benchmark::DoNotOptimize(zip.total_out);
        deflateEnd(&zip);
    }
}
BENCHMARK(BM_ZlibDeflate1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
