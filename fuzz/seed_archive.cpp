// Writes the seed corpus of fuzz_archive: small archives made by the packer.
#include <cstdio>
#include <random>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/packer/ArchivePacker.h"

using packer::ArchiveBuilder;
using packer::Bytes;
using packer::Method;

namespace {

Bytes Pattern(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(rng() % 4 == 0 ? rng() : (i / 8 + i % 8) % 5);
    return out;
}

Bytes StringTable() {
    const char* strings[] = {"Peasant", "Knight", "", "Town Hall"};
    Bytes out(2 + 2 * 4);
    out[0] = 4;
    for (int k = 0; k < 4; ++k) {
        out[2 + 2 * k] = uint8_t(out.size());
        for (const char* c = strings[k]; *c; ++c)
            out.push_back(uint8_t(*c));
        out.push_back(0);
    }
    return out;
}

} // namespace

static bool WriteSeeds(const std::string& folder) {
    std::vector<ArchiveBuilder> seeds;

    seeds.emplace_back(1000); // stored
    seeds.back().Add(1000, Pattern(100, 1));

    seeds.emplace_back(1000); // packed
    seeds.back().Add(1000, Pattern(600, 2), Method::Lzss);

    seeds.emplace_back(5); // absent entries between present ones
    seeds.back().Add(5, Pattern(40, 3), Method::Lzss);
    seeds.back().Add(9, Pattern(40, 4));
    seeds.back().SetEntryCount(12);

    seeds.emplace_back(1140); // several kinds, empty ones included
    seeds.back().Add(1140, {}, Method::Lzss);
    seeds.back().Add(1141, {});
    seeds.back().Add(1142, StringTable(), Method::Lzss);
    seeds.back().Add(1143, Pattern(5000, 5), Method::Lzss);
    seeds.back().Add(1144, Bytes(3000, 0), Method::Lzss);

    seeds.emplace_back(0); // hand-made words: method 2 and a size past the data
    seeds.back().AddRaw(0, 4u | (2u << 29), Bytes(4, 7));
    seeds.back().AddRaw(1, 64u | (1u << 29), Bytes{0x07, 'A', 'B', 'C', 0x00, 0x00});

    seeds.emplace_back(0xFFF0, 25); // wrong signature

    int written = 0;
    for (const ArchiveBuilder& b : seeds) {
        std::string path = folder + "/seed_" + std::to_string(written++);
        if (!b.WriteFile(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
