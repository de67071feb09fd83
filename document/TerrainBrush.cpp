// The terrain brush: the tile chooser and the walk that repairs the transitions around a painted
// cell.
#include <algorithm>
#include <cstring>
#include <vector>

#include "document/CellQueue.h"
#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"

namespace {

// Group numbers live in twelve bits of a tile code; groups past that cannot be named.
constexpr unsigned kMaxNamedGroups = 0x1000;
constexpr unsigned kFirstBlock = 16;
constexpr unsigned kBlockSize = 16;

// The variant range of a rule; false when the group offers none.
bool VariantRange(const uint16_t w[16], int rule, int& lo, int& hi) {
    int firstZero = 16;
    for (int v = 0; v < 16; ++v) {
        if (w[v] == 0) {
            firstZero = v;
            break;
        }
    }
    lo = 0;
    if (rule == static_cast<int>(ID_PATTERN_FILLER)) {
        const int u = firstZero < 16 ? firstZero + 1 : 16;
        int t = u;
        while (t < 16 && w[t] != 0)
            ++t;
        if (t > u) {
            lo = u;
            hi = t - 1;
        } else {
            hi = u - 2;
        }
    } else if (rule == static_cast<int>(ID_PATTERN_RANDOM)) {
        hi = 15;
        while (hi >= 0 && w[hi] == 0)
            --hi;
    } else {
        hi = firstZero - 1;
    }
    return hi >= lo;
}

bool IsTerrainCode(uint8_t c) {
    return c >= kDarkWater && c <= kOrcWall;
}

// The code for a free corner c one step toward the fixed edge (a, b). Codes the table does not
// know leave the corner as it is.
uint8_t StepToward(uint8_t a, uint8_t b, uint8_t c) {
    if (!IsTerrainCode(a) || !IsTerrainCode(b) || !IsTerrainCode(c))
        return c;
    if (a == b)
        return CKromeditDoc::NextCodeTable[a - 1][c - 1];
    const uint8_t c1 = CKromeditDoc::NextCodeTable[a - 1][c - 1];
    if (c1 == a || c1 == b)
        return c1;
    const uint8_t c2 = CKromeditDoc::NextCodeTable[b - 1][c - 1];
    if (c2 == a || c2 == b)
        return c2;
    return c;
}

// The four sides of a cell in the order the brush takes them: left, up, right, down.
struct Side {
    int dx, dy;
    int own0, own1;        // this edge's bytes in the cell's pattern
    int their0, their1;    // the bytes of the neighbour's edge that touch them
    int across0, across1;  // the sides that share this edge's first and second corner
    int corner0, corner1;  // those corners' bytes in the edges across
    int wallAt;            // the byte that tells a fixed neighbour's wall
    bool wallKeepsOnFirst; // beside a wall, the bottom edge stays when only its first corner is one
};
constexpr Side kSides[4] = {
    {-1, 0, 0, 1, 4, 5, 1, 3, 2, 6, 0, false},
    {0, -1, 2, 3, 6, 7, 0, 2, 0, 4, 2, false},
    {1, 0, 4, 5, 0, 1, 1, 3, 3, 7, 4, false},
    {0, 1, 6, 7, 2, 3, 0, 2, 1, 5, 7, true},
};

} // namespace

// Row a, column b: the first step on the path from a to b in the tree of links
// 1-2, 2-4, 4-3, 4-6, 6-5, 6-7, 4-8, 6-9, 6-10.
// clang-format off
const uint8_t CKromeditDoc::NextCodeTable[10][10] = {
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {1, 2, 4, 4, 4, 4, 4, 4, 4, 4},
    {4, 4, 3, 4, 4, 4, 4, 4, 4, 4},
    {2, 2, 3, 4, 6, 6, 6, 8, 6, 6},
    {6, 6, 6, 6, 5, 6, 6, 6, 6, 6},
    {4, 4, 4, 4, 5, 6, 7, 4, 9, 10},
    {6, 6, 6, 6, 6, 6, 7, 6, 6, 6},
    {4, 4, 4, 4, 4, 4, 4, 8, 4, 4},
    {6, 6, 6, 6, 6, 6, 6, 6, 9, 6},
    {6, 6, 6, 6, 6, 6, 6, 6, 6, 10},
};
// clang-format on

