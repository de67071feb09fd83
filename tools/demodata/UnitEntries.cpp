#include "tools/demodata/UnitEntries.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tools/demodata/SpriteImage.h"
#include "tools/demodata/UnitArt.h"
#include "tools/demodata/UnitSpriteFiles.h"

namespace demodata {

namespace {

constexpr unsigned kTypes = 103;
constexpr size_t kTableSize = 3788;
constexpr size_t kFootprintArray = 1670;
constexpr size_t kSelectionArray = 2082;
constexpr size_t kNameArray = 3376;

struct Size2 {
    int width, height;
};

} // namespace

uint16_t UnitSpriteFile(unsigned type) {
    static const std::pair<unsigned, uint16_t> files[] = {
        {26, 1070}, {27, 1071}, {28, 1050}, {29, 1051}, {30, 1072}, {31, 1073}, {32, 1052},
        {33, 1053}, {40, 1049}, {41, 1074}, {56, 1075}, {57, 1084}, {66, 1115}, {67, 1116},
        {68, 1101}, {69, 1102}, {70, 1099}, {71, 1100}, {72, 1119}, {73, 1120}, {74, 1111},
        {75, 1112}, {76, 1113}, {77, 1114}, {78, 1121}, {79, 1122}, {82, 1117}, {83, 1117},
        {84, 1123}, {85, 1124}, {86, 1125}, {87, 1126}, {88, 1097}, {89, 1098}, {90, 1127},
        {91, 1128}, {92, 1129}};
    if (type <= 13)
        return static_cast<uint16_t>(1056 + type);
    if (type >= 58 && type <= 65)
        return static_cast<uint16_t>(1103 + type - 58);
    for (const auto& f : files)
        if (f.first == type)
            return f.second;
    return 0;
}

namespace {

// Menu texts of the unit commands without their "&".
const char* MenuName(unsigned type) {
    static const char* const land[14] = {
        "Foot Soldier",       "Grunt",       "Peasant", "Peon",
        "Ballista",           "Catapult",    "Knight",  "Ogre",
        "Elvish Archer",      "Troll",       "Wizard",  "Goblin Bombers",
        "Dwarven Bomb Squad", "Death Knight"};
    static const char* const sea[7] = {"Oil Tanker", "Transport", "Destroyer", "Battleship",
                                       "Carrier",    "Minelayer", "Submarine"};
    static const char* const air[4] = {"Flying Machine", "Balloon", "Griffon", "Dragon"};
    static const char* const buildings[16] = {"Farm",        "Barracks",    "Church",  "Tower",
                                              "Stables",     "Inventor",    "Aviary",  "Shipyard",
                                              "Townhall",    "Lumber Mill", "Foundry", "Armorer",
                                              "Weaponsmith", "Refinery",    "Oil Rig", "Salvage"};
    if (type <= 13)
        return land[type];
    if (type >= 26 && type <= 39)
        return sea[(type - 26) / 2];
    if (type >= 40 && type <= 43)
        return air[type - 40];
    if (type == 63)
        return "Temple";
    if (type == 67)
        return "Ogre Camp";
    if (type >= 58 && type <= 89)
        return buildings[(type - 58) / 2];
    if (type == 92)
        return "Goldmine";
    return nullptr;
}

Size2 Footprint(unsigned type) {
    if ((type >= 26 && type <= 43) || type == 58 || type == 59 || type == 90 || type == 91)
        return {2, 2};
    if (type == 74 || type == 75)
        return {4, 4};
    if (type >= 58 && type <= 92)
        return {3, 3};
    // Every other type, placeable or not, covers its own cell, so that a unit of it read from a
    // map can still be hit, selected and deleted.
    return {1, 1};
}

void Put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<unsigned>(v) >> 8);
}

Camera CameraFor(const UnitArt& art, double heading) {
    Camera cam;
    cam.elevation = art.elevation;
    cam.heading = heading;
    cam.anchorZ = art.anchorZ;
    cam.anchorY = art.anchorY;
    cam.groundShadow = art.groundShadow;
    cam.scale = art.scale;
    return cam;
}

// One facing of a unit, as its art frames it.
SpriteImage Render(unsigned type, int pose, double heading, int canvas) {
    const UnitArt art = BuildUnitArt(type, pose);
    return RenderModel(art.model, CameraFor(art, heading), canvas, canvas);
}

