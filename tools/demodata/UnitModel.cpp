#include "tools/demodata/UnitModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demodata {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kOutline = 204;
constexpr uint8_t kShadow = 205;
constexpr uint8_t kHighlight = 206;

Vec3 Apply(const double m[3][3], Vec3 v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 ApplyTransposed(const double m[3][3], Vec3 v) {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

double Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}

// Any two unit vectors at right angles to w.
void Perpendiculars(Vec3 w, Vec3& u, Vec3& v) {
    Vec3 helper = std::fabs(w.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    u = Normalized(Cross(helper, w));
    v = Cross(w, u);
}

// A turn about z, its sine and cosine taken once.
struct Turn {
    double c, s;
    explicit Turn(double degrees)
        : c(std::cos(degrees * kPi / 180)), s(std::sin(degrees * kPi / 180)) {}
    Vec3 operator()(Vec3 p) const { return {p.x * c - p.y * s, p.x * s + p.y * c, p.z}; }
};

Vec3 RotateZ(Vec3 p, double degrees) {
    double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

struct Interval {
    double in, out;
    Vec3 normal; // at the entry, in the shape's unit space
};

bool Slab(double o, double d, double& in, double& out, int axis, Vec3& normal) {
    if (std::fabs(d) < 1e-12)
        return o >= -1 && o <= 1;
    double t0 = (-1 - o) / d, t1 = (1 - o) / d;
    double sign = -1;
    if (t0 > t1) {
        std::swap(t0, t1);
        sign = 1;
    }
    if (t0 > in) {
        in = t0;
        normal = Vec3{};
        (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
    }
    out = std::min(out, t1);
    return in <= out;
}

// Roots of a t^2 + b t + c; false when there are none.
bool Roots(double a, double b, double c, double& t0, double& t1) {
    double disc = b * b - 4 * a * c;
    if (disc < 0)
        return false;
    double s = std::sqrt(disc);
    t0 = (-b - s) / (2 * a);
    t1 = (-b + s) / (2 * a);
    if (t0 > t1)
        std::swap(t0, t1);
    return true;
}

bool Intersect(const Model::Part& part, Vec3 o, Vec3 d, Interval& r) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    r.in = -inf;
    r.out = inf;
    switch (part.shape) {
    case Shape::Sphere: {
        double t0, t1;
        if (!Roots(Dot(d, d), 2 * Dot(o, d), Dot(o, o) - 1, t0, t1))
            return false;
        r.in = t0;
        r.out = t1;
        r.normal = o + d * t0;
        break;
    }
    case Shape::Box:
        if (!Slab(o.x, d.x, r.in, r.out, 0, r.normal) ||
            !Slab(o.y, d.y, r.in, r.out, 1, r.normal) || !Slab(o.z, d.z, r.in, r.out, 2, r.normal))
            return false;
        break;
    case Shape::Cylinder: {
        double a = d.x * d.x + d.y * d.y;
        if (a < 1e-12) {
            if (o.x * o.x + o.y * o.y > 1)
                return false;
        } else {
            double t0, t1;
            if (!Roots(a, 2 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - 1, t0, t1))
                return false;
            r.in = t0;
            r.out = t1;
            Vec3 p = o + d * t0;
            r.normal = {p.x, p.y, 0};
        }
        if (!Slab(o.z, d.z, r.in, r.out, 2, r.normal))
            return false;
        break;
    }
    case Shape::Cone: {
        double a = d.x * d.x + d.y * d.y - d.z * d.z / 4;
        double b = 2 * (o.x * d.x + o.y * d.y) + (1 - o.z) * d.z / 2;
        double c = o.x * o.x + o.y * o.y - (1 - o.z) * (1 - o.z) / 4;
        double s0 = -inf, s1 = inf;
        Vec3 capNormal;
        if (!Slab(o.z, d.z, s0, s1, 2, capNormal))
            return false;
        auto side = [&](double t) {
            Vec3 p = o + d * t;
            return Vec3{2 * p.x, 2 * p.y, (1 - p.z) / 2};
        };
        double t0, t1;
        if (std::fabs(a) < 1e-12 || !Roots(a, b, c, t0, t1)) {
            if (c > 0 && std::fabs(a) >= 1e-12 && a > 0)
                return false;
            if (std::fabs(a) < 1e-12 && std::fabs(b) > 1e-12) {
                double t = -c / b;
                t0 = b > 0 ? -inf : t;
                t1 = b > 0 ? t : inf;
                a = 1; // one inside interval [t0, t1]
            } else if (c > 0) {
                return false;
            } else {
                t0 = -inf;
                t1 = inf;
                a = 1;
            }
        }
        if (a > 0) {
            r.in = std::max(t0, s0);
            r.out = std::min(t1, s1);
            r.normal = t0 > s0 ? side(t0) : capNormal;
        } else {
            // Outside the roots: the lower nappe lies on one side, the slab keeps it.
            if (s0 < t0) {
                r.in = s0;
                r.out = std::min(t0, s1);
                r.normal = capNormal;
            } else {
                r.in = std::max(t1, s0);
                r.out = s1;
                r.normal = t1 > s0 ? side(t1) : capNormal;
            }
        }
        if (r.in > r.out)
            return false;
        break;
    }
    }
    for (const Clip& clip : part.clips) {
        double nd = Dot(clip.n, d), no = Dot(clip.n, o);
        if (std::fabs(nd) < 1e-12) {
            if (no > clip.d)
                return false;
            continue;
        }
        double t = (clip.d - no) / nd;
        if (nd > 0) {
            r.out = std::min(r.out, t);
        } else if (t > r.in) {
            r.in = t;
            r.normal = clip.n;
        }
        if (r.in > r.out)
            return false;
    }
    return r.out > 0;
}

struct Hit {
    double t;
    const Model::Part* part;
    Vec3 normal; // model space
    Vec3 point;  // model space
};

double Frac(double v) {
    return v - std::floor(v);
}

uint32_t Hash(int x, int y, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Whether the surface point p (model space) lies in a mark of the pattern.
bool Marked(Pattern pattern, Vec3 p, Vec3 n) {
    switch (pattern) {
    case Pattern::None:
        return false;
    case Pattern::Courses:
        return Frac(p.z / 3.5) < 0.28;
    case Pattern::Bricks: {
        if (std::fabs(n.z) > 0.8) // tops show no joints
            return false;
        if (Frac(p.z / 4.0) < 0.25)
            return true;
        double along = std::fabs(n.x) > std::fabs(n.y) ? p.y : p.x;
        double offset = static_cast<int>(std::floor(p.z / 4.0)) % 2 ? 0.5 : 0;
        return Frac(along / 7.0 + offset) < 0.12;
    }
    case Pattern::Planks: {
        if (std::fabs(n.z) > 0.8)
            return Frac((p.x + p.y) / 4.5) < 0.2;
        double along = std::fabs(n.x) > std::fabs(n.y) ? p.y : p.x;
        return Frac(along / 4.5) < 0.22;
    }
    case Pattern::Paving: {
        if (std::fabs(n.z) < 0.8)
            return false;
        // Rows of flagstones of uneven lengths.
        const int row = static_cast<int>(std::floor(p.y / 9.0));
        const double offset = (Hash(row, 0, 11) % 100) / 100.0;
        return Frac(p.y / 9.0) < 0.1 || Frac(p.x / 13.0 + offset) < 0.07;
    }
    case Pattern::Grain:
        return Hash(static_cast<int>(std::floor(p.x / 1.5)),
                    static_cast<int>(std::floor(p.y / 1.5)),
                    static_cast<int>(std::floor(p.z / 1.5))) %
                   5 ==
               0;
    }
    return false;
}

// Ground thins out over its last few pixels to each side, so that it blends into the terrain.
bool Frayed(const Model::Part& part, Vec3 point, int ix, int iy, double scale) {
    constexpr double kFringe = 4.5; // pixels
    const Vec3 local = Apply(part.toLocal, point - part.centre);
    double edge = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        const double* row = part.toLocal[axis];
        const double half = 1 / std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        edge = std::min(edge, (1 - std::fabs(axis == 0 ? local.x : local.y)) * half * scale);
    }
    if (edge >= kFringe)
        return false;
    return (Hash(ix, iy, 7) % 1000) / 1000.0 > edge / kFringe;
}

using PartList = std::vector<const Model::Part*>;

bool Cast(const PartList& parts, Vec3 o, Vec3 d, Hit& best) {
    best.t = std::numeric_limits<double>::infinity();
    best.part = nullptr;
    for (const Model::Part* p : parts) {
        const Model::Part& part = *p;
        Vec3 oc = part.centre - o;
        double along = Dot(oc, d);
        if (Dot(oc, oc) - along * along > part.bound * part.bound)
            continue;
        Interval r;
        if (!Intersect(part, Apply(part.toLocal, o - part.centre), Apply(part.toLocal, d), r))
            continue;
        if (r.in > 0 && r.in < best.t) {
            best.t = r.in;
            best.part = &part;
            best.normal = Normalized(ApplyTransposed(part.toLocal, r.normal));
            best.point = o + d * r.in;
        }
    }
    return best.part != nullptr;
}

} // namespace

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalized(Vec3 v) {
    double l = Length(v);
    return l > 0 ? v * (1 / l) : Vec3{0, 0, 1};
}

void Model::Add(Shape shape, Vec3 centre, Vec3 ax, Vec3 ay, Vec3 az, Material m,
                std::vector<Clip> clips) {
    Part p;
    p.shape = shape;
    p.centre = centre;
    p.material = m;
    p.clips = std::move(clips);
    double a[3][3] = {{ax.x, ay.x, az.x}, {ax.y, ay.y, az.y}, {ax.z, ay.z, az.z}};
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::fabs(det) < 1e-12)
        return; // a flat part shows nothing
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            p.toLocal[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    p.bound = (Length(ax) + Length(ay) + Length(az)) * 1.01;
    m_parts.push_back(std::move(p));
}

void Model::Ellipsoid(Vec3 c, Vec3 r, Material m, std::vector<Clip> clips) {
    Add(Shape::Sphere, c, {r.x, 0, 0}, {0, r.y, 0}, {0, 0, r.z}, m, std::move(clips));
}

void Model::Box(Vec3 c, Vec3 h, Material m, double yaw, std::vector<Clip> clips) {
    Add(Shape::Box, c, RotateZ({h.x, 0, 0}, -yaw), RotateZ({0, h.y, 0}, -yaw), {0, 0, h.z}, m,
        std::move(clips));
}

void Model::Limb(Vec3 a, Vec3 b, double radius, Material m) {
    Vec3 axis = (b - a) * 0.5;
    Vec3 w = Normalized(axis), u, v;
    Perpendiculars(w, u, v);
    Add(Shape::Sphere, (a + b) * 0.5, u * radius, v * radius, w * (Length(axis) + radius * 0.6), m);
}

void Model::Rod(Vec3 a, Vec3 b, double radius, Material m) {
    Vec3 axis = (b - a) * 0.5;
    Vec3 w = Normalized(axis), u, v;
    Perpendiculars(w, u, v);
    Add(Shape::Cylinder, (a + b) * 0.5, u * radius, v * radius, axis, m);
}

void Model::Slab(Vec3 a, Vec3 b, double halfWidth, double halfThickness, Vec3 widthHint,
                 Material m) {
    Vec3 axis = (b - a) * 0.5;
    Vec3 w = Normalized(axis);
    Vec3 u = Normalized(widthHint - w * Dot(widthHint, w));
    Vec3 v = Cross(w, u);
    Add(Shape::Box, (a + b) * 0.5, u * halfWidth, v * halfThickness, axis, m);
}

void Model::Cone(Vec3 base, Vec3 tip, double radius, Material m) {
    Vec3 axis = (tip - base) * 0.5;
    Vec3 w = Normalized(axis), u, v;
    Perpendiculars(w, u, v);
    Add(Shape::Cone, (base + tip) * 0.5, u * radius, v * radius, axis, m);
}

void Model::Disc(Vec3 c, Vec3 normal, double r, double t, Material m) {
    Vec3 w = Normalized(normal), u, v;
    Perpendiculars(w, u, v);
    Add(Shape::Cylinder, c, u * r, v * r, w * t, m);
}

SpriteImage RenderModel(const Model& model, const Camera& camera, int width, int height) {
    double e = camera.elevation * kPi / 180;
    Vec3 up{0, std::sin(e), std::cos(e)};
    Vec3 dir{0, std::cos(e), -std::sin(e)};
    Vec3 light = Normalized({-0.5, -0.3, 0.8});
    Vec3 half = Normalized(light - dir);
    Vec3 anchor{camera.anchorX, camera.anchorY, camera.anchorZ};
    const double scaleY = camera.scaleY > 0 ? camera.scaleY : camera.scale;
    // Rays go into model space by the heading; normals come back the other way.
    Turn toModel(camera.heading), toWorld(-camera.heading);
    Vec3 dirModel = toModel(dir);

    // Each 8 x 8 tile of the image only tries the parts whose bounding spheres reach into it.
    constexpr int kTile = 8;
    int tilesX = (width + kTile - 1) / kTile, tilesY = (height + kTile - 1) / kTile;
    std::vector<PartList> bins(static_cast<size_t>(tilesX * tilesY));
    // Shadows are cast by everything that stands above the ground.
    PartList casters;
    for (const Model::Part& part : model.Parts()) {
        if (!part.material.ground)
            casters.push_back(&part);
        Vec3 c = toWorld(part.centre) - anchor;
        double px = c.x * camera.scale + width / 2.0, py = -Dot(c, up) * scaleY + height / 2.0;
        double r = part.bound * std::max(camera.scale, scaleY) + 1;
        int x0 = std::max(0, static_cast<int>(std::floor((px - r) / kTile)));
        int x1 = std::min(tilesX - 1, static_cast<int>(std::floor((px + r) / kTile)));
        int y0 = std::max(0, static_cast<int>(std::floor((py - r) / kTile)));
        int y1 = std::min(tilesY - 1, static_cast<int>(std::floor((py + r) / kTile)));
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx)
                bins[static_cast<size_t>(ty * tilesX + tx)].push_back(&part);
    }

    size_t count = static_cast<size_t>(width * height);
    std::vector<Hit> hits(count);
    std::vector<bool> hit(count, false);
    for (int iy = 0; iy < height; ++iy)
        for (int ix = 0; ix < width; ++ix) {
            const PartList& parts = bins[static_cast<size_t>((iy / kTile) * tilesX + ix / kTile)];
            if (parts.empty())
                continue;
            double sx = (ix + 0.5 - width / 2.0) / camera.scale;
            double sy = (iy + 0.5 - height / 2.0) / scaleY;
            Vec3 p = anchor + Vec3{sx, 0, 0} - up * sy - dir * 400;
            size_t i = static_cast<size_t>(iy * width + ix);
            hit[i] = Cast(parts, toModel(p), dirModel, hits[i]);
        }

    SpriteImage image(width, height);
    for (int iy = 0; iy < height; ++iy)
        for (int ix = 0; ix < width; ++ix) {
            size_t i = static_cast<size_t>(iy * width + ix);
            if (!hit[i])
                continue;
            const Hit& h = hits[i];
            const Material& m = h.part->material;
            if (m.ground && Frayed(*h.part, h.point, ix, iy, camera.scale))
                continue;
            if (m.shades <= 1) {
                image.Set(ix, iy, m.base);
                continue;
            }
            // A part seen behind a nearer one gets its darkest shade along the edge.
            bool edge = false;
            const int nx[4] = {1, -1, 0, 0}, ny[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int qx = ix + nx[k], qy = iy + ny[k];
                if (qx < 0 || qy < 0 || qx >= width || qy >= height)
                    continue;
                size_t q = static_cast<size_t>(qy * width + qx);
                if (hit[q] && hits[q].part != h.part && hits[q].t < h.t - 3.5 / camera.scale)
                    edge = true;
            }
            Vec3 n = Normalized(toWorld(h.normal));
            if (Dot(n, dir) > 0)
                n = n * -1;
            double diffuse = std::max(0.0, Dot(n, light));
            double intensity = 0.28 + 0.8 * diffuse;
            int level = static_cast<int>(std::floor(intensity * m.shades));
            level = std::clamp(level, 0, m.shades - 1);
            if (Marked(m.pattern, h.point, h.normal))
                level = std::max(0, level - 1);
            if (edge)
                level = 0;
            Hit shade;
            if (m.ground && Cast(casters, h.point + toModel(light) * 0.5, toModel(light), shade))
                level = 0;
            int16_t colour = static_cast<int16_t>(m.base + level);
            if (m.shiny && !edge && std::pow(std::max(0.0, Dot(n, half)), 24) > 0.5)
                colour = kHighlight;
            image.Set(ix, iy, colour);
        }

    // Outline round the silhouette, then a dithered ground shadow where nothing else is drawn.
    SpriteImage result = image;
    for (int iy = 0; iy < height; ++iy)
        for (int ix = 0; ix < width; ++ix) {
            if (image.At(ix, iy) != kClear)
                continue;
            bool near = false;
            for (int k = 0; k < 4 && !near; ++k) {
                int qx = ix + (k == 0) - (k == 1), qy = iy + (k == 2) - (k == 3);
                near = qx >= 0 && qy >= 0 && qx < width && qy < height &&
                       image.At(qx, qy) != kClear &&
                       !hits[static_cast<size_t>(qy * width + qx)].part->material.ground;
            }
            if (near) {
                result.Set(ix, iy, kOutline);
                continue;
            }
            if (!camera.groundShadow || ((ix + iy) & 1))
                continue;
            double sx = (ix + 0.5 - width / 2.0) / camera.scale;
            double sy = (iy + 0.5 - height / 2.0) / scaleY;
            Vec3 p = anchor + Vec3{sx, 0, 0} - up * sy;
            // Slide along the view ray down to the ground.
            if (dir.z >= 0)
                continue;
            Vec3 g = p + dir * (-p.z / dir.z);
            Hit shadowHit;
            Vec3 from = toModel(g + light * 0.5);
            if (Cast(casters, from, toModel(light), shadowHit))
                result.Set(ix, iy, kShadow);
        }
    return result;
}

} // namespace demodata