bool CKromeditDoc::ChooseTileGroup(const uint8_t p[8], int rule, TileChoice& choice) const {
    const TileGroup* g = m_pTileGroups.get();
    const unsigned n = m_nTileGroups < kMaxNamedGroups ? m_nTileGroups : kMaxNamedGroups;
    if (g == nullptr)
        return false;

    const bool uniformEdges = p[0] == p[1] && p[4] == p[5] && p[2] == p[3] && p[6] == p[7];
    const bool agreeingCorners = p[0] == p[2] && p[1] == p[6] && p[7] == p[5];
    const int mode = 2 * uniformEdges + agreeingCorners;

    unsigned found = n;
    if (mode == 3) {
        for (unsigned i = 0; i < n; ++i) {
            if (g[i].edges[0] == p[0]) {
                found = i;
                break;
            }
        }
    } else if (mode == 1) {
        // The edges are not all uniform, so one of them holds the two codes of the block.
        static constexpr int kEdgeOrder[4][2] = {{0, 1}, {4, 5}, {2, 3}, {6, 7}};
        uint8_t a = 0, b = 0;
        for (const auto& e : kEdgeOrder) {
            if (p[e[0]] != p[e[1]]) {
                a = p[e[0]];
                b = p[e[1]];
                break;
            }
        }
        unsigned s = kFirstBlock;
        while (s < n && !((g[s].edges[0] == a && g[s].edges[1] == b) ||
                          (g[s].edges[0] == b && g[s].edges[1] == a)))
            s += kBlockSize;
        for (unsigned i = s; i < n; ++i) {
            if (std::memcmp(g[i].edges, p, 8) == 0) {
                found = i;
                break;
            }
        }
    } else if (mode == 2) {
        unsigned s = kFirstBlock;
        while (s < n && g[s].edges[0] != g[s].edges[1])
            s += kBlockSize;
        for (unsigned i = s; i < n; ++i) {
            const uint8_t* e = g[i].edges;
            if (e[0] == p[0] && e[2] == p[2] && e[4] == p[4] && e[6] == p[6]) {
                found = i;
                break;
            }
        }
    }
    if (found == 0 || found >= n)
        return false;
    choice.group = found;
    choice.megatiles = g[found].megatiles;
    return VariantRange(choice.megatiles, rule, choice.lo, choice.hi);
}

uint16_t CKromeditDoc::DrawVariant(const TileChoice& choice) {
    int v;
    do {
        v = choice.lo + NextRandom() % (choice.hi - choice.lo + 1);
    } while (choice.megatiles[v] == 0);
    return MakeTileCode(choice.group, static_cast<unsigned>(v));
}

uint16_t CKromeditDoc::FindTile(const uint8_t p[8], int rule) const {
    TileChoice choice;
    return ChooseTileGroup(p, rule, choice) ? DrawVariant(choice) : 0;
}

void CKromeditDoc::FillWithTile(const uint8_t pattern[8], int rule) {
    // The group and its variants are the same for every cell; only the draws differ.
    TileChoice choice;
    const bool found = ChooseTileGroup(pattern, rule, choice);
    const uint16_t flags = TileFlags(found ? MakeTileCode(choice.group, 0) : 0);
    const size_t n = CellCount();
    for (size_t i = 0; i < n; ++i) {
        m_pTiles[i] = found ? DrawVariant(choice) : 0;
        m_pSquares[i] = flags;
    }
}

void CKromeditDoc::GetTileEdges(uint16_t code, uint8_t out[8]) const {
    const TileGroup* group = TileGroupOf(code);
    if (group != nullptr)
        std::memcpy(out, group->edges, 8);
    else
        std::memset(out, 0, 8);
}

void CKromeditDoc::ClearCellMarks() {
    if (m_pCellMarks)
        std::memset(m_pCellMarks.get(), 0, CellCount());
    m_walkCells.clear();
}

void CKromeditDoc::FitTile(uint16_t* slot, int x, int y) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + x;
    RecordCell(at);
    NoteTileWritten(at);
    const uint8_t* marks = m_pCellMarks.get();
    bool fixed[4];
    uint8_t t[8];
    GetTileEdges(*slot, t);
    bool wall = false;
    for (int s = 0; s < 4; ++s) {
        const Side& side = kSides[s];
        const int nx = x + side.dx, ny = y + side.dy;
        fixed[s] = IsInside(nx, ny) && marks[static_cast<size_t>(ny) * m_nWidth + nx] == 1;
        if (!fixed[s])
            continue;
        uint8_t n[8];
        GetTileEdges(m_pTiles[static_cast<size_t>(ny) * m_nWidth + nx], n);
        t[side.own0] = n[side.their0];
        t[side.own1] = n[side.their1];
        wall = wall || t[side.wallAt] == kHumanWall;
    }

    const auto search = [&]() {
        *slot = FindTile(t, static_cast<int>(ID_PATTERN_CLEAN));
        if (*slot == 0)
            return false;
        uint16_t& square = m_pSquares[at];
        square = static_cast<uint16_t>((square & kSquareKeptOnRepaint) | TileFlags(*slot));
        return true;
    };
    if (search())
        return;

    // Complete the free edges' corners from the fixed ones (or make them grass beside a wall).
    for (int s = 0; s < 4; ++s) {
        const Side& side = kSides[s];
        if (fixed[s])
            continue;
        if (wall) {
            const bool keep =
                t[side.own0] == kHumanWall && (side.wallKeepsOnFirst || t[side.own1] == kHumanWall);
            if (!keep)
                t[side.own0] = t[side.own1] = kLightGrass;
        } else if (fixed[side.across0]) {
            t[side.own0] = t[side.corner0];
        } else if (fixed[side.across1]) {
            t[side.own1] = t[side.corner1];
        }
    }
    if (search())
        return;

    // Step the free corners one terrain toward the fixed edges.
    for (int s = 0; s < 4; ++s) {
        const Side& side = kSides[s];
        if (fixed[s])
            continue;
        if (const Side& a = kSides[side.across0]; fixed[side.across0])
            t[side.own1] = StepToward(t[a.own0], t[a.own1], t[side.own1]);
        else if (const Side& b = kSides[side.across1]; fixed[side.across1])
            t[side.own0] = StepToward(t[b.own0], t[b.own1], t[side.own0]);
    }
    if (search())
        return;

    // Last try: rebuild each edge opposite a fixed one from the corners beside it.
    for (int s = 0; s < 4; ++s) {
        const Side& side = kSides[s];
        if (!fixed[(s + 2) % 4])
            continue;
        t[side.own0] = t[side.corner0];
        t[side.own1] = t[side.corner1];
    }
    search();
}