// Bounds of the opaque pixels, right and bottom exclusive.
struct Bounds {
    int x0, y0, x1, y1;
};

Bounds OpaqueBounds(const SpriteImage& f) {
    Bounds b{f.width, f.height, 0, 0};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.At(x, y) != kClear) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1),
                     std::max(b.y1, y + 1)};
            }
    return b;
}

// A building fills the square of its footprint, outline included. It stands on a yard that
// makes its shape on screen nearly that square, and is scaled and stretched a little to fit it
// exactly, centred on the footprint's centre. The yard goes on the site's ground too.
Camera FitToFootprint(unsigned type, Model& building, Model* site) {
    constexpr double kMaxStretch = 1.3;
    constexpr int kCanvas = 256;
    constexpr double kPi = 3.14159265358979323846;
    const UnitArt art = BuildUnitArt(type, 0);
    Camera cam = CameraFor(art, 0);
    cam.groundShadow = false;
    cam.scale = 1;
    // The silhouette in model units from the image centre, without the outline, which stays one
    // pixel wide at any scale.
    auto silhouette = [&](double& x0, double& y0, double& w, double& h) {
        const Bounds b = OpaqueBounds(RenderModel(building, cam, kCanvas, kCanvas));
        x0 = b.x0 + 1 - kCanvas / 2.0;
        y0 = b.y0 + 1 - kCanvas / 2.0;
        w = b.x1 - b.x0 - 2;
        h = b.y1 - b.y0 - 2;
    };
    double x0, y0, w, h;
    silhouette(x0, y0, w, h);
    const Size2 fp = Footprint(type);
    const double aspect = static_cast<double>(fp.width) / fp.height;
    const double yardW = std::max(w, h * aspect / kMaxStretch);
    const double yardH = std::max(h, w / aspect / kMaxStretch);
    // The yard reaches from behind the building's top to a forecourt below its front; a ground
    // point at image height y lies y / sin(elevation) along the view.
    const double sine = std::sin(art.elevation * kPi / 180);
    const double x = x0 + (w - yardW) / 2;
    AddYard(building, type, x, x + yardW, -(y0 + yardH) / sine, -y0 / sine);
    if (site)
        AddYard(*site, type, x, x + yardW, -(y0 + yardH) / sine, -y0 / sine);

    silhouette(x0, y0, w, h);
    const double cosine = std::cos(art.elevation * kPi / 180);
    cam.anchorX += x0 + w / 2;
    cam.anchorZ -= (y0 + h / 2) / cosine;
    cam.scale = (fp.width * 32 - 2) / w;
    cam.scaleY = (fp.height * 32 - 2) / h;
    cam.groundShadow = art.groundShadow;
    return cam;
}

// Half the width and height of the smallest box centred on the image that holds its pixels.
void HalfExtent(const SpriteImage& f, int& halfW, int& halfH) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.At(x, y) != kClear) {
                halfW = std::max({halfW, f.width / 2 - x, x + 1 - f.width / 2});
                halfH = std::max({halfH, f.height / 2 - y, y + 1 - f.height / 2});
            }
}

// Crops every frame to one box centred on the canvas centre that holds them all.
std::vector<SpriteImage> CropToBox(const std::vector<SpriteImage>& frames, int& boxW, int& boxH) {
    int cw = frames[0].width, ch = frames[0].height;
    int halfW = 1, halfH = 1;
    for (const SpriteImage& f : frames)
        HalfExtent(f, halfW, halfH);
    boxW = 2 * halfW;
    boxH = 2 * halfH;
    std::vector<SpriteImage> out;
    for (const SpriteImage& f : frames) {
        SpriteImage c(boxW, boxH);
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x)
                c.Set(x, y, f.At(cw / 2 - halfW + x, ch / 2 - halfH + y));
        out.push_back(std::move(c));
    }
    return out;
}

struct SpriteResult {
    Bytes entry;
    int selectW = 0, selectH = 0; // round the loaded frames
};

