#include "bench/ScaleMap.h"

#include <algorithm>
#include <map>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "interface/CommandIds.h"
#include "view/ToolRules.h"

namespace {

constexpr int kLakeBlock = 64, kLakeSize = 6;

// The types of the range that have sprites and the footprint of the first of them, so that
// units of one kind never overlap.
std::vector<unsigned> TypesWithSprites(unsigned first, unsigned last) {
    std::vector<unsigned> types;
    for (unsigned t = first; t <= last; ++t) {
        const UnitSize size = UnitCellFootprint(t);
        if (UnitSprite(t) && (types.empty() || (size.width == UnitCellFootprint(types[0]).width &&
                                                size.height == UnitCellFootprint(types[0]).height)))
            types.push_back(t);
    }
    return types;
}

// Takes `count` of the candidates, spread evenly over them.
std::vector<size_t> Spread(size_t candidates, size_t count) {
    std::vector<size_t> picked;
    count = std::min(count, candidates);
    for (size_t i = 0; i < candidates && count > 0; ++i)
        if ((i + 1) * count / candidates > i * count / candidates)
            picked.push_back(i);
    return picked;
}

} // namespace

std::unique_ptr<CKromeditDoc> MakeScaleMap(int size, int units) {
    auto doc = std::make_unique<CKromeditDoc>();
    doc->NewMap(size, size);
    for (int by = 0; by < size; by += kLakeBlock)
        for (int bx = 0; bx < size; bx += kLakeBlock)
            for (int y = by + 20; y < by + 20 + kLakeSize; ++y)
                for (int x = bx + 28; x < bx + 28 + kLakeSize; ++x)
                    PaintCell(*doc, x, y, kDarkWater, ID_PATTERN_CLEAN);

    std::vector<unsigned> ground = TypesWithSprites(0, 13), air = TypesWithSprites(40, 43);
    std::vector<std::pair<int, int>> groundCells, airCells;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!ground.empty() && doc->CanPlaceUnit(x, y, int(ground[0])))
                groundCells.emplace_back(x, y);
            if (!air.empty() && doc->CanPlaceUnit(x, y, int(air[0])))
                airCells.emplace_back(x, y);
        }
    const std::vector<size_t> onGround = Spread(groundCells.size(), size_t(units) * 4 / 5);
    const std::vector<size_t> inAir = Spread(airCells.size(), size_t(units) - onGround.size());

    // Drawing order is by row plus layer; among equals any order is one the editor could make.
    std::vector<std::unique_ptr<CKromUnit>> made;
    const auto make = [&](std::pair<int, int> cell, unsigned type, int layer) {
        auto unit = std::make_unique<CKromUnit>();
        unit->m_x = cell.first;
        unit->m_y = cell.second;
        unit->m_nType = uint8_t(type);
        unit->m_nFacing = uint8_t(made.size() * 5 % 8);
        unit->m_nPlayer = uint8_t(made.size() % 8);
        unit->m_nLayer = int8_t(layer);
        made.push_back(std::move(unit));
    };
    for (size_t i = 0; i < onGround.size(); ++i)
        make(groundCells[onGround[i]], ground[i % ground.size()], 0);
    for (size_t i = 0; i < inAir.size(); ++i)
        make(airCells[inAir[i]], air[i % air.size()], 1);
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
        return a->m_y + a->m_nLayer < b->m_y + b->m_nLayer;
    });
    for (auto& unit : made) {
        doc->m_units.InsertAt(doc->m_units.GetSize(), std::move(unit));
        doc->MarkUnit(doc->m_units.GetSize() - 1);
    }
    return doc;
}

const std::string& ScaleMapFile(int size, int units) {
    static std::map<std::pair<int, int>, std::string> files;
    std::string& path = files[{size, units}];
    if (path.empty()) {
        path = KROMEDIT_BUILD_DIR "/bench-scale-" + std::to_string(size) + "-" +
               std::to_string(units) + ".vv4";
        MakeScaleMap(size, units)->OnSaveDocument(path);
    }
    return path;
}
