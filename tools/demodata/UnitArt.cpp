#include "tools/demodata/UnitArt.h"

#include <cmath>

#include "tools/demodata/TerrainPalette.h"

namespace demodata {

namespace {

constexpr double kPi = 3.14159265358979323846;

const Material kSkin{160, 4, false};
const Material kOrcSkin{164, 4, false};
const Material kSteel{168, 4, true};
const Material kSlate{172, 4, false};
const Material kWood{176, 4, false};
const Material kLeather{180, 4, false};
const Material kThatch{184, 4, false};
const Material kStone{188, 4, false};
const Material kCloth{192, 4, false};
const Material kGold{196, 4, true};
const Material kBrick{200, 4, false};
const Material kOwner{208, 4, false};
const Material kDark{204, 1, false};
const Material kGlow{207, 1, false};
// Building surfaces carry marks.
const Material kWall{188, 4, false, Pattern::Bricks};
const Material kSlateRoof{172, 4, false, Pattern::Courses};
const Material kThatchRoof{184, 4, false, Pattern::Courses};
const Material kPlanks{176, 4, false, Pattern::Planks};
const Material kRock{188, 4, false, Pattern::Grain};
const Material kBrickWall{200, 4, false, Pattern::Bricks};

Vec3 V(double x, double y, double z) {
    return {x, y, z};
}

// ---- people -------------------------------------------------------------------------------

struct Figure {
    Material skin = kSkin;
    Material body = kOwner;
    Material legs = kLeather;
    Material boots = kLeather;
    double s = 1;    // overall scale
    double bulk = 1; // width
    int pose = 0;
};

struct Body {
    Vec3 head;
    double headRadius;
};

// Hands are given in the figure's unscaled space.
Body AddFigure(Model& m, const Figure& f, Vec3 right, Vec3 left) {
    auto P = [&](double x, double y, double z) { return V(x * f.s * f.bulk, y * f.s, z * f.s); };
    auto Q = [&](Vec3 p) { return P(p.x, p.y, p.z); };
    double stride = f.pose ? 2.6 : 0.4;
    for (int side = -1; side <= 1; side += 2) {
        double fy = side * stride;
        m.Limb(P(side * 2.8, 0, 12), P(side * 3.0, fy, 3.2), 2.4 * f.s * f.bulk, f.legs);
        m.Ellipsoid(P(side * 3.0, fy + 1.0, 1.6), V(2.2 * f.s * f.bulk, 3.0 * f.s, 1.7 * f.s),
                    f.boots);
    }
    m.Ellipsoid(P(0, 0, 12.5), V(5.0 * f.s * f.bulk, 3.6 * f.s * f.bulk, 2.8 * f.s), f.legs);
    m.Ellipsoid(P(0, 0, 17.8), V(6.0 * f.s * f.bulk, 4.2 * f.s * f.bulk, 6.0 * f.s), f.body);
    for (int side = -1; side <= 1; side += 2) {
        Vec3 hand = side > 0 ? right : left;
        Vec3 shoulder{side * 6.0, 0, 21.5};
        Vec3 elbow{side * 7.6, (hand.y) * 0.35, (21.5 + hand.z) * 0.5 - 1.0};
        m.Limb(Q(shoulder), Q(elbow), 2.1 * f.s * f.bulk, f.body);
        m.Limb(Q(elbow), Q(hand), 1.8 * f.s * f.bulk, f.skin);
        m.Ellipsoid(Q(hand), V(1.9, 1.9, 1.9) * (f.s * f.bulk), f.skin);
    }
    Body b;
    b.head = P(0, 0.6, 26.0);
    b.headRadius = 4.3 * f.s * std::sqrt(f.bulk);
    m.Ellipsoid(b.head, V(b.headRadius, b.headRadius, b.headRadius * 1.02), f.skin);
    return b;
}

Vec3 Scaled(const Figure& f, Vec3 p) {
    return V(p.x * f.s * f.bulk, p.y * f.s, p.z * f.s);
}

void Helmet(Model& m, const Body& b, Material mat, bool horns = false) {
    double r = b.headRadius * 1.12;
    m.Ellipsoid(b.head + V(0, -0.3, 0.3), V(r, r, r), mat, {{{0, 0, -1}, 0.15}});
    if (horns)
        for (int side = -1; side <= 1; side += 2)
            m.Cone(b.head + V(side * r * 0.8, 0, r * 0.4), b.head + V(side * r * 1.5, 0.5, r * 1.5),
                   1.3, kCloth);
}

void Eyes(Model& m, const Body& b, Material mat = kDark) {
    for (int side = -1; side <= 1; side += 2)
        m.Ellipsoid(b.head + V(side * b.headRadius * 0.38, b.headRadius * 0.88, 0.2),
                    V(0.8, 0.5, 0.8), mat);
}

void Sword(Model& m, Vec3 hand, Vec3 tip) {
    Vec3 dir = Normalized(tip - hand);
    m.Slab(hand + dir * 1.5, tip, 1.1, 0.4, V(0, 1, 0.2), kSteel);
    Vec3 side = Normalized(Cross(dir, V(0, 1, 0)));
    m.Rod(hand + dir * 1.4 - side * 2.4, hand + dir * 1.4 + side * 2.4, 0.6, kGold);
}

void Shield(Model& m, Vec3 c, Vec3 facing, double r, Material face) {
    m.Disc(c, facing, r, 0.9, kSteel);
    m.Disc(c + Normalized(facing) * 0.6, facing, r * 0.78, 0.6, face);
    m.Ellipsoid(c + Normalized(facing) * 1.2, V(1.1, 1.1, 1.1), kGold);
}

void Axe(Model& m, Vec3 hand, Vec3 top, double bladeSize) {
    Vec3 dir = Normalized(top - hand);
    m.Rod(hand - dir * 4, top, 0.75, kWood);
    // The blade stands out from the haft towards the front.
    Vec3 across = Cross(dir, V(1, 0, 0));
    Vec3 out = Dot(across, across) > 0.01 ? Normalized(across) : V(0, 1, 0);
    Vec3 bladeCentre = top - dir * (bladeSize * 0.6) + out * (bladeSize * 0.5);
    m.Add(Shape::Sphere, bladeCentre, out * (bladeSize * 0.75), dir * bladeSize,
          Normalized(Cross(out, dir)) * 0.5, kSteel, {{{-1, 0, 0}, 0.2}});
}

void Pick(Model& m, Vec3 hand, Vec3 top) {
    Vec3 dir = Normalized(top - hand);
    m.Rod(hand - dir * 3, top, 0.65, kWood);
    Vec3 across = Normalized(Cross(dir, V(1, 0, 0)));
    m.Limb(top - across * 4.5 - dir * 1.0, top + across * 4.5 - dir * 1.0, 0.9, kSteel);
}

void Spear(Model& m, Vec3 hand, Vec3 tip) {
    Vec3 dir = Normalized(tip - hand);
    m.Rod(hand - dir * 9, tip - dir * 3.5, 0.6, kWood);
    m.Cone(tip - dir * 4, tip, 1.4, kSteel);
}

void Loincloth(Model& m, const Figure& f) {
    m.Box(Scaled(f, V(0, 3.0, 10.5)), V(3.2, 0.6, 3.2) * f.s, kOwner);
    // the belt carries the owner's colour round to the back
    m.Ellipsoid(Scaled(f, V(0, 0, 13.4)), V(5.4 * f.s * f.bulk, 3.9 * f.s * f.bulk, 1.3 * f.s),
                kOwner);
}

// ---- land units --------------------------------------------------------------------------

UnitArt Footman(int pose) {
    UnitArt a;
    Figure f;
    f.body = kSteel;
    f.pose = pose;
    Vec3 right = pose ? V(7, 6, 20) : V(7.5, 5, 14);
    Body b = AddFigure(a.model, f, right, V(-7.5, 4.5, 15));
    a.model.Box(V(0, 3.6, 15.5), V(3.6, 0.9, 5.5), kOwner);
    a.model.Slab(V(0, -4.2, 22), V(0, -5.2, 9), 5.0, 0.6, V(1, 0, 0), kOwner);
    Helmet(a.model, b, kSteel);
    Eyes(a.model, b);
    Sword(a.model, right, pose ? V(7.5, 16, 24) : V(8.5, 9, 28));
    Shield(a.model, V(-9.5, 4.5, 15.5), V(-0.5, 0.85, 0), 5.6, kOwner);
    a.anchorZ = 15;
    return a;
}

UnitArt Grunt(int pose) {
    UnitArt a;
    Figure f;
    f.skin = kOrcSkin;
    f.body = kLeather;
    f.legs = kLeather;
    f.s = 1.05;
    f.bulk = 1.25;
    f.pose = pose;
    Vec3 right = pose ? V(6.5, 5, 23) : V(7.5, 5, 14);
    Body b = AddFigure(a.model, f, right, V(-7.5, 4, 14));
    Loincloth(a.model, f);
    for (int side = -1; side <= 1; side += 2) {
        Vec3 sh = Scaled(f, V(side * 6.2, 0, 22.5));
        a.model.Ellipsoid(sh, V(3.2, 3.2, 2.2), kSteel);
        a.model.Cone(sh + V(side * 1.0, 0, 1.5), sh + V(side * 2.5, 0, 5.5), 1.1, kCloth);
    }
    a.model.Box(Scaled(f, V(0, 3.7, 17)), V(2.8, 0.6, 3.4) * f.s, kOwner);
    Eyes(a.model, b, kBrick);
    for (int side = -1; side <= 1; side += 2)
        a.model.Cone(b.head + V(side * 1.6, b.headRadius * 0.7, -1.6),
                     b.head + V(side * 2.0, b.headRadius * 0.9, 1.0), 0.7, kCloth);
    Vec3 hand = Scaled(f, right);
    Axe(a.model, hand, hand + (pose ? V(0.5, 6, 8) : V(0.5, 3, 12)), 4.5);
    a.anchorZ = 16;
    return a;
}

UnitArt Worker(bool orc, int pose) {
    UnitArt a;
    Figure f;
    f.skin = orc ? kOrcSkin : kSkin;
    f.body = orc ? kLeather : kOwner;
    f.legs = orc ? kLeather : kWood;
    f.s = 0.92;
    f.bulk = orc ? 1.1 : 1.0;
    f.pose = pose;
    Vec3 right = pose ? V(6.5, 6, 19) : V(7, 4.5, 14.5);
    Body b = AddFigure(a.model, f, right, V(-7, 4.5, 14.5));
    if (orc) {
        Loincloth(a.model, f);
        a.model.Ellipsoid(Scaled(f, V(0, -1.5, 20)), V(5, 2.5, 4), kOwner);
    } else {
        // a straw hat
        a.model.Disc(b.head + V(0, 0, 2.4), V(0, 0, 1), 6.2, 0.45, kThatch);
        a.model.Ellipsoid(b.head + V(0, 0, 2.6), V(3.6, 3.6, 2.6), kThatch, {{{0, 0, -1}, 0.0}});
    }
    Eyes(a.model, b);
    Vec3 hand = Scaled(f, right);
    Vec3 other = Scaled(f, V(-7, 4.5, 14.5));
    Vec3 top = hand + (pose ? V(-1, 5, 8) : V(-2.5, 6, 9));
    a.model.Rod(other, hand, 0.5, kWood);
    Pick(a.model, hand, top);
    a.anchorZ = 14;
    return a;
}

void Wheel(Model& m, Vec3 c, double r) {
    m.Disc(c, V(1, 0, 0), r, 0.9, kWood);
    m.Disc(c + V(c.x > 0 ? 0.7 : -0.7, 0, 0), V(1, 0, 0), r * 0.35, 0.5, kSteel);
}

UnitArt Ballista(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Box(V(0, 0, 5), V(5, 11, 1.6), kWood);
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            Wheel(m, V(i * 6.3, j * 7, 4), 4);
    m.Box(V(0, -2, 8.5), V(2.2, 9, 1.6), kWood);
    double pull = pose ? 2 : 0;
    for (int side = -1; side <= 1; side += 2) {
        m.Limb(V(0, 7, 9), V(side * 10, 4 + pull, 10.5), 1.2, kWood);
        m.Rod(V(side * 10, 4 + pull, 10.5), V(0, -6, 9.5), 0.3, kCloth);
    }
    m.Rod(V(0, -6, 10), V(0, 12, 10), 0.7, kWood);
    m.Cone(V(0, 11.5, 10), V(0, 16, 10), 1.5, kSteel);
    m.Rod(V(-4, -10, 6), V(-4, -10, 18), 0.4, kWood);
    m.Box(V(-1.5, -10, 16), V(2.5, 0.3, 2), kOwner);
    a.anchorZ = 8;
    return a;
}

UnitArt Catapult(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Box(V(0, 0, 5.5), V(6, 11, 1.8), kWood);
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            Wheel(m, V(i * 7.2, j * 7, 4.5), 4.5);
    for (int side = -1; side <= 1; side += 2) {
        m.Limb(V(side * 4.5, -6, 7), V(side * 2.5, 1, 15), 1.1, kWood);
        m.Limb(V(side * 4.5, 6, 7), V(side * 2.5, 1, 15), 1.1, kWood);
        m.Cone(V(side * 6, 11, 5.5), V(side * 6, 15, 5.5), 1.2, kCloth);
    }
    m.Rod(V(-4, 1, 15), V(4, 1, 15), 0.9, kLeather);
    Vec3 pivot{0, 1, 15};
    Vec3 end = pose ? V(0, 10, 24) : V(0, -10, 10);
    m.Limb(pivot + (pivot - end) * 0.2, end, 1.2, kWood);
    m.Ellipsoid(end + V(0, 0, 1.2), V(3, 3, 1.6), kLeather, {{{0, 0, 1}, 0.4}});
    m.Ellipsoid(end + V(0, 0, 2.4), V(2.4, 2.4, 2.2), kStone);
    m.Box(V(0, 10, 8), V(3, 0.4, 1.5), kOwner);
    a.anchorZ = 10;
    return a;
}

UnitArt Knight(int pose) {
    UnitArt a;
    Model& m = a.model;
    const Material horse = kCloth;
    m.Ellipsoid(V(0, 0, 13), V(5, 10, 5.2), horse);
    double step = pose ? 3 : 0.5;
    for (int side = -1; side <= 1; side += 2)
        for (int end = -1; end <= 1; end += 2) {
            double swing = side * end * step;
            m.Limb(V(side * 3, end * 6.5, 11), V(side * 3, end * 7 + swing, 1.5), 1.6, horse);
            m.Ellipsoid(V(side * 3, end * 7 + swing + 0.5, 1.0), V(1.6, 2.0, 1.1), kLeather);
        }
    m.Limb(V(0, 7, 15), V(0, 12, 22), 2.8, horse);
    m.Ellipsoid(V(0, 14.5, 22), V(2.4, 4.6, 2.5), horse);
    m.Limb(V(0, 8, 18), V(0, 12.5, 25), 1.0, kLeather);
    m.Limb(V(0, -9, 14), V(0, -13, 7), 1.6, kLeather);
    // caparison in the owner's colour
    m.Ellipsoid(V(0, -1, 13.5), V(5.6, 7.5, 4.8), kOwner, {{{0, 0, 1}, 0.55}, {{0, 0, -1}, 0.3}});
    // The rider sits on the saddle with his legs astride.
    Figure g;
    g.s = 0.85;
    Vec3 seat{0, -1, 10};
    auto Lift = [&](Vec3 p) { return p + seat; };
    Body b;
    for (int side = -1; side <= 1; side += 2)
        m.Limb(Lift(Scaled(g, V(side * 3.5, 0, 12))), Lift(Scaled(g, V(side * 6.5, 2, 4))), 2.0,
               kSteel);
    m.Ellipsoid(Lift(Scaled(g, V(0, 0, 17.8))), V(5.0, 3.6, 5.2), kSteel);
    for (int side = -1; side <= 1; side += 2) {
        Vec3 hand = side > 0 ? V(6.0, 5, 14) : V(-6.5, 4, 16);
        m.Limb(Lift(Scaled(g, V(side * 6.0, 0, 21.5))), Lift(Scaled(g, hand)), 1.8, kSteel);
    }
    b.head = Lift(Scaled(g, V(0, 0.6, 26)));
    b.headRadius = 3.8;
    m.Ellipsoid(b.head, V(3.8, 3.8, 3.9), kSteel);
    m.Cone(b.head + V(0, -0.5, 2.5), b.head + V(0, -2.5, 7.5), 1.3, kOwner);
    m.Box(b.head + V(0, 3.4, -0.2), V(2.2, 0.4, 0.5), kDark);
    Vec3 hand = Lift(Scaled(g, V(6.0, 5, 14)));
    m.Rod(hand - V(0, 6, 1), hand + (pose ? V(0, 22, 2) : V(0, 16, 10)), 0.8, kWood);
    m.Cone(hand + (pose ? V(0, 21, 2) : V(0, 15.5, 9.7)),
           hand + (pose ? V(0, 26, 2.5) : V(0, 19, 12.5)), 1.2, kSteel);
    Shield(m, Lift(Scaled(g, V(-8.5, 3.5, 16))), V(-0.6, 0.8, 0), 4.6, kOwner);
    a.anchorZ = 17;
    return a;
}

UnitArt Ogre(int pose) {
    UnitArt a;
    Figure f;
    f.skin = kSkin;
    f.body = kSkin;
    f.legs = kLeather;
    f.s = 1.22;
    f.bulk = 1.45;
    f.pose = pose;
    Vec3 right = pose ? V(6, 6, 21) : V(7, 5, 13);
    Body b = AddFigure(a.model, f, right, V(-7, 4.5, 13));
    Loincloth(a.model, f);
    a.model.Limb(Scaled(f, V(-5.5, -1, 22.5)), Scaled(f, V(5.5, 3.0, 13)), 2.0, kOwner);
    a.model.Ellipsoid(Scaled(f, V(-5.8, 0, 22)), V(3.6, 3.6, 2.6), kOwner);
    Eyes(a.model, b, kGlow);
    for (int side = -1; side <= 1; side += 2)
        a.model.Cone(b.head + V(side * 2, b.headRadius * 0.7, -2.2),
                     b.head + V(side * 2.3, b.headRadius * 0.8, 0.3), 0.8, kCloth);
    Vec3 hand = Scaled(f, right);
    Vec3 top = hand + (pose ? V(0, 9, 9) : V(1, 4, 13));
    Vec3 dir = Normalized(top - hand);
    a.model.Limb(hand - dir * 3, top, 2.6, kWood);
    for (int i = 0; i < 3; ++i)
        a.model.Cone(top - dir * (1.5 + i * 2.5), top - dir * (1.5 + i * 2.5) + V(0, 2.5, 0.8), 0.8,
                     kSteel);
    a.anchorZ = 19;
    return a;
}

UnitArt Archer(int pose) {
    UnitArt a;
    Figure f;
    f.body = kOwner;
    f.legs = kLeather;
    f.bulk = 0.9;
    f.pose = pose;
    Vec3 bowHand = V(-3, 10, 19);
    Vec3 right = pose ? V(0.5, 3, 19.5) : V(1.5, 6.5, 19.5);
    Body b = AddFigure(a.model, f, right, bowHand);
    a.model.Ellipsoid(b.head + V(0, -0.8, 0.6), V(4.7, 4.7, 4.7), kLeather, {{{0, 1, -0.6}, 0.35}});
    for (int side = -1; side <= 1; side += 2)
        a.model.Cone(b.head + V(side * 3.2, 0.2, 0.2), b.head + V(side * 6.0, -0.6, 1.6), 1.0,
                     kSkin);
    Eyes(a.model, b);
    // the bow: short limbs along an arc through the bow hand
    Vec3 hand = Scaled(f, bowHand);
    Vec3 prev;
    for (int i = 0; i <= 6; ++i) {
        double ang = (-60 + i * 20) * kPi / 180;
        Vec3 p = hand + V(0, std::cos(ang) * 3 - 3, std::sin(ang) * 11);
        if (i)
            a.model.Rod(prev, p, 0.6, kWood);
        prev = p;
    }
    a.model.Rod(hand + V(0, -3 - 3 + std::cos(1.047) * 3, -9.5),
                hand + V(0, -3 - 3 + std::cos(1.047) * 3, 9.5), 0.2, kCloth);
    a.model.Rod(V(2.5, -3.5, 14), V(4.5, -3.5, 27), 1.4, kLeather);
    for (int i = 0; i < 3; ++i)
        a.model.Cone(V(3.0 + i * 0.8, -3.5, 26.0), V(3.0 + i * 0.8, -3.5, 29.0), 0.7, kCloth);
    a.anchorZ = 15;
    return a;
}

UnitArt Troll(int pose) {
    UnitArt a;
    Figure f;
    f.skin = kOrcSkin;
    f.body = kOrcSkin;
    f.legs = kLeather;
    f.bulk = 0.92;
    f.s = 1.05;
    f.pose = pose;
    Vec3 right = pose ? V(6.5, 7, 21) : V(7.5, 4, 15);
    Body b = AddFigure(a.model, f, right, V(-7, 4, 14));
    Loincloth(a.model, f);
    a.model.Limb(Scaled(f, V(-5.5, 0, 22)), Scaled(f, V(5.5, 0, 13)), 1.2, kOwner);
    // a tall crest of hair
    a.model.Cone(b.head + V(0, -1, 1.5), b.head + V(0, -3.5, 9.5), 2.4, kOwner);
    for (int side = -1; side <= 1; side += 2)
        a.model.Cone(b.head + V(side * 3.4, 0, 0.5), b.head + V(side * 7.5, -1, 2.5), 1.1,
                     kOrcSkin);
    Eyes(a.model, b, kGlow);
    Vec3 hand = Scaled(f, right);
    Spear(a.model, hand, hand + (pose ? V(0, 16, 2) : V(0.5, 5, 19)));
    a.anchorZ = 15;
    return a;
}

UnitArt Wizard(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Cone(V(0, 0, 0.5), V(0, 0, 26), 7.5, kOwner);
    m.Ellipsoid(V(0, 0, 17.5), V(5.0, 4.0, 6.0), kOwner);
    Vec3 right = pose ? V(7, 6, 21) : V(7.5, 5, 15);
    for (int side = -1; side <= 1; side += 2) {
        Vec3 hand = side > 0 ? right : V(-6.5, 5, 14);
        m.Limb(V(side * 5, 0, 21), hand, 2.2, kOwner);
        m.Ellipsoid(hand + V(0, 0.3, 0), V(1.8, 1.8, 1.8), kSkin);
    }
    Body b{V(0, 0.6, 25.5), 4.0};
    m.Ellipsoid(b.head, V(4, 4, 4.1), kSkin);
    m.Cone(b.head + V(0, 2.8, -1.4), b.head + V(0, 4.8, -8.5), 3.0, kCloth);
    Eyes(m, b);
    m.Disc(b.head + V(0, 0, 2.6), V(0, 0.15, 1), 6.5, 0.5, kSlate);
    m.Cone(b.head + V(0, 0, 2.8), b.head + V(0, -2.5, 12.5), 4.2, kSlate);
    m.Disc(b.head + V(0, 0.1, 3.6), V(0, 0.15, 1), 4.4, 0.6, kGold);
    m.Rod(right - V(0, 0, 14), right + V(0, 1, 11), 0.7, kWood);
    m.Ellipsoid(right + V(0, 1, 12.5), V(2.0, 2.0, 2.0), kGlow);
    a.anchorZ = 16;
    return a;
}

UnitArt Bombers(bool goblin, int pose) {
    UnitArt a;
    Figure f;
    f.skin = goblin ? kOrcSkin : kSkin;
    f.body = goblin ? kLeather : kOwner;
    f.legs = goblin ? kLeather : kSteel;
    f.s = 0.8;
    f.bulk = goblin ? 0.95 : 1.35;
    f.pose = pose;
    Vec3 right{6, 7, 15}, left{-6, 7, 15};
    Body b = AddFigure(a.model, f, right, left);
    Eyes(a.model, b, goblin ? kGlow : kDark);
    if (goblin) {
        Loincloth(a.model, f);
        for (int side = -1; side <= 1; side += 2)
            a.model.Cone(b.head + V(side * 2.5, 0, 0.5), b.head + V(side * 7, -1.5, 2.0), 1.3,
                         kOrcSkin);
        a.model.Ellipsoid(b.head + V(0, -0.3, 0.8), V(3.8, 3.8, 3.6), kOwner, {{{0, 0, -1}, 0.2}});
    } else {
        Helmet(a.model, b, kSteel, true);
        a.model.Ellipsoid(b.head + V(0, 2.5, -2.8), V(3.2, 2.2, 3.6), kThatch);
    }
    // the charge carried in front
    Vec3 c = Scaled(f, V(0, 9, 14));
    if (goblin) {
        a.model.Disc(c, V(1, 0, 0), 4.2, 4.0, kWood);
        a.model.Disc(c, V(1, 0, 0), 4.4, 0.6, kSteel);
        a.model.Cone(c + V(0, 0, 4), c + V(0, 0, 7), 0.6, kCloth);
        a.model.Ellipsoid(c + V(0, 0, 7.6), V(1.2, 1.2, 1.2), kGlow);
    } else {
        a.model.Ellipsoid(c, V(4.5, 4.5, 4.5), kSlate);
        a.model.Rod(c + V(0, 0, 4), c + V(1, 0, 7), 0.5, kCloth);
        a.model.Ellipsoid(c + V(1, 0, 7.8), V(1.2, 1.2, 1.2), kGlow);
    }
    a.anchorZ = 12;
    return a;
}

UnitArt DeathKnight(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Cone(V(0, 0, 0.5), V(0, 0, 27), 8.0, kSlate);
    m.Ellipsoid(V(0, 0, 18), V(5.5, 4.2, 6.5), kSlate);
    Vec3 right = pose ? V(7.5, 7, 22) : V(8, 4, 15);
    for (int side = -1; side <= 1; side += 2) {
        Vec3 hand = side > 0 ? right : V(-7, 5, 15);
        m.Ellipsoid(V(side * 5.8, 0, 22.5), V(3.2, 3.2, 2.5), kSteel);
        m.Cone(V(side * 6.5, 0, 23.5), V(side * 8, -0.5, 28), 1.0, kSteel);
        m.Limb(V(side * 5.5, 0, 21.5), hand, 2.2, kSlate);
        m.Ellipsoid(hand, V(1.7, 1.7, 1.7), kCloth);
    }
    m.Box(V(0, 3.8, 14), V(1.6, 0.5, 8), kOwner);
    Body b{V(0, 0.8, 26), 3.8};
    m.Ellipsoid(b.head, V(3.6, 3.8, 4.0), kCloth);
    m.Ellipsoid(b.head + V(0, -0.8, 0.6), V(4.8, 4.8, 5.0), kSlate, {{{0, 1, -0.4}, 0.3}});
    Eyes(m, b, kGlow);
    m.Rod(right - V(0, 0, 13), right + V(0, 0, 12), 0.7, kLeather);
    m.Add(Shape::Sphere, right + V(0, 4.5, 11), V(0.5, 0, 0), V(0, 5.5, 0), V(0, 0, 1.6), kSteel,
          {{{0, 0, -1}, 0.0}});
    a.anchorZ = 16;
    return a;
}

UnitArt Critter(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Ellipsoid(V(0, 0, 7.5), V(5.5, 7.5, 5), kCloth);
    m.Ellipsoid(V(0, 7.5, 9.5), V(2.6, 3.4, 2.6), kLeather);
    m.Limb(V(-3.2, 5.2, 9.5), V(3.2, 5.2, 9.5), 1.3, kOwner);
    for (int side = -1; side <= 1; side += 2) {
        m.Ellipsoid(V(side * 2.8, 8, 11), V(1.6, 0.6, 0.9), kLeather);
        for (int end = -1; end <= 1; end += 2)
            m.Rod(V(side * 2.8, end * 4.5, 5), V(side * 2.8, end * 4.5 + (pose ? side : 0), 0), 1.0,
                  kLeather);
    }
    a.anchorZ = 7;
    return a;
}

UnitArt Skeleton(int pose) {
    UnitArt a;
    Figure f;
    f.skin = kCloth;
    f.body = kCloth;
    f.legs = kCloth;
    f.boots = kCloth;
    f.bulk = 0.7;
    f.pose = pose;
    Vec3 right = pose ? V(7, 6, 20) : V(7.5, 5, 14);
    Body b = AddFigure(a.model, f, right, V(-7, 4, 14));
    for (int i = 0; i < 3; ++i)
        a.model.Disc(V(0, 0.5, 15.5 + i * 2.5), V(0, 0, 1), 4.6, 0.4, kLeather);
    Eyes(a.model, b, kDark);
    Sword(a.model, Scaled(f, right), Scaled(f, right) + V(1, 4, 12));
    Shield(a.model, V(-7.5, 4, 14), V(-0.5, 0.85, 0), 4.5, kOwner);
    a.anchorZ = 14;
    return a;
}

// ---- ships and flyers ----------------------------------------------------------------------

void Hull(Model& m, double w, double l, double h, Material side, Material deck, Vec3 at = {}) {
    std::vector<Clip> shape = {
        {{0, 0, 1}, 0.45}, {{0, 0, -1}, 0.55}, {{1.3, 1, 0}, 1.2}, {{-1.3, 1, 0}, 1.2}};
    m.Ellipsoid(at, V(w, l, h), side, shape);
    m.Ellipsoid(at + V(0, -0.5, h * 0.45), V(w * 0.82, l * 0.86, 1.0), deck,
                {{{1.3, 1, 0}, 1.1}, {{-1.3, 1, 0}, 1.1}});
}

void Mast(Model& m, Vec3 foot, double height, double sail, Material cloth, bool orc) {
    m.Rod(foot, foot + V(0, 0, height), 0.8, kWood);
    m.Rod(foot + V(-sail, 0, height * 0.85), foot + V(sail, 0, height * 0.85), 0.5, kWood);
    std::vector<Clip> cut;
    if (orc) // ragged bottom corners
        cut = {{{0.4, 0, -1}, 0.9}, {{-0.4, 0, -1}, 0.9}};
    m.Add(Shape::Box, foot + V(0, 0.8, height * 0.6), V(sail * 0.95, 0, 0), V(0, 1.3, 0.3),
          V(0, 0, height * 0.24), cloth, cut);
}

UnitArt Tanker(bool orc, int) {
    UnitArt a;
    Model& m = a.model;
    Hull(m, 11, 27, 7, orc ? kLeather : kSlate, kWood);
    Material tank = orc ? kBrick : kSteel;
    for (int i = 0; i < 2; ++i) {
        m.Disc(V(0, 6 - i * 10, 5.5), V(0, 0, 1), 6.5, 2.6, tank);
        m.Disc(V(0, 6 - i * 10, 8.4), V(0, 0, 1), 5.5, 0.5, kDark);
    }
    m.Box(V(0, -18, 7), V(5.5, 4, 3), orc ? kWood : kStone);
    m.Box(V(0, -18, 10.5), V(6.2, 4.6, 0.8), kOwner);
    m.Rod(V(0, -19, 10), V(0, -19, 17), 1.3, orc ? kLeather : kSteel);
    a.elevation = 45;
    a.anchorZ = 4;
    return a;
}

UnitArt Transport(bool orc, int) {
    UnitArt a;
    Model& m = a.model;
    Hull(m, 12, 28, 7.5, orc ? kLeather : kWood, orc ? kWood : kThatch);
    m.Box(V(0, -2, 7.5), V(7.5, 12, 3.5), orc ? kWood : kStone);
    m.Box(V(0, -2, 12), V(8.2, 12.8, 1.5), kOwner, 0, {{{0, 0, 1}, 0.3}});
    m.Box(V(0, -2, 13.5), V(8.2, 12.8, 1.5), kOwner, 0, {{{1.6, 0, 1}, 1.0}, {{-1.6, 0, 1}, 1.0}});
    m.Box(V(0, -20, 8), V(4, 3, 2), kWood);
    if (orc)
        for (int side = -1; side <= 1; side += 2)
            m.Cone(V(side * 8, 14, 4), V(side * 11, 19, 6), 1.2, kCloth);
    a.elevation = 45;
    a.anchorZ = 5;
    return a;
}

UnitArt Destroyer(bool orc, int) {
    UnitArt a;
    Model& m = a.model;
    Hull(m, 9, 28, 6.5, orc ? kLeather : kWood, kWood);
    Mast(m, V(0, 2, 3), 28, 9, kOwner, orc);
    m.Rod(V(0, 16, 5), V(0, 25, 5.5), 1.2, kDark);
    m.Box(V(0, -18, 6), V(5, 4, 2.5), kWood);
    if (orc) {
        m.Cone(V(0, 24, 3), V(0, 33, 4), 1.5, kCloth);
        for (int side = -1; side <= 1; side += 2)
            m.Cone(V(side * 7.5, 8, 3), V(side * 10.5, 8, 6), 1.0, kCloth);
    } else {
        m.Box(V(0, -18, 9.2), V(5.5, 4.5, 0.7), kSlate);
    }
    a.elevation = 45;
    a.anchorZ = 9;
    return a;
}

UnitArt Battleship(bool orc, int) {
    UnitArt a;
    Model& m = a.model;
    Hull(m, 13, 31, 8, orc ? kLeather : kSlate, orc ? kWood : kStone);
    Material armour = orc ? kBrick : kSteel;
    for (int i = 0; i < 2; ++i) {
        double y = i ? -13 : 13;
        m.Disc(V(0, y, 6), V(0, 0, 1), 5, 1.8, armour);
        m.Ellipsoid(V(0, y, 7.6), V(4.2, 4.2, 2.4), armour, {{{0, 0, -1}, 0.0}});
        for (int side = -1; side <= 1; side += 2)
            m.Rod(V(side * 1.4, y + (i ? -2 : 2), 8), V(side * 1.4, y + (i ? -11 : 11), 8.3), 0.8,
                  kDark);
    }
    m.Box(V(0, 0, 8), V(6, 6, 4), orc ? kWood : kStone);
    m.Box(V(0, 0, 12.6), V(6.6, 6.6, 0.9), kOwner);
    m.Rod(V(0, -2, 12), V(0, -2, 22), 1.9, orc ? kLeather : kSteel);
    m.Rod(V(0, -2, 21.5), V(0, -2, 22.5), 2.1, kOwner);
    a.elevation = 45;
    a.anchorZ = 6;
    return a;
}

UnitArt FlyingMachine(int pose) {
    UnitArt a;
    Model& m = a.model;
    m.Ellipsoid(V(0, 0, 0), V(4.5, 10, 4.5), kWood);
    m.Ellipsoid(V(0, 6, 1.2), V(3.2, 3.5, 3.0), kGold);
    m.Box(V(0, -1, 0), V(15, 3.5, 0.6), kOwner, 0, {{{0, 1, 0}, 0.6}});
    m.Box(V(0, -10.5, 1.5), V(5.5, 2.2, 0.5), kOwner);
    m.Box(V(0, -11, 4), V(0.5, 2.0, 3), kOwner);
    m.Rod(V(0, 9.5, 0), V(0, 12, 0), 0.9, kSteel);
    double spin = pose ? 45 : 0;
    for (int i = 0; i < 2; ++i) {
        double ang = (spin + i * 90) * kPi / 180;
        Vec3 d{std::cos(ang) * 8, 0, std::sin(ang) * 8};
        m.Slab(V(0, 12, 0) - d, V(0, 12, 0) + d, 1.4, 0.3, V(0, 1, 0), kLeather);
    }
    m.Ellipsoid(V(0, 1.5, 4), V(2.2, 2.2, 2.2), kSkin);
    m.Ellipsoid(V(0, 1.8, 5.2), V(2.4, 2.4, 1.6), kLeather, {{{0, 0, -1}, 0.0}});
    a.elevation = 40;
    a.anchorZ = 0;
    a.scale = 1.7;
    return a;
}

UnitArt Balloon(int pose) {
    UnitArt a;
    Model& m = a.model;
    double bob = pose ? 1.5 : 0;
    m.Ellipsoid(V(0, 0, 12 + bob), V(13, 13, 14), kOwner);
    for (int i = 0; i < 4; ++i) {
        double ang = i * kPi / 4;
        Vec3 n{std::cos(ang), std::sin(ang), 0};
        m.Add(Shape::Sphere, V(0, 0, 12 + bob), V(13.4, 0, 0), V(0, 13.4, 0), V(0, 0, 14.4),
              kLeather, {{n, 0.07}, {n * -1, 0.07}});
    }
    m.Box(V(0, 0, -10 + bob), V(4.5, 4.5, 3.2), kWood);
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            m.Rod(V(i * 4, j * 4, -7 + bob), V(i * 7, j * 7, 1 + bob), 0.3, kLeather);
    m.Ellipsoid(V(0, 0, -5.5 + bob), V(2, 2, 2), kOrcSkin);
    a.elevation = 40;
    a.anchorZ = 2;
    a.scale = 1.45;
    return a;
}

// ---- buildings -----------------------------------------------------------------------------

// The building types drawn here: a human building's type is even, its orc counterpart's the next.
constexpr unsigned kFarm = 58;
constexpr unsigned kPigFarm = 59;
constexpr unsigned kBarracks = 60;
constexpr unsigned kOrcBarracks = 61;
constexpr unsigned kChurch = 62;
constexpr unsigned kTemple = 63;
constexpr unsigned kGuardTower = 64;
constexpr unsigned kWatchTower = 65;
constexpr unsigned kStables = 66;
constexpr unsigned kOgreCamp = 67;
constexpr unsigned kInventor = 68;
constexpr unsigned kGoblinWorkshop = 69;
constexpr unsigned kAviary = 70;
constexpr unsigned kDragonRoost = 71;
constexpr unsigned kShipyard = 72;
constexpr unsigned kOrcShipyard = 73;
constexpr unsigned kTownHall = 74;
constexpr unsigned kGreatHall = 75;
constexpr unsigned kLumberMill = 76;
constexpr unsigned kOrcLumberMill = 77;
constexpr unsigned kFoundry = 78;
constexpr unsigned kOrcFoundry = 79;
constexpr unsigned kWeaponsmith = 82;
constexpr unsigned kRefinery = 84;
constexpr unsigned kOrcRefinery = 85;
constexpr unsigned kOilRig = 86;
constexpr unsigned kOrcOilRig = 87;
constexpr unsigned kSalvageYard = 88;
constexpr unsigned kOrcSalvageYard = 89;
constexpr unsigned kRingOfPower = 90;
constexpr unsigned kRunestone = 91;
constexpr unsigned kGoldmine = 92;

const Material kOwnerTiles{208, 4, false, Pattern::Courses};

// Roofs carry their owner's colours along the eaves: a band over the lower part of the slopes.
constexpr double kTrim = 0.38;
constexpr double kTrimOut = 0.7; // how far the band stands off the roof

// A gable roof over (cx, cy) with its ridge running north to south, so that both slopes show;
// eaves at z, ridge `rise` higher.
void GableRoof(Model& m, Vec3 c, double hx, double hy, double rise, Material mat) {
    rise *= 1.2;
    const std::vector<Clip> slopes{{{2, 0, 1}, 1.0}, {{-2, 0, 1}, 1.0}};
    m.Add(Shape::Box, c + V(0, 0, rise * 0.5), V(hx, 0, 0), V(0, hy, 0), V(0, 0, rise * 0.5), mat,
          slopes);
    std::vector<Clip> band = slopes;
    band.push_back({{0, 0, 1}, -1 + 2 * kTrim});
    m.Add(Shape::Box, c + V(0, 0, rise * 0.5), V(hx + kTrimOut, 0, 0), V(0, hy + kTrimOut, 0),
          V(0, 0, rise * 0.5), kOwnerTiles, band);
    m.Rod(c + V(0, -hy, rise), c + V(0, hy, rise), 0.9, kLeather);
}

// The clips of a hip roof: its ridge runs along the longer side and ends where the hips meet it.
std::vector<Clip> HipClips(double hx, double hy) {
    if (hx >= hy) {
        double x0 = 1 - hy / hx, a = 2 / (1 - x0);
        return {
            {{0, 2, 1}, 1.0}, {{0, -2, 1}, 1.0}, {{a, 0, 1}, 1 + a * x0}, {{-a, 0, 1}, 1 + a * x0}};
    }
    double y0 = 1 - hx / hy, a = 2 / (1 - y0);
    return {{{2, 0, 1}, 1.0}, {{-2, 0, 1}, 1.0}, {{0, a, 1}, 1 + a * y0}, {{0, -a, 1}, 1 + a * y0}};
}

void HipRoof(Model& m, Vec3 c, double hx, double hy, double rise, Material mat) {
    rise *= 1.3;
    m.Add(Shape::Box, c + V(0, 0, rise * 0.5), V(hx, 0, 0), V(0, hy, 0), V(0, 0, rise * 0.5), mat,
          HipClips(hx, hy));
    std::vector<Clip> band = HipClips(hx + kTrimOut, hy + kTrimOut);
    band.push_back({{0, 0, 1}, -1 + 2 * kTrim});
    m.Add(Shape::Box, c + V(0, 0, rise * 0.5), V(hx + kTrimOut, 0, 0), V(0, hy + kTrimOut, 0),
          V(0, 0, rise * 0.5), kOwnerTiles, band);
}

void Windows(Model& m, Vec3 frontCentre, int count, double spacing, double z) {
    for (int i = 0; i < count; ++i) {
        double x = (i - (count - 1) / 2.0) * spacing;
        m.Box(frontCentre + V(x, 0, z), V(1.6, 0.5, 2.0), kGlow);
        m.Box(frontCentre + V(x, -0.1, z + 2.3), V(2.1, 0.6, 0.5), kPlanks);
    }
}

void Door(Model& m, Vec3 frontCentre, double w, double h) {
    m.Box(frontCentre + V(0, 0, h * 0.5), V(w * 0.5 + 1, 0.6, h * 0.5 + 0.8), kPlanks);
    m.Box(frontCentre + V(0, -0.2, h * 0.5 - 0.2), V(w * 0.5, 0.6, h * 0.5), kDark);
}

void Banner(Model& m, Vec3 foot, double height) {
    m.Rod(foot, foot + V(0, 0, height), 0.6, kWood);
    m.Box(foot + V(5.0, 0, height - 5.8), V(5.0, 0.4, 5.4), kOwner, 0, {{{-0.6, 0, -1}, 0.7}});
    m.Ellipsoid(foot + V(0, 0, height + 0.6), V(0.9, 0.9, 0.9), kGold);
}

void Spikes(Model& m, Vec3 c, double rx, double ry, int count, double len) {
    for (int i = 0; i < count; ++i) {
        double ang = 2 * kPi * i / count;
        Vec3 p = c + V(std::cos(ang) * rx, std::sin(ang) * ry, 0);
        m.Cone(p, p + V(std::cos(ang) * 2, std::sin(ang) * 2, len), 1.3, kCloth);
    }
}

void Palisade(Model& m, Vec3 c, double rx, double ry, int count, double h) {
    for (int i = 0; i < count; ++i) {
        double ang = 2 * kPi * i / count;
        Vec3 p = c + V(std::cos(ang) * rx, std::sin(ang) * ry, 0);
        m.Rod(p, p + V(0, 0, h), 1.4, kPlanks);
        m.Cone(p + V(0, 0, h), p + V(0, 0, h + 2.2), 1.4, kPlanks);
    }
}

void Hut(Model& m, Vec3 c, double r, double wall, double roof, Material walls, Material top) {
    m.Disc(c + V(0, 0, wall * 0.5), V(0, 0, 1), r, wall * 0.5, walls);
    const Vec3 base = c + V(0, 0, wall - 0.5), tip = c + V(0, 0, wall + roof);
    m.Cone(base, tip, r * 1.25, top);
    const double band = r * 1.25 + kTrimOut;
    m.Add(Shape::Cone, (base + tip) * 0.5, V(band, 0, 0), V(0, band, 0), (tip - base) * 0.5,
          kOwnerTiles, {{{0, 0, 1}, -1 + 2 * kTrim}});
}

void Tank(Model& m, Vec3 c, double r, double h, Material mat) {
    m.Disc(c + V(0, 0, h * 0.5), V(0, 0, 1), r, h * 0.5, mat);
    m.Ellipsoid(c + V(0, 0, h), V(r, r, r * 0.45), mat, {{{0, 0, -1}, 0.0}});
}

// Logs stacked with their cut ends towards the viewer.
void LogPile(Model& m, Vec3 c, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < rows - row; ++i) {
            Vec3 end = c + V((i - (rows - row - 1) / 2.0) * 3.9, 0, 1.9 + row * 3.3);
            m.Disc(end, V(0, 1, 0), 1.9, 5, kWood);
            m.Disc(end + V(0, -5, 0), V(0, 1, 0), 1.3, 0.2, kThatch);
        }
}

// A rocky hill: one broad mound with boulders round its foot.
void Rocks(Model& m, Vec3 c, double size) {
    m.Ellipsoid(c, V(size * 0.78, size * 0.62, size * 0.5), kRock, {{{0, 0, -1}, 0.0}});
    m.Ellipsoid(c + V(-size * 0.2, size * 0.1, size * 0.3), V(size * 0.4, size * 0.35, size * 0.36),
                kRock);
    static const double boulders[][3] = {
        {-0.8, -0.2, 0.2}, {0.75, -0.3, 0.22},  {-0.55, -0.55, 0.16}, {0.5, -0.6, 0.18},
        {0.85, 0.3, 0.2},  {-0.85, 0.35, 0.18}, {0.2, 0.65, 0.2}};
    for (const auto& b : boulders)
        m.Ellipsoid(c + V(b[0] * size, b[1] * size, b[2] * size * 0.4),
                    V(b[2] * size, b[2] * size * 0.9, b[2] * size * 0.8), kRock);
}

// Farm: cottage and a field.
void Farm(Model& m, bool) {
    m.Box(V(-9, 8, 7), V(11, 7, 7), kWall);
    GableRoof(m, V(-9, 8, 14), 12.5, 8.5, 9, kThatchRoof);
    Door(m, V(-6, 0.8, 0), 4, 7);
    Windows(m, V(-15, 0.8, 0), 1, 0, 7);
    m.Rod(V(-16, 12, 12), V(-16, 12, 27), 1.6, kWall);
    m.Box(V(6, -12, 0.8), V(18, 8.5, 0.8), kLeather);
    for (int i = 0; i < 5; ++i)
        m.Box(V(6, -18 + i * 3.2, 2.0), V(16.5, 0.8, 1.0), kOrcSkin);
    Banner(m, V(20, 8, 0), 18);
}

// Pig farm: a hut and its pen.
void PigFarm(Model& m, bool) {
    Hut(m, V(-8, 8, 0), 11, 8, 13, kPlanks, kThatchRoof);
    Door(m, V(-8, -2.8, 0), 4, 6);
    Palisade(m, V(8, -10, 0), 13, 9, 14, 5);
    m.Ellipsoid(V(5, -9, 3), V(3.5, 2.3, 2.3), kBrickWall);
    m.Ellipsoid(V(11, -12, 3), V(3.5, 2.3, 2.3), kBrickWall);
    Banner(m, V(18, 10, 0), 18);
}

// Barracks: long hall with a corner tower.
void Barracks(Model& m, bool) {
    m.Box(V(-4, 6, 10), V(30, 16, 10), kWall);
    HipRoof(m, V(-4, 6, 20), 32, 18, 15, kSlateRoof);
    m.Box(V(-4, 6, 26.5), V(32.5, 1.0, 1.0), kOwner);
    Door(m, V(-4, -10.2, 0), 8, 13);
    Windows(m, V(-4, -10.2, 0), 4, 12, 13);
    m.Disc(V(27, -12, 16), V(0, 0, 1), 9, 16, kWall);
    m.Cone(V(27, -12, 31), V(27, -12, 46), 11, kSlateRoof);
    Banner(m, V(27, -12, 45), 12);
    Banner(m, V(-32, -14, 0), 26);
}

// Orc barracks: timber hall, spiked roof.
void OrcBarracks(Model& m, bool) {
    m.Box(V(0, 6, 10), V(28, 16, 10), kPlanks);
    GableRoof(m, V(0, 6, 20), 31, 19, 17, kThatchRoof);
    for (int i = -3; i <= 3; ++i)
        m.Cone(V(i * 8, 6, 35), V(i * 8, 6, 41), 1.6, kCloth);
    for (int i = -4; i <= 4; ++i)
        m.Rod(V(i * 6.6, -10.3, 0), V(i * 6.6, -10.3, 20), 1.0, kLeather);
    Door(m, V(0, -10.8, 0), 10, 13);
    Spikes(m, V(0, 0, 0), 34, 28, 14, 8);
    Banner(m, V(-24, -22, 0), 28);
    Banner(m, V(24, -22, 0), 28);
}

// Church: nave and steeple.
void Church(Model& m, bool) {
    m.Box(V(6, 8, 11), V(22, 14, 11), kWall);
    HipRoof(m, V(6, 8, 22), 23.5, 15.5, 14, kSlateRoof);
    Windows(m, V(6, -6.2, 0), 3, 12, 13);
    m.Box(V(-22, -4, 20), V(9, 9, 20), kWall);
    HipRoof(m, V(-22, -4, 40), 10.5, 10.5, 22, kOwner);
    Door(m, V(-22, -13.2, 0), 6, 12);
    m.Box(V(-22, -13.4, 30), V(2.5, 0.4, 3), kGlow);
    m.Rod(V(-22, -4, 61), V(-22, -4, 71), 0.9, kGold);
    m.Rod(V(-26, -4, 67), V(-18, -4, 67), 0.9, kGold);
}

// Temple: stepped dark pyramid with a fire.
void Temple(Model& m, bool) {
    m.Box(V(0, 4, 6), V(32, 26, 6), kBrickWall);
    m.Box(V(0, 6, 17), V(24, 19, 5), kBrickWall);
    m.Box(V(0, 8, 27), V(16, 12, 5), kBrickWall);
    m.Box(V(0, -22.3, 9), V(30, 0.5, 2.2), kOwner);
    m.Box(V(0, -13.3, 19), V(22, 0.5, 2.0), kOwner);
    m.Box(V(0, -4.3, 29), V(14, 0.5, 1.8), kOwner);
    m.Box(V(0, 9, 34), V(9, 7, 2), kWall);
    m.Cone(V(0, 9, 36), V(0, 9, 46), 5, kGlow);
    Door(m, V(0, -22.2, 0), 10, 10);
    for (int i = -1; i <= 1; i += 2) {
        m.Cone(V(i * 30, -20, 12), V(i * 34, -24, 34), 2.2, kCloth);
        m.Cone(V(i * 22, -11, 22), V(i * 25, -14, 38), 1.8, kCloth);
        m.Box(V(i * 13, -13.6, 17), V(4, 0.5, 4), kOwner);
        Banner(m, V(i * 20, -26, 0), 26);
    }
}

// Guard tower.
void GuardTower(Model& m, bool) {
    m.Disc(V(0, 0, 26), V(0, 0, 1), 13, 26, kWall);
    m.Disc(V(0, 0, 53), V(0, 0, 1), 15.5, 2, kWall);
    m.Disc(V(0, 0, 47), V(0, 0, 1), 13.6, 4.0, kOwner);
    for (int i = 0; i < 10; ++i) {
        double ang = 2 * kPi * i / 10;
        m.Box(V(std::cos(ang) * 14, std::sin(ang) * 14, 57), V(2.6, 2.6, 2.6), kWall, -i * 36);
    }
    m.Box(V(0, -13.1, 38), V(1.6, 0.5, 3.5), kGlow);
    Door(m, V(0, -13.2, 0), 6, 11);
    Banner(m, V(0, 0, 54), 20);
}

// Watch tower on stilts.
void WatchTower(Model& m, bool) {
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            m.Rod(V(i * 11, j * 11, 0), V(i * 8, j * 8, 44), 1.8, kPlanks);
    m.Rod(V(-11, -11, 14), V(11, 11, 30), 1.0, kLeather);
    m.Rod(V(11, -11, 14), V(-11, 11, 30), 1.0, kLeather);
    m.Box(V(0, 0, 44), V(13, 13, 1.5), kPlanks);
    Hut(m, V(0, 0, 45), 10, 8, 14, kPlanks, kThatchRoof);
    Spikes(m, V(0, 0, 45), 13, 13, 8, 6);
    Banner(m, V(0, 0, 66), 12);
}

// Stables.
void Stables(Model& m, bool) {
    m.Box(V(0, 10, 9), V(28, 12, 9), kPlanks);
    GableRoof(m, V(0, 10, 18), 30, 14, 13, kThatchRoof);
    for (int i = -2; i <= 2; ++i)
        Door(m, V(i * 11, -2.2, 0), 6, 10);
    for (int i = 0; i < 6; ++i) {
        m.Rod(V(-28 + i * 11, -26, 0), V(-28 + i * 11, -26, 7), 1.0, kPlanks);
    }
    m.Rod(V(-28, -26, 5.5), V(27, -26, 5.5), 0.7, kPlanks);
    m.Ellipsoid(V(14, -16, 4), V(5, 4, 4), kThatchRoof);
    Banner(m, V(-30, -8, 0), 24);
}

// Ogre camp: hide tents and bones.
void OgreCamp(Model& m, bool) {
    Hut(m, V(-10, 8, 0), 14, 4, 28, kLeather, kBrickWall);
    Hut(m, V(16, 12, 0), 10, 3, 20, kLeather, kBrickWall);
    Hut(m, V(12, -14, 0), 9, 3, 17, kLeather, kBrickWall);
    Spikes(m, V(0, 0, 0), 32, 28, 12, 10);
    m.Disc(V(-12, -16, 1.2), V(0, 0, 1), 5, 1.2, kWall);
    m.Cone(V(-12, -16, 2), V(-12, -16, 9), 3.2, kGlow);
    Banner(m, V(-10, 8, 31), 12);
}

// Inventor: workshop with a dome and a chimney.
void Inventor(Model& m, bool) {
    m.Box(V(0, 6, 11), V(24, 15, 11), kWall);
    HipRoof(m, V(0, 6, 22), 26, 17, 12, kSlateRoof);
    m.Ellipsoid(V(-10, 6, 30), V(10, 10, 10), kGold, {{{0, 0, -1}, 0.0}});
    m.Rod(V(14, 12, 20), V(14, 12, 44), 2.8, kBrickWall);
    m.Disc(V(22, -11, 11), V(0, 1, 0), 9, 1.5, kGold);
    m.Disc(V(22, -12.6, 11), V(0, 1, 0), 3, 1, kSteel);
    Door(m, V(-4, -9.2, 0), 7, 12);
    Windows(m, V(-4, -9.2, 0), 2, 22, 13);
    Banner(m, V(-28, -14, 0), 26);
}

// Goblin workshop: crooked hut, cauldron, smoke stack.
void GoblinWorkshop(Model& m, bool) {
    Hut(m, V(-6, 8, 0), 16, 10, 18, kPlanks, kThatchRoof);
    m.Rod(V(12, 12, 6), V(13, 13, 22), 3.0, kSteel);
    m.Rod(V(13, 13, 21), V(17, 13, 30), 2.6, kSteel);
    m.Rod(V(17, 13, 29), V(16, 14, 40), 2.4, kSteel);
    m.Disc(V(16, 14, 40.2), V(0, 0, 1), 2.0, 0.3, kDark);
    m.Ellipsoid(V(16, -14, 5), V(8, 8, 6), kSteel, {{{0, 0, 1}, 0.3}});
    m.Disc(V(16, -14, 6.9), V(0, 0, 1), 6.5, 0.4, kOrcSkin);
    Door(m, V(-6, -8, 0), 6, 9);
    Spikes(m, V(-6, 8, 26), 10, 10, 6, 7);
    Banner(m, V(-28, -10, 0), 24);
}

// Aviary: round tower with a great nest.
void Aviary(Model& m, bool) {
    m.Disc(V(0, 4, 16), V(0, 0, 1), 18, 16, kWall);
    m.Disc(V(0, 4, 34), V(0, 0, 1), 21, 3, kPlanks);
    m.Disc(V(0, 4, 27), V(0, 0, 1), 18.6, 3.5, kOwner);
    m.Ellipsoid(V(0, 4, 38), V(17, 17, 5), kThatchRoof, {{{0, 0, 1}, 0.2}});
    for (int i = 0; i < 3; ++i)
        m.Ellipsoid(V(-5 + i * 5, 4 + (i & 1) * 3, 39.5), V(2.6, 2.6, 3.2), kCloth);
    Door(m, V(0, -13.8, 0), 7, 12);
    Banner(m, V(18, -10, 0), 44);
    Banner(m, V(-18, -10, 0), 44);
}

// Dragon roost: a rocky mound with bones.
void DragonRoost(Model& m, bool) {
    Rocks(m, V(0, 6, 0), 38);
    m.Ellipsoid(V(0, -9, 6), V(9, 3, 8), kDark, {{{0, 0, -1}, 0.0}});
    for (int i = -1; i <= 1; i += 2) {
        m.Cone(V(i * 18, -14, 4), V(i * 24, -20, 26), 2.0, kCloth);
        m.Limb(V(i * 6, -20, 1), V(i * 14, -24, 1.5), 1.1, kCloth);
    }
    Banner(m, V(0, 10, 26), 18);
    Banner(m, V(-26, -18, 0), 26);
    Banner(m, V(20, -18, 0), 26);
    Banner(m, V(-24, 14, 14), 22);
}

// Shipyard: a hall, a slipway and a crane.
void Shipyard(Model& m, bool orc) {
    if (!orc) {
        m.Box(V(-14, 10, 10), V(16, 14, 10), kWall);
        HipRoof(m, V(-14, 10, 20), 17.5, 15.5, 13, kSlateRoof);
        Door(m, V(-14, -4.2, 0), 10, 13);
    } else {
        m.Box(V(-14, 10, 10), V(16, 14, 10), kPlanks);
        GableRoof(m, V(-14, 10, 20), 18, 16, 15, kThatchRoof);
        Door(m, V(-14, -4.6, 0), 10, 13);
        Spikes(m, V(-14, 10, 0), 20, 18, 8, 8);
    }
    m.Box(V(18, -6, 2), V(12, 24, 2), kPlanks);
    for (int i = 0; i < 5; ++i)
        m.Rod(V(6, -28 + i * 11, 0), V(30, -28 + i * 11, 0), 1.0, kLeather);
    Hull(m, 7, 17, 5, kLeather, kWood, V(18, -8, 6));
    m.Rod(V(30, 18, 0), V(30, 18, 40), 1.6, kPlanks);
    m.Rod(V(30, 18, 40), V(18, 4, 42), 1.2, kPlanks);
    m.Rod(V(18, 4, 42), V(18, 4, 20), 0.3, kLeather);
    Banner(m, V(-30, -12, 0), 26);
}

// Townhall: a keep with towers.
void TownHall(Model& m, bool) {
    m.Box(V(0, 10, 16), V(38, 22, 16), kWall);
    HipRoof(m, V(0, 10, 32), 40, 24, 22, kSlateRoof);
    m.Box(V(0, 10, 43), V(30, 1.0, 1.0), kOwner);
    for (int i = -1; i <= 1; i += 2) {
        m.Disc(V(i * 40, -14, 22), V(0, 0, 1), 10, 22, kWall);
        m.Cone(V(i * 40, -14, 43), V(i * 40, -14, 62), 12.5, kOwner);
        m.Box(V(i * 40, -24.2, 28), V(1.6, 0.5, 3.5), kGlow);
    }
    m.Box(V(0, -12.5, 9), V(12, 2, 9), kWall);
    HipRoof(m, V(0, -12.5, 18), 13.5, 3.5, 6, kSlateRoof);
    Door(m, V(0, -14.8, 0), 11, 15);
    Windows(m, V(0, -12.2, 0), 4, 15, 22);
    Banner(m, V(0, 10, 54), 18);
}

// Great hall: timber longhouse, spikes and banners.
void GreatHall(Model& m, bool) {
    m.Box(V(0, 8, 14), V(38, 22, 14), kPlanks);
    GableRoof(m, V(0, 8, 28), 42, 26, 28, kThatchRoof);
    for (int i = -4; i <= 4; ++i)
        m.Cone(V(i * 9, 8, 55), V(i * 9, 8, 62), 1.8, kCloth);
    for (int i = -6; i <= 6; ++i)
        m.Rod(V(i * 6.2, -14.3, 0), V(i * 6.2, -14.3, 28), 1.0, kLeather);
    Hut(m, V(-38, -22, 0), 11, 12, 16, kPlanks, kBrickWall);
    Hut(m, V(38, -22, 0), 11, 12, 16, kPlanks, kBrickWall);
    Door(m, V(0, -14.8, 0), 14, 17);
    Spikes(m, V(0, 0, 0), 50, 40, 18, 10);
    Banner(m, V(-16, -26, 0), 34);
    Banner(m, V(16, -26, 0), 34);
}

// Lumber mill: a hall, a water wheel, logs.
void LumberMill(Model& m, bool orc) {
    if (!orc) {
        m.Box(V(-4, 10, 10), V(22, 14, 10), kWall);
        HipRoof(m, V(-4, 10, 20), 24, 16, 13, kSlateRoof);
    } else {
        m.Box(V(-4, 10, 10), V(22, 14, 10), kPlanks);
        GableRoof(m, V(-4, 10, 20), 24, 16, 15, kThatchRoof);
        Spikes(m, V(-4, 10, 0), 26, 19, 10, 8);
    }
    m.Disc(V(22, 4, 13), V(1, 0, 0), 12, 1.6, kPlanks);
    m.Disc(V(23.8, 4, 13), V(1, 0, 0), 3, 1, kSteel);
    Door(m, V(-8, -4.2, 0), 8, 12);
    LogPile(m, V(-14, -22, 0), 3);
    LogPile(m, V(8, -22, 0), 2);
    Banner(m, V(-30, -10, 0), 24);
}

// Foundry: a furnace hall with stacks.
void Foundry(Model& m, bool orc) {
    m.Box(V(0, 10, 12), V(26, 14, 12), orc ? kBrickWall : kWall);
    (orc ? GableRoof : HipRoof)(m, V(0, 10, 24), 28, 16, 10, orc ? kThatchRoof : kSlateRoof);
    for (int i = -1; i <= 1; i += 2) {
        m.Rod(V(i * 14, 14, 20), V(i * 14, 14, 50), 4, orc ? kBrickWall : kWall);
        m.Disc(V(i * 14, 14, 50), V(0, 0, 1), 3, 0.3, kDark);
    }
    m.Box(V(0, -4.4, 8), V(8, 0.6, 6), kGlow);
    m.Box(V(0, -4.6, 15), V(10, 0.7, 1.2), kPlanks);
    m.Box(V(-16, -14, 3), V(4, 2, 3), kSteel);
    Tank(m, V(16, -16, 0), 5, 7, kSteel);
    if (orc)
        Spikes(m, V(0, 4, 0), 32, 24, 12, 8);
    Banner(m, V(-30, -12, 0), 26);
}

// Weaponsmith: a forge with a rack of weapons.
void Weaponsmith(Model& m, bool) {
    m.Box(V(-6, 10, 11), V(22, 14, 11), kWall);
    GableRoof(m, V(-6, 10, 22), 24, 16, 14, kThatchRoof);
    m.Rod(V(10, 16, 20), V(10, 16, 44), 3.2, kBrickWall);
    m.Box(V(-6, -4.4, 7), V(6, 0.6, 5), kGlow);
    m.Box(V(18, -14, 5), V(3.5, 2, 1.5), kSteel);
    m.Box(V(18, -14, 2), V(1.8, 1.2, 2), kDark);
    for (int i = 0; i < 4; ++i) {
        double x = -24 + i * 6;
        m.Slab(V(x, -18, 1), V(x, -18, 16), 1.1, 0.4, V(1, 0, 0), kSteel);
    }
    m.Rod(V(-27, -18, 12), V(-3, -18, 12), 0.8, kPlanks);
    Banner(m, V(28, 4, 0), 24);
}

// Refinery: a hall and oil tanks.
void Refinery(Model& m, bool orc) {
    m.Box(V(-12, 12, 10), V(18, 12, 10), orc ? kPlanks : kWall);
    (orc ? GableRoof : HipRoof)(m, V(-12, 12, 20), 20, 14, 11, orc ? kThatchRoof : kSlateRoof);
    Tank(m, V(18, 10, 0), 10, 20, orc ? kBrickWall : kSteel);
    Tank(m, V(16, -16, 0), 8, 14, orc ? kBrickWall : kSteel);
    m.Rod(V(-2, 8, 8), V(10, 8, 8), 1.6, kSteel);
    Door(m, V(-12, 0, 0), 8, 12);
    if (orc)
        Spikes(m, V(-12, 12, 0), 22, 16, 8, 7);
    Banner(m, V(-28, -16, 0), 24);
}

// Oil rig: platform on stilts, derrick, tank.
void OilRig(Model& m, bool orc) {
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            m.Rod(V(i * 24, j * 24, -6), V(i * 24, j * 24, 10), 2.2, orc ? kPlanks : kSteel);
    m.Box(V(0, 0, 11), V(30, 30, 2), orc ? kPlanks : Material{168, 4, false, Pattern::Planks});
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            m.Rod(V(-8 + i * 8, 6 + j * 8, 13), V(-8 + i * 1.5, 6 + j * 1.5, 56), 1.0,
                  orc ? kLeather : kSteel);
    for (int k = 1; k < 4; ++k) {
        double z = 13 + k * 10.5, s = 8 - k * 1.6;
        m.Box(V(-8, 6, z), V(s, s, 0.6), orc ? kLeather : kSteel);
    }
    Tank(m, V(16, -12, 13), 8, 10, orc ? kBrickWall : kSteel);
    m.Box(V(14, 14, 17), V(8, 7, 4), orc ? kPlanks : kWall);
    m.Box(V(14, 14, 21.6), V(8.6, 7.6, 0.8), kOwner);
    m.Box(V(0, -30.4, 11), V(30.4, 0.5, 2.2), kOwner);
    m.Box(V(-30.4, 0, 11), V(0.5, 30.4, 2.2), kOwner);
    m.Box(V(30.4, 0, 11), V(0.5, 30.4, 2.2), kOwner);
    Banner(m, V(-26, -26, 13), 20);
}

// Salvage yard: a shed and heaps of scrap.
void SalvageYard(Model& m, bool orc) {
    m.Box(V(-12, 12, 9), V(16, 12, 9), orc ? kPlanks : kWall);
    (orc ? GableRoof : HipRoof)(m, V(-12, 12, 18), 18, 14, 10, orc ? kThatchRoof : kSlateRoof);
    Door(m, V(-12, -0.2, 0), 9, 11);
    for (int i = 0; i < 7; ++i) {
        double x = 6 + (i % 3) * 8, y = -20 + (i / 3) * 9;
        m.Box(V(x, y, 2.5 + (i % 2) * 2), V(4, 3, 2.5), i % 3 ? kSteel : kPlanks, i * 23);
    }
    m.Rod(V(20, -4, 0), V(26, -6, 14), 1.0, kPlanks);
    m.Disc(V(12, 18, 6), V(1, 0.3, 0), 6, 1.2, kPlanks);
    Banner(m, V(-30, -16, 0), 24);
}

// Ring of power: a glowing circle of stones.
void RingOfPower(Model& m, bool) {
    m.Disc(V(0, 0, 0.8), V(0, 0, 1), 20, 0.8, kWall);
    m.Disc(V(0, 0, 1.8), V(0, 0, 1), 14, 0.4, kGlow);
    m.Disc(V(0, 0, 2.2), V(0, 0, 1), 10, 0.4, kWall);
    for (int i = 0; i < 6; ++i) {
        double ang = 2 * kPi * i / 6;
        m.Box(V(std::cos(ang) * 17, std::sin(ang) * 17, 6), V(2.2, 2.2, 6), kWall, -i * 60);
    }
}

// Runestone.
void Runestone(Model& m, bool) {
    m.Disc(V(0, 0, 0.8), V(0, 0, 1), 16, 0.8, kWall);
    m.Box(V(0, 0, 16), V(7, 4, 16), kWall, 0, {{{0.7, 0, 1}, 1.0}, {{-0.7, 0, 1}, 1.0}});
    for (int i = 0; i < 3; ++i)
        m.Box(V(0, -4.1, 9 + i * 7), V(2 - i * 0.3, 0.4, 1.6), kGlow);
}

// Goldmine: a rocky hill with a propped entrance.
void Goldmine(Model& m, bool) {
    Rocks(m, V(0, 6, 0), 40);
    m.Box(V(0, -17, 6.5), V(6.5, 5, 6.5), kDark);
    m.Rod(V(-7.5, -22, 0), V(-7.5, -22, 14), 1.6, kWood);
    m.Rod(V(7.5, -22, 0), V(7.5, -22, 14), 1.6, kWood);
    m.Rod(V(-9.5, -22, 14), V(9.5, -22, 14), 1.7, kWood);
    m.Box(V(0, -23, 0.6), V(10, 3, 0.6), kPlanks);
    m.Ellipsoid(V(-17, -24, 2), V(3.5, 3, 2.4), kGold);
    m.Ellipsoid(V(15, -22, 1.8), V(3, 2.5, 2.2), kGold);
    m.Ellipsoid(V(-6, 4, 27), V(3, 2.6, 2.2), kGold);
    m.Ellipsoid(V(12, 10, 18), V(2.6, 2.6, 2.2), kGold);
    m.Box(V(20, -27, 2.5), V(4, 2.5, 2.5), kPlanks, 20);
    m.Ellipsoid(V(20, -27, 5), V(3, 1.8, 1.2), kGold);
}

// A building site: a wooden frame on its ground, h as wide as the finished building's footprint.
void BuildingSite(Model& m, double h) {
    m.Box(V(0, 0, 0.5), V(h * 0.6, h * 0.6, 0.5), kThatchRoof);
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            m.Rod(V(i * h * 0.45, j * h * 0.45, 0), V(i * h * 0.45, j * h * 0.45, h * 0.5), 1.2,
                  kPlanks);
    m.Rod(V(-h * 0.45, -h * 0.45, h * 0.5), V(h * 0.45, -h * 0.45, h * 0.5), 1.0, kPlanks);
    m.Rod(V(-h * 0.45, h * 0.45, h * 0.5), V(h * 0.45, h * 0.45, h * 0.5), 1.0, kPlanks);
    LogPile(m, V(h * 0.2, -h * 0.1, 0), 3);
}

// Each building type and the part that draws it; a type not listed is drawn as bare ground.
struct BuildingPart {
    unsigned type;
    void (*draw)(Model& m, bool orc);
};

const BuildingPart kBuildingParts[] = {{kFarm, Farm},
                                       {kPigFarm, PigFarm},
                                       {kBarracks, Barracks},
                                       {kOrcBarracks, OrcBarracks},
                                       {kChurch, Church},
                                       {kTemple, Temple},
                                       {kGuardTower, GuardTower},
                                       {kWatchTower, WatchTower},
                                       {kStables, Stables},
                                       {kOgreCamp, OgreCamp},
                                       {kInventor, Inventor},
                                       {kGoblinWorkshop, GoblinWorkshop},
                                       {kAviary, Aviary},
                                       {kDragonRoost, DragonRoost},
                                       {kShipyard, Shipyard},
                                       {kOrcShipyard, Shipyard},
                                       {kTownHall, TownHall},
                                       {kGreatHall, GreatHall},
                                       {kLumberMill, LumberMill},
                                       {kOrcLumberMill, LumberMill},
                                       {kFoundry, Foundry},
                                       {kOrcFoundry, Foundry},
                                       {kWeaponsmith, Weaponsmith},
                                       {kRefinery, Refinery},
                                       {kOrcRefinery, Refinery},
                                       {kOilRig, OilRig},
                                       {kOrcOilRig, OilRig},
                                       {kSalvageYard, SalvageYard},
                                       {kOrcSalvageYard, SalvageYard},
                                       {kRingOfPower, RingOfPower},
                                       {kRunestone, Runestone},
                                       {kGoldmine, Goldmine}};

UnitArt Building(unsigned type, int pose) {
    UnitArt a;
    a.elevation = 45;
    a.groundShadow = true;
    const bool hall = type == kTownHall || type == kGreatHall;
    a.scale = hall ? 1.1 : 1.3;
    // pose 1 is a building site
    if (pose == 1) {
        BuildingSite(a.model, hall ? 50 : type == kFarm || type == kPigFarm ? 26 : 38);
        return a;
    }
    for (const BuildingPart& part : kBuildingParts)
        if (part.type == type)
            part.draw(a.model, type & 1);
    // An oil rig stands in the water: no shadow on the ground.
    if (type == kOilRig || type == kOrcOilRig)
        a.groundShadow = false;
    return a;
}

} // namespace