void CKromeditDoc::EndStrandingBatch() {
    if (m_nStrandingBatch > 0)
        --m_nStrandingBatch;
    if (m_nStrandingBatch > 0 || !m_bStrandedWaiting)
        return;
    m_bStrandedWaiting = false;
    std::vector<CKromUnit*> stranded;
    stranded.swap(m_strandedUnits);
    // Many of the list are one walk of it; a few are found by their order.
    if (stranded.size() * 16 < size_t(m_units.GetSize())) {
        StepScope step(*this);
        std::vector<std::unique_ptr<CKromUnit>> gone;
        const auto removed = [this](int index, const CKromUnit& unit) {
            if (m_pHistory)
                m_pHistory->UnitRemoved(index, unit);
        };
        if (m_units.RemoveListed(stranded, removed, gone)) {
            ForgetUnits(gone);
            return;
        }
    }
    RemoveUnitsIf([](const CKromUnit& unit) { return CUnitList::IsStranded(unit); });
}

void CKromeditDoc::SetTile(int x, int y, uint16_t code) {
    if (!HasMap() || !IsInside(x, y))
        return;
    StepScope step(*this);
    const int w = m_nWidth;
    uint16_t* tiles = m_pTiles.get();
    uint8_t* marks = m_pCellMarks.get();

    // Only the cells the last walk marked need clearing, however large the map.
    for (size_t cell : m_walkCells)
        marks[cell] = 0;
    m_walkCells.clear();
    const size_t at = static_cast<size_t>(y) * w + x;
    RecordCell(at);
    NoteTileWritten(at);
    tiles[at] = code;
    // A cell left without a tile keeps its terrain bits, as a failed re-choice does.
    if (code != 0 && TileGroupOf(code) != nullptr)
        m_pSquares[at] =
            static_cast<uint16_t>((m_pSquares[at] & kSquareKeptOnRepaint) | TileFlags(code));
    marks[at] = 1;
    m_walkCells.push_back(at);
    Rect changed(x, y, x + 1, y + 1);

    m_walkQueue.Push(x, y);
    while (!m_walkQueue.IsEmpty()) {
        int32_t cx, cy;
        m_walkQueue.Pop(cx, cy);
        uint8_t p[8];
        GetTileEdges(tiles[static_cast<size_t>(cy) * w + cx], p);

        for (const auto& side : kSides) {
            const int mx = cx + side.dx;
            const int my = cy + side.dy;
            if (!IsInside(mx, my))
                continue;
            const size_t m = static_cast<size_t>(my) * w + mx;
            if (marks[m] != 0)
                continue;
            uint8_t q[8];
            GetTileEdges(tiles[m], q);
            if (q[side.their0] == p[side.own0] && q[side.their1] == p[side.own1])
                continue;
            FitTile(&tiles[m], mx, my);
            changed = changed.Union(Rect(mx, my, mx + 1, my + 1));
            if (tiles[m] != 0)
                m_walkQueue.Push(mx, my);
            marks[m] = 1;
            m_walkCells.push_back(m);
        }
    }

    // Whether a unit can stay reads only terrain bits, which removing units leaves alone, so
    // the stranded ones are the same whether they go one by one or together.
    std::vector<CKromUnit*>& near = m_nearUnits;
    near.clear();
    m_units.UnitsMeeting(changed, near);
    bool removed = false;
    for (CKromUnit* unit : near)
        if (!CUnitList::IsStranded(*unit) &&
            !CanStayOnTerrain(unit->m_x, unit->m_y, unit->m_nType)) {
            CUnitList::MarkStranded(*unit);
            m_strandedUnits.push_back(unit);
            removed = m_bStrandedWaiting = true;
        }
    if (m_nStrandingBatch == 0)
        EndStrandingBatch();

    m_bCanUndo = 1;
    SetModifiedFlag();
    const Rect hint = changed.Inflated(removed ? 3 : 1);
    UpdateAllViews(nullptr, 0, &hint);
}
