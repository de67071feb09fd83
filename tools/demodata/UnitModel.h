#pragma once
// Units and buildings are modelled as a few solid shapes and ray cast into sprite images, so that
// every facing of a unit comes from one model with the same light.
#include <cstdint>
#include <vector>

#include "tools/demodata/SpriteImage.h"

namespace demodata {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Normalized(Vec3 v);

// Surface marks, one shade darker: courses of shingles or stones, bricks, planks, rough grain,
// flagstones on level ground.
enum class Pattern : uint8_t { None, Courses, Bricks, Planks, Grain, Paving };

// A ramp of `shades` palette entries from dark to light starting at `base`; one shade is a fixed
// colour. Shiny materials get a highlight. Ground (a box lying flat) has no outline and frays
// into the terrain along its sides.
struct Material {
    uint8_t base = 0;
    uint8_t shades = 4;
    bool shiny = false;
    Pattern pattern = Pattern::None;
    bool ground = false;
};

enum class Shape { Sphere, Box, Cylinder, Cone };

// A clipping half-space n . p <= d in the shape's own unit space.
struct Clip {
    Vec3 n;
    double d;
};

// Model space: x right, y forward (the unit's heading), z up, units of one pixel.
class Model {
public:
    // Unit shape (sphere radius 1, cube and cylinder from -1 to 1, cone of radius 1 at z = -1 and
    // its tip at z = 1) taken to `centre` by the matrix with columns ax, ay, az.
    void Add(Shape shape, Vec3 centre, Vec3 ax, Vec3 ay, Vec3 az, Material m,
             std::vector<Clip> clips = {});

    void Ellipsoid(Vec3 c, Vec3 radii, Material m, std::vector<Clip> clips = {});
    // Axis-aligned box from its half sizes, turned by `yaw` degrees about z.
    void Box(Vec3 c, Vec3 half, Material m, double yaw = 0, std::vector<Clip> clips = {});
    // Shapes stretched along the segment a..b; a slab's width lies towards `widthHint`.
    void Limb(Vec3 a, Vec3 b, double radius, Material m);
    void Rod(Vec3 a, Vec3 b, double radius, Material m);
    void Slab(Vec3 a, Vec3 b, double halfWidth, double halfThickness, Vec3 widthHint, Material m);
    void Cone(Vec3 base, Vec3 tip, double radius, Material m);
    // A disc of radius r and half thickness t facing along `normal`.
    void Disc(Vec3 c, Vec3 normal, double r, double t, Material m);

    struct Part {
        Shape shape;
        Vec3 centre;
        double toLocal[3][3];
        double bound; // radius of a sphere round the centre that holds the part
        Material material;
        std::vector<Clip> clips;
    };
    const std::vector<Part>& Parts() const { return m_parts; }

private:
    std::vector<Part> m_parts;
};

struct Camera {
    double elevation = 40; // degrees above the horizon
    double heading = 0;    // degrees clockwise from north
    double anchorZ = 0;    // model height that lands on the image centre
    double anchorY = 0;    // model forward offset that lands on the image centre
    double anchorX = 0;    // model sideways offset that lands on the image centre
    bool groundShadow = false;
    double scale = 1;  // pixels per model unit
    double scaleY = 0; // down the image, when it differs from across (0: the same)
};

// Casts the model into a width x height image whose centre shows the anchor.
SpriteImage RenderModel(const Model& model, const Camera& camera, int width, int height);

} // namespace demodata