void AddYard(Model& m, unsigned type, double x0, double x1, double y0, double y1) {
    // Level ground in the sun takes the top shade of its ramp: paving on the two darker shades
    // of bone comes out a warm mid-tone.
    const Material paving{192, 2, false, Pattern::Paving, true};
    // Trodden earth and gravel in the terrain's own dirt and rock colours.
    const Material trodden{terrain::kLightDirt.first + 2, 4, false, Pattern::Grain, true};
    const Material gravel{terrain::kRock.first + 3, 4, false, Pattern::Grain, true};
    // An oil rig stands in the water: its ground is a lower deck.
    const Material deck{176, 4, false, Pattern::Planks, true};
    const bool orc = (type & 1) && type < kRingOfPower;
    const Material ground = type == kOilRig || type == kOrcOilRig ? deck
                            : type == kGoldmine                   ? gravel
                            : orc                                 ? trodden
                                                                  : paving;
    m.Box(V((x0 + x1) / 2, (y0 + y1) / 2, 0.4), V((x1 - x0) / 2, (y1 - y0) / 2, 0.4), ground);
}

namespace {

UnitArt ChooseArt(unsigned type, int pose) {
    switch (type) {
    case 0:
        return Footman(pose);
    case 1:
        return Grunt(pose);
    case 2:
        return Worker(false, pose);
    case 3:
        return Worker(true, pose);
    case 4:
        return Ballista(pose);
    case 5:
        return Catapult(pose);
    case 6:
        return Knight(pose);
    case 7:
        return Ogre(pose);
    case 8:
        return Archer(pose);
    case 9:
        return Troll(pose);
    case 10:
        return Wizard(pose);
    case 11:
        return Bombers(true, pose);
    case 12:
        return Bombers(false, pose);
    case 13:
        return DeathKnight(pose);
    case 26:
    case 27:
        return Tanker(type & 1, pose);
    case 28:
    case 29:
        return Transport(type & 1, pose);
    case 30:
    case 31:
        return Destroyer(type & 1, pose);
    case 32:
    case 33:
        return Battleship(type & 1, pose);
    case 40:
        return FlyingMachine(pose);
    case 41:
        return Balloon(pose);
    case 56:
        return Critter(pose);
    case 57:
        return Skeleton(pose);
    default:
        return Building(type, pose);
    }
}

} // namespace

UnitArt BuildUnitArt(unsigned type, int pose) {
    UnitArt a = ChooseArt(type, pose);
    // Land units stand about a cell high, ships fill their two cells.
    if (type <= 13 || type == 56 || type == 57)
        a.scale = 1.25;
    else if (type >= 26 && type <= 39)
        a.scale = 1.35;
    return a;
}

} // namespace demodata
