#include "tools/demodata/Terrain.h"

#include <array>
#include <vector>

#include "tools/demodata/TerrainPainter.h"
#include "tools/demodata/TerrainTables.h"

namespace demodata {

namespace {

using terrain::TilePlan;

constexpr int kGroupCount = 160;
constexpr int kRecordSize = 42;

// Cell flags of a group, by what its corners hold.
constexpr uint16_t kOpenGround = 0x0001; // dirt and grass
constexpr uint16_t kCoast = 0x0002;
constexpr uint16_t kWaterFlag = 0x0040;
constexpr uint16_t kObstacle = 0x0081; // trees, rock, walls

struct Group {
    std::array<uint16_t, 16> words{};
    std::array<uint8_t, 8> pattern{};
    uint16_t flags = 0;
};

uint16_t FlagsFor(int a, int b) {
    auto water = [](int c) { return c == 1 || c == 2; };
    auto obstacle = [](int c) { return c >= 7; };
    if (obstacle(a) || obstacle(b))
        return kObstacle;
    if (water(a) && water(b))
        return kWaterFlag;
    if (water(a) || water(b))
        return kCoast;
    return kOpenGround;
}

// Corner codes in the order top-left, top-right, bottom-left, bottom-right.
std::array<uint8_t, 8> CornerPattern(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
    return {tl, bl, tl, tr, tr, br, bl, br};
}

std::array<uint8_t, 8> EdgePatternOf(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    return {left, left, top, top, right, right, bottom, bottom};
}

uint32_t SeedOf(int group, int variant) {
    return 0x5EED0000u + static_cast<uint32_t>(group * 16 + variant);
}

class TerrainSet {
public:
    TerrainSet() : m_groups(kGroupCount) {}

    void Build() {
        for (int code = 1; code <= 10; ++code)
            BuildSolid(code);
        // Transitions follow the links of the tile chooser's next-code tree.
        const int corners[7][2] = {{1, 2}, {2, 4}, {4, 3}, {4, 6}, {6, 5}, {6, 7}, {4, 8}};
        int block = 16;
        for (const auto& link : corners) {
            BuildCornerBlock(block, static_cast<uint8_t>(link[0]), static_cast<uint8_t>(link[1]));
            block += 16;
        }
        for (uint8_t wall : {uint8_t{9}, uint8_t{10}}) {
            BuildEdgeBlock(block, 6, wall);
            block += 16;
        }
    }

    Bytes GroupBytes() const {
        Bytes out;
        out.reserve(m_groups.size() * kRecordSize);
        for (const Group& g : m_groups) {
            for (uint16_t w : g.words) {
                out.push_back(static_cast<uint8_t>(w & 0xFF));
                out.push_back(static_cast<uint8_t>(w >> 8));
            }
            out.insert(out.end(), g.pattern.begin(), g.pattern.end());
            out.push_back(static_cast<uint8_t>(g.flags & 0xFF));
            out.push_back(static_cast<uint8_t>(g.flags >> 8));
        }
        return out;
    }

    const terrain::TileTables& Tables() const { return m_tables; }

private:
    std::vector<Group> m_groups;
    terrain::TileTables m_tables;

    // The tile's top-left pixel is what the mini-map shows of it: the typical colour of the
    // terrain at that corner, where the tile holds that terrain anyway.
    uint16_t Add(terrain::TilePixels tile, uint8_t cornerCode) {
        tile[0] = terrain::TypicalColour(cornerCode);
        return m_tables.AddMegatile(tile);
    }
    uint16_t Add(const TilePlan& plan, uint8_t cornerCode) {
        return Add(terrain::PaintTile(plan), cornerCode);
    }

    // Clean variants 0..5, an empty word, filler variants 7..9.
    void BuildSolid(int code) {
        Group& g = m_groups[code];
        g.pattern.fill(static_cast<uint8_t>(code));
        g.flags = FlagsFor(code, code);
        TilePlan plan;
        plan.kind = TilePlan::Kind::Solid;
        plan.base = static_cast<uint8_t>(code);
        // Six clean looks; for open ground the last two are the first two mirrored (water keeps
        // six of its own: its glints would repeat too plainly).
        const bool mirrorable = code >= 3 && code <= 6;
        std::array<terrain::TilePixels, 6> clean{};
        for (int v = 0; v < 6; ++v) {
            plan.seed = SeedOf(code, v);
            clean[v] = mirrorable && v >= 4 ? terrain::MirrorTile(clean[v - 4], v == 5)
                                            : terrain::PaintTile(plan);
            g.words[v] = Add(clean[v], plan.base);
        }
        plan.decorated = true;
        for (int v = 7; v < 10; ++v) {
            plan.seed = SeedOf(code, v);
            g.words[v] = Add(plan, plan.base);
        }
    }

    // The 14 ways two codes can share four corners; the block's first group names it with two
    // different codes down its left edge.
    void BuildCornerBlock(int first, uint8_t a, uint8_t b) {
        static constexpr uint8_t kMasks[14] = {4, 1, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        for (int k = 0; k < 14; ++k) {
            const uint8_t mask = kMasks[k];
            auto at = [&](int bit) { return (mask & bit) ? b : a; };
            Group& g = m_groups[first + k];
            g.pattern = CornerPattern(at(1), at(2), at(4), at(8));
            g.flags = FlagsFor(a, b);
            TilePlan plan;
            plan.kind = TilePlan::Kind::Corners;
            plan.base = a;
            plan.other = b;
            plan.mask = mask;
            for (int v = 0; v < 3; ++v) {
                plan.seed = SeedOf(first + k, v);
                g.words[v] = Add(plan, at(1));
            }
        }
    }

    // Walls by edges: each edge is ground or wall, never all alike. Every one of them holds some
    // wall, and the mini-map shows it as wall.
    void BuildEdgeBlock(int first, uint8_t ground, uint8_t wall) {
        for (int k = 0; k < 14; ++k) {
            const uint8_t mask = static_cast<uint8_t>(k + 1);
            auto at = [&](int bit) { return (mask & bit) ? wall : ground; };
            Group& g = m_groups[first + k];
            g.pattern = EdgePatternOf(at(1), at(2), at(4), at(8));
            g.flags = kObstacle;
            TilePlan plan;
            plan.kind = TilePlan::Kind::Edges;
            plan.base = ground;
            plan.other = wall;
            plan.mask = mask;
            for (int v = 0; v < 2; ++v) {
                plan.seed = SeedOf(first + k, v);
                g.words[v] = Add(plan, wall);
            }
        }
    }
};

} // namespace

void AddTerrainEntries(EntryMap& entries) {
    TerrainSet set;
    set.Build();
    entries[1003] = set.Tables().Megatiles();
    entries[1004] = set.Tables().Minitiles();
    entries[1005] = set.GroupBytes();
}

} // namespace demodata
