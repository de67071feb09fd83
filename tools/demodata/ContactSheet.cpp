#include "tools/demodata/ContactSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "png/PngWriter.h"
#include "tools/demodata/UnitSpriteFiles.h"

namespace demodata {

namespace {

// Entries the art never uses: the sheet's own background and frame colours.
constexpr uint8_t kBackground = 250;
constexpr uint8_t kPanel = 251;
constexpr uint8_t kInk = 252;
constexpr int kGap = 4;
constexpr int kGlyphScale = 2; // glyphs of 3 x 5 dots, each dot this many pixels
constexpr int kAdvance = 4 * kGlyphScale;
constexpr int kLineHeight = 5 * kGlyphScale + 4;

unsigned Get16(const Bytes& b, size_t at) {
    return at + 1 < b.size() ? b[at] | (b[at + 1] << 8) : 0;
}

uint32_t Get32(const Bytes& b, size_t at) {
    return at + 3 < b.size() ? static_cast<uint32_t>(Get16(b, at) | (Get16(b, at + 2) << 16)) : 0;
}

class Sheet {
public:
    Sheet(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h), kBackground) {}
    void Put(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_px[static_cast<size_t>(y * m_w + x)] = v;
    }
    void Fill(int x, int y, int w, int h, uint8_t v) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                Put(x + i, y + j, v);
    }
    // Digits, ':' and ','; other characters leave a space.
    void Text(int x, int y, const std::string& text) {
        static const char* const kDigits[10] = {
            "111101101101111", "010110010010111", "111001111100111", "111001011001111",
            "101101111001001", "111100111001111", "111100111101111", "111001010010010",
            "111101111101111", "111101111001111"};
        for (char c : text) {
            const char* dots = c >= '0' && c <= '9' ? kDigits[c - '0']
                               : c == ':'           ? "000010000010000"
                               : c == ','           ? "000000000010100"
                                                    : "000000000000000";
            for (int k = 0; k < 15; ++k)
                if (dots[k] == '1')
                    Fill(x + (k % 3) * kGlyphScale, y + (k / 3) * kGlyphScale, kGlyphScale,
                         kGlyphScale, kInk);
            x += kAdvance;
        }
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    const uint8_t* Pixels() const { return m_px.data(); }

private:
    int m_w, m_h;
    std::vector<uint8_t> m_px;
};

struct Terrain {
    const Bytes* megatiles = nullptr;
    const Bytes* minitiles = nullptr;
    const Bytes* groups = nullptr;
    size_t GroupCount() const { return groups ? groups->size() / 42 : 0; }
};

void DrawMegatile(Sheet& s, const Terrain& t, unsigned megatile, int x0, int y0) {
    for (unsigned k = 0; k < 16; ++k) {
        unsigned ref = Get16(*t.megatiles, megatile * 32 + k * 2);
        size_t src = static_cast<size_t>(ref >> 2) * 64;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                int sr = (ref & 1) ? 7 - r : r;
                int sc = (ref & 2) ? 7 - c : c;
                size_t at = src + static_cast<size_t>(sr * 8 + sc);
                uint8_t v = at < t.minitiles->size() ? (*t.minitiles)[at] : 0;
                s.Put(x0 + static_cast<int>(k % 4) * 8 + c, y0 + static_cast<int>(k / 4) * 8 + r,
                      v);
            }
    }
}

// Draws frame i of a sprite entry with its box's top-left at (x0, y0), owner colours moved to
// `base`.
void DrawFrame(Sheet& s, const Bytes& sprite, unsigned i, int x0, int y0, unsigned base) {
    size_t rec = 4 + 8 * static_cast<size_t>(i);
    if (rec + 8 > sprite.size())
        return;
    int fx = sprite[rec], fy = sprite[rec + 1], fw = sprite[rec + 2], fh = sprite[rec + 3];
    size_t data = Get32(sprite, rec + 4);
    for (int r = 0; r < fh; ++r) {
        size_t at = data + Get16(sprite, data + 2 * static_cast<size_t>(r));
        int x = 0;
        while (x < fw && at < sprite.size()) {
            uint8_t run = sprite[at++];
            if (run & 0x80) {
                x += run & 0x7F;
                continue;
            }
            for (int k = 0; k < run && at < sprite.size(); ++k, ++x) {
                uint8_t v = sprite[at++];
                if (v >= 208 && v <= 211)
                    v = static_cast<uint8_t>(base + v - 208);
                s.Put(x0 + fx + x, y0 + fy + r, v);
            }
            if (run == 0)
                break;
        }
    }
}

struct Block {
    unsigned type;
    const Bytes* sprite;
    int boxW, boxH, w, h, x = 0, y = 0;
    std::string label; // the file number and the unit types drawn from it
};

} // namespace