SpriteResult MakeUnitSprite(unsigned type) {
    bool isUnit = type <= 57;
    bool land = type <= 13;
    bool sea = type >= 26 && type <= 39;
    bool air = type >= 40 && type <= 43;
    std::vector<SpriteImage> frames;
    if (isUnit) {
        int canvas = land || type >= 56 ? 96 : 128;
        int poses = (land || air) ? 2 : 1;
        for (int pose = 0; pose < poses; ++pose)
            for (int facing = 0; facing < 5; ++facing)
                frames.push_back(Render(type, pose, facing * 45.0, canvas));
    } else {
        Model building = BuildUnitArt(type, 0).model;
        const bool hasSite = type % 2 == 0 && type != 90 && type != 92;
        Model site = hasSite ? BuildUnitArt(type, 1).model : Model{};
        const Camera cam = FitToFootprint(type, building, hasSite ? &site : nullptr);
        frames.push_back(RenderModel(building, cam, 224, 224));
        if (hasSite)
            frames.push_back(RenderModel(site, cam, 224, 224));
    }
    int selHalfW = 1, selHalfH = 1;
    for (size_t i = 0; i < LoadedFrames(type); ++i)
        HalfExtent(frames[i], selHalfW, selHalfH);
    SpriteResult r;
    r.selectW = 2 * selHalfW - 4;
    r.selectH = 2 * selHalfH - 4;
    int boxW = 0, boxH = 0;
    std::vector<SpriteImage> boxed = CropToBox(frames, boxW, boxH);
    SpriteBuilder b(boxW, boxH);
    std::vector<size_t> data;
    for (const SpriteImage& f : boxed)
        data.push_back(b.AddData(f));
    // Records past the loaded ones: shared data, new data, or none, so the loader's keep rule
    // meets every case in real sprites.
    if (land) {
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < 5; ++i)
                b.AddRecord(data[(round == 2 ? 5 : 0) + i]);
    } else if (air) {
        for (size_t i = 0; i < 10; ++i)
            b.AddRecord(data[i]);
    } else if (sea) {
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < 5; ++i)
                b.AddRecord(data[i]);
    } else if (isUnit) {
        for (size_t i = 0; i < 5; ++i)
            b.AddRecord(data[i]);
    } else {
        for (size_t d : data)
            b.AddRecord(d);
        if (type == 92 || type == 91)
            b.AddRecord(data[0]);
    }
    r.entry = b.Build();
    return r;
}

// Frame 0 a small ring, frame 1 a larger one, frame 2 the ground shadow of flyers.
Bytes MarkerSprite() {
    const int w = 48, h = 24;
    auto ellipse = [&](double rx, double ry, bool ring, bool dither) {
        SpriteImage img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = (x + 0.5 - w / 2.0) / rx, dy = (y + 0.5 - h / 2.0) / ry;
                double d = dx * dx + dy * dy;
                bool inside = d <= 1.0;
                if (ring)
                    inside = inside && d >= 0.55;
                if (dither)
                    inside = inside && (d < 0.5 || ((x + y) & 1) == 0);
                if (inside)
                    img.Set(x, y, ring ? 206 : 205);
            }
        return img;
    };
    SpriteBuilder b(w, h);
    b.AddRecord(b.AddData(ellipse(8, 4, true, false)));
    b.AddRecord(b.AddData(ellipse(14, 7, true, false)));
    b.AddRecord(b.AddData(ellipse(20, 8, false, true)));
    return b.Build();
}

} // namespace

