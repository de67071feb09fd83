#pragma once
// The pieces of the demo data set: entries by file number, colours as 6-bit RGB triples.
#include <cstdint>
#include <map>
#include <vector>

namespace demodata {

using Bytes = std::vector<uint8_t>;
using EntryMap = std::map<uint16_t, Bytes>;

// 256 triples of red, green, blue, each 0..63, as file number 1002 stores them.
struct Palette6 {
    uint8_t rgb[768] = {};
    void Set(unsigned index, uint8_t r, uint8_t g, uint8_t b) {
        rgb[index * 3] = r;
        rgb[index * 3 + 1] = g;
        rgb[index * 3 + 2] = b;
    }
};

} // namespace demodata
