// Unpacking speed of method 1 through the engine's own reading path, beside zlib's inflate on the
// same bytes. Read both against BM_Memcpy8MiB of the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/DataArchive.h"
#include "engine/DataFiles.h"
#include "engine/Lzss.h"
#include "tools/packer/ArchivePacker.h"

namespace {

constexpr uint16_t kBenchFile = 60000; // and 60001; above every file number of the game's archives
constexpr size_t kPayloadSize = 1 << 20;

// Tile graphics with sparse shading noise: 8 x 8 tiles from a small set of patterns.
std::vector<uint8_t> SparseTilePayload() {
    std::mt19937 rng(1234);
    std::vector<std::vector<uint8_t>> tiles;
    for (int t = 0; t < 96; ++t) {
        std::vector<uint8_t> tile(64);
        uint8_t base = uint8_t(rng() % 200);
        for (size_t i = 0; i < 64; ++i)
            tile[i] = uint8_t(base + (rng() % 16 == 0 ? rng() % 6 : (i / 8 + i % 8) % 3));
        tiles.push_back(tile);
    }
    std::vector<uint8_t> out;
    out.reserve(kPayloadSize);
    while (out.size() < kPayloadSize) {
        const auto& tile = tiles[rng() % tiles.size()];
        out.insert(out.end(), tile.begin(), tile.end());
    }
    out.resize(kPayloadSize);
    return out;
}

// The terrain graphics of the demo data set (megatiles, minitiles, tile groups) repeated to the
// payload size: the kind of bytes the editor unpacks most. Falls back to the sparse tiles when
// the demo data has not been built.
std::vector<uint8_t> TerrainPayload() {
    std::string path = std::string(KROMEDIT_BUILD_DIR) + "/data/maindat.krm";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return SparseTilePayload();
    SetExpectedSignature(24);
    RegisterUnpackMethod(&g_lzssMethod);
    OpenDataArchive(f);
    std::vector<uint8_t> graphics;
    for (uint16_t fileNumber : {kMegatileFile, kMinitileFile, kTileGroupFile}) {
        uint32_t size = DataEntrySize(fileNumber);
        size_t at = graphics.size();
        graphics.resize(at + size);
        ReadDataEntry(graphics.data() + at, size);
    }
    std::vector<uint8_t> out;
    out.reserve(kPayloadSize);
    while (!graphics.empty() && out.size() < kPayloadSize)
        out.insert(out.end(), graphics.begin(), graphics.end());
    out.resize(kPayloadSize);
    return out;
}

const std::vector<uint8_t>& Payload(int kind) {
    static const std::vector<uint8_t> terrain = TerrainPayload();
    static const std::vector<uint8_t> sparse = SparseTilePayload();
    return kind == 0 ? terrain : sparse;
}

// The payload packed into an archive file in a temporary folder, opened as the engine opens one.
void OpenBenchArchive() {
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kromedit-bench-XXXXXX").string();
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back(0);
    if (!mkdtemp(dir.data()))
        std::abort();
    std::string path = std::string(dir.data()) + "/bench.krm";
    packer::ArchiveBuilder builder(kBenchFile);
    builder.Add(kBenchFile, Payload(0), packer::Method::Lzss);
    builder.Add(kBenchFile + 1, Payload(1), packer::Method::Lzss);
    if (!builder.WriteFile(path))
        std::abort();
    SetExpectedSignature(24);
    RegisterUnpackMethod(&g_lzssMethod);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        std::abort();
    std::setvbuf(f, nullptr, _IOFBF, 16384);
    OpenDataArchive(f);
    // The open stream keeps the data; the folder can go now.
    std::remove(path.c_str());
    std::remove(dir.data());
}

// Argument 0: the demo terrain graphics; 1: the sparse-noise tiles.
void BM_LzssDecode(benchmark::State& state) {
    const auto& payload = Payload(int(state.range(0)));
    OpenBenchArchive();
    std::vector<uint8_t> out(payload.size());
    for (auto _ : state) {
        DataEntrySize(uint16_t(kBenchFile + state.range(0)));
        ReadDataEntry(out.data(), 0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != payload)
        state.SkipWithError("unpacked bytes differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1);

void BM_ZlibInflate(benchmark::State& state) {
    const auto& payload = Payload(int(state.range(0)));
    std::vector<uint8_t> packed(compressBound(uLong(payload.size())));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, payload.data(), uLong(payload.size()), 6) != Z_OK) {
        state.SkipWithError("deflate failed");
        return;
    }
    std::vector<uint8_t> out(payload.size());
    for (auto _ : state) {
        uLongf outSize = uLongf(out.size());
        if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1);

// How small each packs the payload, as a counter beside the speeds.
void BM_LzssEncodeRatio(benchmark::State& state) {
    const auto& payload = Payload(int(state.range(0)));
    size_t packed = 0;
    for (auto _ : state)
        packed = packer::LzssEncode(payload).size();
    state.counters["packed_percent"] = 100.0 * double(packed) / double(payload.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}
BENCHMARK(BM_LzssEncodeRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