void FillUnitColours(Palette6& p) {
    // Material ramps of four shades, dark to light.
    static const uint8_t ramps[12][4][3] = {
        {{22, 12, 8}, {38, 24, 16}, {52, 36, 26}, {60, 48, 38}},  // 160 skin
        {{10, 18, 6}, {18, 30, 10}, {28, 42, 14}, {40, 52, 22}},  // 164 orc skin, crops
        {{10, 11, 14}, {20, 22, 26}, {32, 34, 39}, {46, 48, 53}}, // 168 steel
        {{11, 12, 15}, {18, 20, 24}, {27, 29, 34}, {38, 40, 46}}, // 172 slate
        {{18, 10, 4}, {30, 18, 8}, {42, 27, 13}, {52, 37, 20}},   // 176 wood
        {{12, 7, 4}, {20, 12, 7}, {29, 18, 10}, {38, 26, 15}},    // 180 leather
        {{28, 20, 6}, {40, 30, 10}, {50, 40, 16}, {58, 50, 26}},  // 184 thatch
        {{18, 17, 16}, {28, 27, 25}, {38, 37, 34}, {48, 47, 44}}, // 188 stone
        {{30, 27, 20}, {42, 38, 30}, {52, 49, 40}, {60, 58, 50}}, // 192 cloth, bone
        {{28, 18, 2}, {44, 30, 4}, {56, 44, 10}, {63, 58, 28}},   // 196 gold
        {{20, 5, 4}, {32, 10, 6}, {44, 18, 10}, {54, 28, 16}},    // 200 brick
        {{3, 3, 4}, {6, 6, 8}, {63, 63, 58}, {63, 50, 16}}, // 204 outline, shadow, shine, glow
    };
    for (unsigned r = 0; r < 12; ++r)
        for (unsigned s = 0; s < 4; ++s)
            p.Set(160 + r * 4 + s, ramps[r][s][0], ramps[r][s][1], ramps[r][s][2]);
    // Players: red, blue, green, violet, orange, black, white, yellow.
    static const uint8_t players[8][4][3] = {
        {{24, 0, 0}, {38, 4, 2}, {52, 10, 6}, {63, 24, 16}},
        {{2, 6, 26}, {6, 14, 42}, {12, 26, 56}, {28, 42, 63}},
        {{2, 18, 4}, {6, 30, 8}, {14, 44, 14}, {30, 56, 26}},
        {{18, 4, 26}, {30, 10, 40}, {42, 20, 52}, {54, 36, 62}},
        {{30, 12, 0}, {46, 22, 2}, {58, 34, 6}, {63, 48, 20}},
        {{4, 4, 5}, {9, 9, 11}, {15, 15, 18}, {23, 23, 27}},
        {{34, 36, 38}, {46, 48, 50}, {55, 57, 58}, {63, 63, 63}},
        {{34, 28, 0}, {48, 42, 2}, {58, 54, 10}, {63, 63, 34}},
    };
    for (unsigned o = 0; o < 8; ++o)
        for (unsigned s = 0; s < 4; ++s)
            p.Set(208 + o * 4 + s, players[o][s][0], players[o][s][1], players[o][s][2]);
}

void AddUnitEntries(EntryMap& entries) {
    Bytes table(kTableSize, 0);
    std::vector<std::string> names;
    for (unsigned t = 0; t < kTypes; ++t) {
        Size2 fp = Footprint(t);
        Put16(table, kFootprintArray + 4 * t, fp.width);
        Put16(table, kFootprintArray + 4 * t + 2, fp.height);
        if (const char* name = MenuName(t)) {
            auto it = std::find(names.begin(), names.end(), name);
            if (it == names.end())
                it = names.insert(names.end(), name);
            Put16(table, kNameArray + 4 * t, static_cast<int>(it - names.begin()) + 1);
        }
    }

    std::map<uint16_t, SpriteResult> sprites;
    for (unsigned t = 0; t < kTypes; ++t) {
        uint16_t file = UnitSpriteFile(t);
        if (!file)
            continue;
        if (!sprites.count(file))
            sprites[file] = MakeUnitSprite(t);
        const SpriteResult& s = sprites[file];
        // Units are framed round their figure; buildings by their footprint.
        Size2 box{s.selectW, s.selectH};
        if (t >= 58) {
            Size2 fp = Footprint(t);
            box = {fp.width * 32, fp.height * 32};
        }
        Put16(table, kSelectionArray + 4 * t, box.width);
        Put16(table, kSelectionArray + 4 * t + 2, box.height);
    }
    for (auto& s : sprites)
        entries[s.first] = std::move(s.second.entry);
    entries[1000] = std::move(table);

    Bytes strings;
    size_t count = names.size();
    strings.resize(2 + 2 * count);
    Put16(strings, 0, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        Put16(strings, 2 + 2 * i, static_cast<int>(strings.size()));
        strings.insert(strings.end(), names[i].begin(), names[i].end());
        strings.push_back(0);
    }
    entries[1142] = std::move(strings);
    entries[1262] = MarkerSprite();
}

} // namespace demodata