bool WriteContactSheet(const EntryMap& entries, const std::string& pngPath) {
    uint8_t rgb[768] = {};
    if (auto it = entries.find(1002); it != entries.end())
        for (size_t i = 0; i < 768 && i < it->second.size(); ++i)
            rgb[i] = static_cast<uint8_t>(std::min(63, static_cast<int>(it->second[i])) * 4);
    const uint8_t bg[3] = {92, 100, 96}, panel[3] = {70, 76, 74}, ink[3] = {236, 236, 224};
    std::copy(bg, bg + 3, rgb + kBackground * 3);
    std::copy(panel, panel + 3, rgb + kPanel * 3);
    std::copy(ink, ink + 3, rgb + kInk * 3);

    Terrain t;
    auto find = [&](uint16_t n) {
        auto it = entries.find(n);
        return it == entries.end() ? nullptr : &it->second;
    };
    t.megatiles = find(1003);
    t.minitiles = find(1004);
    t.groups = find(1005);
    if (!t.megatiles || !t.minitiles)
        t.groups = nullptr;

    // Each group's panel starts with its number.
    const int labelW = 3 * kAdvance + 4;
    const int panelW = labelW + 16 * 34 + 2, groupW = panelW + 10, groupColumns = 4;
    int width = groupColumns * groupW + kGap;
    int groupRows = static_cast<int>((t.GroupCount() + groupColumns - 1) / groupColumns);
    int tilesH = groupRows * 36 + kGap;

    // One block per sprite file: its loaded frames side by side, once per owner colour.
    std::vector<Block> blocks;
    std::vector<uint16_t> seen;
    for (unsigned type = 0; type < 103; ++type) {
        uint16_t file = UnitSpriteFile(type);
        const Bytes* sprite = file ? find(file) : nullptr;
        if (!sprite || sprite->size() < 4)
            continue;
        if (auto at = std::find(seen.begin(), seen.end(), file); at != seen.end()) {
            blocks[static_cast<size_t>(at - seen.begin())].label += "," + std::to_string(type);
            continue;
        }
        seen.push_back(file);
        Block b{type, sprite, (*sprite)[2], (*sprite)[3], 0, 0, 0, 0, {}};
        b.label = std::to_string(file) + ":" + std::to_string(type);
        int frames = static_cast<int>(LoadedFrames(type));
        b.w = 8 * (frames * (b.boxW + 2) + 6) + 6;
        b.h = kLineHeight + b.boxH + 8;
        width = std::max(width, b.w + 2 * kGap);
        blocks.push_back(b);
    }
    int x = kGap, y = tilesH + kGap, line = 0;
    for (Block& b : blocks) {
        if (x + b.w > width - kGap) {
            x = kGap;
            y += line + kGap;
            line = 0;
        }
        b.x = x;
        b.y = y;
        x += b.w + kGap;
        line = std::max(line, b.h);
    }
    int height = y + line + kGap;
    if (const Bytes* marker = find(1262); marker && marker->size() >= 4)
        height += kLineHeight + (*marker)[3] + 2 * kGap;

    Sheet s(width, height);
    for (size_t g = 0; g < t.GroupCount(); ++g) {
        int gx = kGap + static_cast<int>(g % groupColumns) * groupW;
        int gy = kGap + static_cast<int>(g / groupColumns) * 36;
        s.Fill(gx, gy, panelW, 36, kPanel);
        s.Text(gx + 2, gy + 13, std::to_string(g));
        for (unsigned v = 0; v < 16; ++v) {
            unsigned mega = Get16(*t.groups, g * 42 + v * 2) & 0x7FF;
            if ((mega + 1) * 32 <= t.megatiles->size())
                DrawMegatile(s, t, mega, gx + labelW + 2 + static_cast<int>(v) * 34, gy + 2);
        }
    }
    for (const Block& b : blocks) {
        s.Fill(b.x, b.y, b.w, b.h, kPanel);
        s.Text(b.x + 6, b.y + 4, b.label);
        int frames = static_cast<int>(LoadedFrames(b.type));
        for (unsigned owner = 0; owner < 8; ++owner) {
            int ox = b.x + 6 + static_cast<int>(owner) * (frames * (b.boxW + 2) + 6);
            for (int f = 0; f < frames; ++f)
                DrawFrame(s, *b.sprite, static_cast<unsigned>(f), ox + f * (b.boxW + 2),
                          b.y + kLineHeight + 4, 208 + 4 * owner);
        }
    }
    if (const Bytes* marker = find(1262); marker && marker->size() >= 4) {
        unsigned count = Get16(*marker, 0);
        s.Text(kGap, y + line + 2 * kGap, "1262");
        for (unsigned f = 0; f < count; ++f)
            DrawFrame(s, *marker, f, kGap + static_cast<int>(f) * ((*marker)[2] + kGap),
                      y + line + 2 * kGap + kLineHeight, 208);
    }
    return WriteIndexedPng(pngPath, s.Width(), s.Height(), s.Pixels(),
                           static_cast<size_t>(s.Width()), rgb);
}

} // namespace demodata
