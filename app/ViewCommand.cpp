/*
 * Flies a camera down a road in a window, over either a test road built here from generated meshes
 * and textures or a content world opened through RoadView, where one template can also be shown
 * with a camera circling it. RunView drives it: it checks the options and the display, opens the
 * window, attaches a Runtime, builds the scene, runs the frames and detaches. On the test road the
 * flyer moves the camera in Update, and the streamer then recycles segments, gantries and cars
 * around it in LateUpdate. Scene objects hold plain pointers into ViewResources, which has to
 * outlive their use.
 */
#include "app/ViewCommand.h"
#include "app/InstallLayout.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <imgui.h>
#include <nlohmann/json.hpp>
#include <CLI/CLI.hpp>

#include "app/FrameBenchReport.h"
#include "app/NumberOption.h"
#include "app/RoadView.h"
#include "desktop/DesktopApp.h"
#include "desktop/audio/OpenAlOutput.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonText.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "game/progression/StickerSet.h"

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Texture2D;
using engine::Vector3;

// Everything the test scene made that no scene object owns.
struct ViewResources {
    // The vectors hold pointers, not objects, so the addresses handed out stay valid when a vector
    // grows. Members are destroyed in reverse order: materials go before the textures they refer
    // to.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<std::unique_ptr<Material>> materials;

    // The caller gets a borrowed pointer and must not delete it; the mesh lives as long as this
    // struct.
    Mesh* NewMesh(const char* name) { return meshes.emplace_back(std::make_unique<Mesh>(name)).get(); }
    Texture2D* NewTexture(int w, int h, const char* name) {
        return textures.emplace_back(std::make_unique<Texture2D>(w, h, name)).get();
    }
    Material* NewMaterial(const char* name, const char* shader, const Color& color) {
        Material* m = materials.emplace_back(std::make_unique<Material>(name, shader)).get();
        // Shaders without a main colour are left alone, so the colour passed for such a material
        // has no effect.
        if (m->HasProperty(Material::COLOR_ID)) m->SetColor(color);
        return m;
    }
};

namespace {

// With 8 m grass tiles a segment holds 48 / 8 = 6 of them. A length that broke either pattern
// would show a seam at every joint.
constexpr float SEGMENT_LENGTH = 48.0f;  // a whole number of dash periods and grass tiles
constexpr int SEGMENT_COUNT = 8;         // 384 m of road: past the end of the fog
constexpr float GRASS_TILE = 8.0f;
// Outer edge of the grass strips, measured from the centre line of the road.
constexpr float GROUND_HALF_WIDTH = 420.0f;
// The asphalt lies 2 cm above the grass, which is at height 0.
constexpr float ROAD_Y = 0.02f;
constexpr int TRAFFIC_COUNT = 14;
// The outer lanes run slower, as on a real road; one speed per lane keeps cars apart.
constexpr float TRAFFIC_LANES[4] = {ViewScene::LANES[0], ViewScene::LANES[1], ViewScene::LANES[3], ViewScene::LANES[4]};
// In m/s, with the same index as TRAFFIC_LANES. The camera's lane 2 is left out there, so index 2
// means road lane 3 at 26 m/s.
constexpr float LANE_SPEEDS[4] = {17.0f, 22.0f, 26.0f, 30.0f};

// ---- mesh building: the engine's winding, a triangle faces where its corners run clockwise ----

class MeshBuilder {
public:
    // Only borrows the mesh. Each call below appends to it, so one mesh can collect many shapes
    // before Finish.
    explicit MeshBuilder(Mesh& mesh) : _m(mesh) {}

    // A rectangle around `centre` spanned by the half axes u and v, facing cross(u, v).
    void Quad(const Vector3& centre, const Vector3& u, const Vector3& v, const Color& color,
              engine::Vector2 uvMin = {0, 0}, engine::Vector2 uvMax = {1, 1}) {
        // Indices count from the start of the whole mesh, so the new corners are offset by the
        // vertices already there.
        auto base = static_cast<int32_t>(_m.vertices.size());
        // u and v must not be parallel or zero, or their cross product gives no direction to face.
        Vector3 n = Vector3::Cross(u, v).normalized();
        const Vector3 corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
        const engine::Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            _m.vertices.push_back(corners[i]);
            _m.normals.push_back(n);
            _m.uv.push_back(uvs[i]);
            _m.colors.push_back(color);
        }
        // The corners go round from -u-v by way of +u. Both triangles keep that direction, so both
        // face along n.
        for (int i : {0, 1, 3, 1, 2, 3}) _m.triangles.push_back(base + i);
    }

    // Ground-facing rectangle over x0..x1, z0..z1 at height y, texture u across x and v along z.
    void Flat(float x0, float x1, float z0, float z1, float y, engine::Vector2 uvMin, engine::Vector2 uvMax,
              const Color& color = Color::white()) {
        Vector3 centre((x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f);
        // cross(x, z) points down: span it with (z, x) and swap the texture axes to match.
        auto base = static_cast<int32_t>(_m.vertices.size());
        // Expects x0 < x1 and z0 < z1. Swapping one pair would turn the triangles over while the
        // normals still pointed up.
        const Vector3 corners[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
        const engine::Vector2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            _m.vertices.push_back(corners[i]);
            _m.normals.push_back(Vector3::up());
            _m.uv.push_back(uvs[i]);
            _m.colors.push_back(color);
        }
        (void)centre;
        // The reverse of the order in Quad: with x and z as the spanning axes, that order would
        // face the ground and the surface would vanish from above.
        for (int i : {0, 3, 2, 0, 2, 1}) _m.triangles.push_back(base + i);
    }

    // An axis-aligned box (turned by `yaw` degrees about its vertical axis).
    void Box(const Vector3& centre, const Vector3& size, const Color& color, float yaw = 0.0f) {
        // Only the x and z half axes are turned; y stays upright, so a yawed box still stands
        // level.
        engine::Quaternion q = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
        Vector3 x = q * Vector3(size.x * 0.5f, 0, 0), y(0, size.y * 0.5f, 0), z = q * Vector3(0, 0, size.z * 0.5f);
        // Each face gets its half axes in the order whose cross product points outward: y, z for
        // +x and z, y for -x. Swapping a pair turns that face inside out. Faces share no corners,
        // which gives flat shading from 24 vertices and 12 triangles.
        Quad(centre + x, y, z, color);
        Quad(centre - x, z, y, color);
        Quad(centre + y, z, x, color);
        Quad(centre - y, x, z, color);
        Quad(centre + z, x, y, color);
        Quad(centre - z, y, x, color);
    }

    // Call once the last shape is in, since the bounds are taken from the vertices present at this
    // moment.
    void Finish() {
        _m.RecalculateBounds();
        _m.MarkChanged();
    }

private:
    Mesh& _m;
};

// ---- procedural textures ----

float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are
    // fine, and equal inputs give an equal result.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 bits and divides by the largest value they hold, so the result runs from 0 to 1
    // with both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise that tiles every `period` cells.
float TileNoise(float x, float y, int period, uint32_t seed) {
    // floor rather than a plain cast, which would round negative coordinates towards zero and
    // leave the fraction below 0.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // % keeps the sign of its left side, so the period is added and the remainder taken again:
        // with period 8, cell -1 gives -1 + 8 = 7, the last cell. The period must be positive.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Eases the fraction so that the slope is zero at cell borders and the grid doesn't show as
    // creases; 0, 0.5 and 1 stay as they are.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Blends along x on the lower and the upper cell row, then between the two rows along y.
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// How much of the pixel span [a, b] a stripe [c - w/2, c + w/2] covers.
float Cover(float a, float b, float c, float w) {
    // Needs a < b. The span 0 to 0.02 and a stripe 0.04 wide centred at 0.03 overlap from 0.01 to
    // 0.02, which gives 0.5. Painting by coverage keeps the edges of thin lines smooth where a yes
    // or no per pixel would make them jagged.
    float lo = std::fmax(a, c - w * 0.5f), hi = std::fmin(b, c + w * 0.5f);
    return hi > lo ? (hi - lo) / (b - a) : 0.0f;
}

// Blue is raised by 2 percent, which gives the asphalt a slightly cool tone.
Color32 Grey(float v) { return Color32::FromColor(Color(v, v, v * 1.02f)); }

// Across the shoulders and five lanes (u) and one dash period (v).
Texture2D* MakeRoadTexture(ViewResources& keep) {
    const int W = 1024, H = 256;
    Texture2D* t = keep.NewTexture(W, H, "Road");
    const float S = ViewScene::SHOULDER_HALF_WIDTH;
    t->Fill([&](int i, int j) {
        // The left and right edges of this pixel column in metres from the centre line; Cover
        // needs both, while the lane tests use the middle.
        float x0 = -S + 2.0f * S * static_cast<float>(i) / W, x1 = -S + 2.0f * S * static_cast<float>(i + 1) / W;
        float x = (x0 + x1) * 0.5f;
        float z = ViewScene::DASH_PERIOD * (static_cast<float>(j) + 0.5f) / H;
        // Two scales of noise, per pixel and per 16 pixels, each centred on zero. Together they
        // stay within 0.045 either way, so they vary the brightness without shifting its average.
        float grain = (Hash(i, j, 7) - 0.5f) * 0.05f + (TileNoise(i / 16.0f, j / 16.0f, W / 16, 3) - 0.5f) * 0.04f;
        float v;
        if (std::fabs(x) > ViewScene::ROAD_HALF_WIDTH) {
            // The shoulders are lighter and a little rougher than the lanes.
            v = 0.40f + grain * 1.4f;
        } else {
            v = 0.30f + grain;
            // Wheel tracks darken the lanes a little.
            for (float lane : ViewScene::LANES)
                for (float side : {-0.85f, 0.85f}) {
                    float d = std::fabs(x - (lane + side));
                    // Strongest in the middle of the track, where it takes off 0.025, and gone
                    // 0.45 m to either side, so the track has no hard border.
                    if (d < 0.45f) v -= 0.025f * (1.0f - d / 0.45f);
                }
        }
        // The edge lines don't depend on z, so they run unbroken when the texture repeats along
        // the road.
        float white = Cover(x0, x1, -ViewScene::EDGE_LINE, ViewScene::EDGE_LINE_WIDTH) +
                      Cover(x0, x1, ViewScene::EDGE_LINE, ViewScene::EDGE_LINE_WIDTH);
        // Lane lines are painted only in the first DASH_LENGTH metres of the period; the rest of
        // the texture is the gap between dashes.
        if (z < ViewScene::DASH_LENGTH)
            for (float line : ViewScene::LANE_LINES) white += Cover(x0, x1, line, ViewScene::LINE_WIDTH);
        // Stripes that share a pixel could add up to more than full cover, and the blend below
        // would then overshoot the paint colour.
        white = std::fmin(white, 1.0f);
        // Blends asphalt towards paint by coverage. Without grain, a half covered lane pixel goes
        // from 0.30 to 0.30 + 0.60 * 0.5 = 0.60. The paint keeps half the grain so it doesn't look
        // flat.
        v = v + (0.9f + grain * 0.5f - v) * white;
        return Grey(v);
    });
    // The road is seen at a shallow angle far into the distance, where fine lines would shimmer
    // without blending between mip levels.
    t->SetFilterMode(engine::FilterMode::Trilinear);
    t->Apply();
    return t;
}

Texture2D* MakeGrassTexture(ViewResources& keep) {
    const int N = 256;
    Texture2D* t = keep.NewTexture(N, N, "Grass");
    t->Fill([&](int i, int j) {
        // The period is the number of cells across the texture, 256 / 32 = 8 here and 256 / 8 = 32
        // below, so opposite edges match and the tile repeats without a seam.
        float broad = TileNoise(i / 32.0f, j / 32.0f, N / 32, 11);
        float mid = TileNoise(i / 8.0f, j / 8.0f, N / 8, 12);
        float fine = Hash(i, j, 13);
        // Stays between 0.59 and 1.16. The largest colour factor is 0.47, so no channel can reach
        // 1 and clip.
        float v = 0.75f + broad * 0.25f + (mid - 0.5f) * 0.2f + (fine - 0.5f) * 0.12f;
        return Color32::FromColor(Color(0.30f * v, 0.47f * v, 0.19f * v));
    });
    t->SetFilterMode(engine::FilterMode::Trilinear);
    t->Apply();
    return t;
}

// ---- scene objects ----

GameObject* MakeRenderer(const char* name, Mesh* mesh, Material* material, GameObject* parent = nullptr) {
    // Mesh and material are shared, not copied, so many objects can use the same pair. Both must
    // stay alive in ViewResources while the object is drawn.
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

Mesh* MakeRoadMesh(ViewResources& keep) {
    Mesh* m = keep.NewMesh("RoadSegment");
    MeshBuilder b(*m);
    // The texture holds one dash period, so v counts periods along the segment. It has to come out
    // whole for the dashes to carry on into the next segment.
    float periods = SEGMENT_LENGTH / ViewScene::DASH_PERIOD;
    b.Flat(-ViewScene::SHOULDER_HALF_WIDTH, ViewScene::SHOULDER_HALF_WIDTH, 0.0f, SEGMENT_LENGTH, ROAD_Y, {0, 0},
           {1, periods});
    b.Finish();
    return m;
}

Mesh* MakeGroundMesh(ViewResources& keep) {
    Mesh* m = keep.NewMesh("GroundSegment");
    MeshBuilder b(*m);
    const float S = ViewScene::SHOULDER_HALF_WIDTH, G = GROUND_HALF_WIDTH;
    // Two strips beside the road, so that nothing lies under the asphalt to fight it for depth.
    b.Flat(-G, -S, 0.0f, SEGMENT_LENGTH, 0.0f, {-G / GRASS_TILE, 0}, {-S / GRASS_TILE, SEGMENT_LENGTH / GRASS_TILE});
    // Texture coordinates are metres divided by the tile size, so the grass keeps its scale
    // whatever the width of the strip.
    b.Flat(S, G, 0.0f, SEGMENT_LENGTH, 0.0f, {S / GRASS_TILE, 0}, {G / GRASS_TILE, SEGMENT_LENGTH / GRASS_TILE});
    b.Finish();
    return m;
}

// Guard rails, their posts and street lamps along one segment.
Mesh* MakeFurnitureMesh(ViewResources& keep) {
    Mesh* m = keep.NewMesh("RoadFurniture");
    MeshBuilder b(*m);
    const Color metal(0.62f, 0.64f, 0.66f), post(0.40f, 0.40f, 0.42f), lamp(1.0f, 0.95f, 0.80f);
    for (float side : {-1.0f, 1.0f}) {
        float x = side * (ViewScene::SHOULDER_HALF_WIDTH + 0.35f);
        // One box for the whole segment length, so the rails of neighbouring segments meet end to
        // end.
        b.Box({x, 0.62f, SEGMENT_LENGTH * 0.5f}, {0.08f, 0.32f, SEGMENT_LENGTH}, metal);
        // Posts stand at 2, 6, up to 46 m, twelve a side. The next segment's first post is at 48 +
        // 2, so the 4 m spacing holds across the joint.
        for (float z = 2.0f; z < SEGMENT_LENGTH; z += 4.0f)
            b.Box({x + side * 0.12f, 0.4f, z}, {0.12f, 0.8f, 0.12f}, post);
        // One lamp per side, staggered.
        float lz = side < 0 ? 6.0f : 30.0f, lx = side * (ViewScene::SHOULDER_HALF_WIDTH + 1.2f);
        // Left lamps stand at 6 m and right ones at 30 m, half a segment apart, so along the road
        // a lamp follows every 24 m on alternating sides, also across joints.
        b.Box({lx, 4.0f, lz}, {0.22f, 8.0f, 0.22f}, post);
        // Subtracting along side makes the arm reach inward over the road, from just behind the
        // post to 2.3 m in front of it.
        b.Box({lx - side * 1.1f, 7.95f, lz}, {2.4f, 0.14f, 0.18f}, post);
        b.Box({lx - side * 2.1f, 7.82f, lz}, {0.7f, 0.12f, 0.32f}, lamp);
    }
    b.Finish();
    return m;
}

// Draws from the caller's stream, so every call gives a different group and moves the stream on
// for whoever uses it next.
Mesh* MakeTreesMesh(ViewResources& keep, engine::RandomStream& random, int count) {
    Mesh* m = keep.NewMesh("Trees");
    MeshBuilder b(*m);
    for (int i = 0; i < count; ++i) {
        float side = random.Range(0, 2) == 0 ? -1.0f : 1.0f;
        // Trees keep 15 to 70 m from the centre line, clear of the lanes.
        float x = side * random.Range(15.0f, 70.0f), z = random.Range(0.0f, SEGMENT_LENGTH);
        float s = random.Range(0.8f, 1.5f), yaw = random.Range(0.0f, 90.0f);
        Color leaf(random.Range(0.16f, 0.26f), random.Range(0.34f, 0.46f), random.Range(0.12f, 0.18f));
        // Sizes and heights all scale with s, so the parts stay joined: the trunk reaches 2.2 s,
        // the crown spans 2.0 s to 4.4 s and the top starts at 4.2 s.
        b.Box({x, 1.1f * s, z}, {0.45f * s, 2.2f * s, 0.45f * s}, Color(0.36f, 0.25f, 0.16f), yaw);
        b.Box({x, 3.2f * s, z}, {3.0f * s, 2.4f * s, 3.0f * s}, leaf, yaw);
        b.Box({x, 4.9f * s, z}, {2.0f * s, 1.4f * s, 2.0f * s}, leaf * 1.12f, yaw + 45.0f);
    }
    b.Finish();
    return m;
}

// Painted parts of a car (tinted by the car's material) and the rest (glass, tyres, lights).
Mesh* MakeCarBody(ViewResources& keep) {
    Mesh* m = keep.NewMesh("CarBody");
    MeshBuilder b(*m);
    // The origin is on the ground under the middle of the car, with the front towards +z. White
    // vertices let the paint colour of the material come through unchanged. The body ends at 0.97
    // m and the roof starts at 1.45 m; the glass of the details mesh fills that gap.
    b.Box({0, 0.66f, 0}, {1.82f, 0.62f, 4.3f}, Color::white());
    b.Box({0, 1.49f, -0.25f}, {1.6f, 0.08f, 2.0f}, Color::white());
    b.Finish();
    return m;
}

Mesh* MakeCarDetails(ViewResources& keep) {
    Mesh* m = keep.NewMesh("CarDetails");
    MeshBuilder b(*m);
    const Color glass(0.10f, 0.12f, 0.15f), tyre(0.05f, 0.05f, 0.05f), tail(0.9f, 0.08f, 0.06f),
        head(1.0f, 0.97f, 0.85f), trim(0.12f, 0.12f, 0.13f);
    // Reaches from 0.97 to 1.45 m, exactly between body and roof, so changing either height in
    // MakeCarBody means changing this box too.
    b.Box({0, 1.21f, -0.25f}, {1.56f, 0.48f, 2.1f}, glass);
    // Centre height is half the wheel's height, so the tyres touch y = 0. They stand 2 cm out of
    // the body's sides to stay visible.
    for (float sx : {-0.78f, 0.78f})
        for (float sz : {-1.35f, 1.35f}) b.Box({sx, 0.33f, sz}, {0.3f, 0.66f, 0.66f}, tyre);
    for (float sx : {-0.62f, 0.62f}) {
        // The body ends 2.15 m from the middle and the lights reach 2.20 m, so they stand out
        // instead of being buried in the paint.
        b.Box({sx, 0.82f, -2.17f}, {0.42f, 0.16f, 0.06f}, tail);
        b.Box({sx, 0.80f, 2.17f}, {0.40f, 0.14f, 0.06f}, head);
    }
    b.Box({0, 0.42f, -2.18f}, {1.84f, 0.16f, 0.1f}, trim);
    b.Box({0, 0.42f, 2.18f}, {1.84f, 0.16f, 0.1f}, trim);
    b.Finish();
    return m;
}

// Returns the steel frame and hands the sign board back through board. They are separate meshes
// because the board takes a material of its own.
Mesh* MakeGantryMesh(ViewResources& keep, Mesh*& board) {
    Mesh* m = keep.NewMesh("Gantry");
    MeshBuilder b(*m);
    const Color steel(0.55f, 0.57f, 0.6f);
    // The beam's centre lies 0.35 m above the top of the sign. The posts rise to that height and
    // end inside the beam.
    const float px = ViewScene::SHOULDER_HALF_WIDTH + 0.6f, beamY = ViewScene::SIGN_TOP + 0.35f;
    for (float side : {-1.0f, 1.0f}) b.Box({side * px, beamY * 0.5f, 0}, {0.35f, beamY, 0.35f}, steel);
    b.Box({0, beamY, 0}, {2.0f * px + 0.35f, 0.3f, 0.3f}, steel);
    b.Finish();

    board = keep.NewMesh("GantrySign");
    MeshBuilder s(*board);
    float h = ViewScene::SIGN_TOP - ViewScene::SIGN_BOTTOM;
    // Set 0.2 m towards -z, the side a camera flying along +z comes from, so the board is in front
    // of the frame.
    s.Box({0, ViewScene::SIGN_BOTTOM + h * 0.5f, -0.2f}, {ViewScene::SIGN_HALF_WIDTH * 2.0f, h, 0.12f}, Color::white());
    s.Finish();
    return m;
}

// ---- behaviours ----

class ViewFlyer final : public engine::MonoBehaviour {
public:
    // Metres per second; SetUpViewScene replaces it with the --speed value.
    float speed = 40.0f;
    float startZ = 0.0f;
    // May be null, and then only the camera moves. Otherwise the sky turns 0.8 degrees a second,
    // once round in 450 seconds.
    Material* sky = nullptr;

    void Update() override {
        engine::Transform* t = transform();
        Vector3 p = t->position();
        p.z += speed * engine::Time::deltaTime();
        t->SetPosition(p);
        // The clouds drift as the sky turns.
        if (sky) sky->SetFloat(Material::ROTATION_ID, std::fmod(engine::Time::time() * 0.8f, 360.0f));
    }
    float Distance() const { return transform()->position().z - startZ; }
};

// Moves road segments, gantries and traffic that fell behind the camera on ahead of it.
class ViewStreamer final : public engine::MonoBehaviour {
public:
    // While this is null LateUpdate does nothing, so it can be filled in after everything else is
    // built.
    engine::Transform* camera = nullptr;
    std::vector<engine::Transform*> segments;
    std::vector<engine::Transform*> gantries;
    struct Car {
        engine::Transform* transform;
        // Index into TRAFFIC_LANES and LANE_SPEEDS, 0 to 3, and not into ViewScene::LANES.
        int lane;
    };
    std::vector<Car> cars;
    // A stream of its own with a fixed seed, so respawning doesn't depend on how many numbers the
    // scene building drew.
    engine::RandomStream random{5};

    void LateUpdate() override {
        if (!camera) return;
        float cz = camera->position().z;
        for (engine::Transform* s : segments) {
            Vector3 p = s->position();
            // Waits until the far end is 10 m behind the camera. With the camera at 59 m, segment
            // 0 ends at 48 < 49 and moves to 384, exactly where segment 7 ends.
            if (p.z + SEGMENT_LENGTH < cz - 10.0f) {
                // This closes the row only if segments holds SEGMENT_COUNT entries laid end to
                // end.
                p.z += SEGMENT_LENGTH * SEGMENT_COUNT;
                s->SetPosition(p);
            }
        }
        for (engine::Transform* g : gantries) {
            Vector3 p = g->position();
            if (p.z < cz - 10.0f) {
                // Jumps over all the gantries at once, which keeps the spacing even as long as
                // they were placed GANTRY_SPACING apart.
                p.z += ViewScene::GANTRY_SPACING * static_cast<float>(gantries.size());
                g->SetPosition(p);
            }
        }
        float dt = engine::Time::deltaTime();
        for (Car& car : cars) {
            Vector3 p = car.transform->position();
            p.z += LANE_SPEEDS[car.lane] * dt;
            // A car 15 m behind is out of sight and is used again far ahead. With the camera at
            // 100 m, one at 84 m is sent to between 340 and 430 m.
            if (p.z < cz - 15.0f)
                Respawn(car, cz + random.Range(240.0f, 330.0f));
            else if (p.z > cz + 420.0f)
                Respawn(car, cz - 30.0f);
            else
                car.transform->SetPosition(p);
        }
    }

    // Somewhere near `z` in a lane where no car is closer than a few car lengths.
    void Respawn(Car& car, float z) {
        // Each failed try draws a new lane and moves 17 m on, more than the 14 m clearance asked
        // for. This ends after at most eight tries, up to 7 * 17 = 119 m past the z asked for.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Has to give 0 to 3, since it indexes the four-entry lane tables.
            int lane = random.Range(0, 4);
            bool clear = true;
            for (const Car& other : cars)
                if (&other != &car && other.lane == lane && std::fabs(other.transform->position().z - z) < 14.0f)
                    clear = false;
            // The last try is taken even when the lane isn't clear, so the car always gets a
            // place.
            if (clear || attempt == 7) {
                car.lane = lane;
                car.transform->SetPosition({TRAFFIC_LANES[lane], 0.0f, z});
                return;
            }
            z += 17.0f;
        }
    }
};

// Circles a template standing on the road, starting from three quarters front.
class TemplateOrbit final : public engine::MonoBehaviour {
public:
    Vector3 target;
    float radius = 7.5f;  // m
    float height = 2.6f;  // m above the road
    float degreesPerSecond = 20.0f;
    float angle = 35.0f;  // degrees from straight ahead of the template

    void LateUpdate() override {
        // Wrapped at 360 so that the angle keeps its precision however long the view runs.
        angle = std::fmod(angle + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
        const float a = angle * 0.017453292f;
        // Angle 0 is straight ahead along +z. The starting 35 degrees give x = 7.5 * 0.574 = 4.3
        // and z = 7.5 * 0.819 = 6.1 m from the target.
        transform()->SetPosition(target + Vector3(radius * std::sin(a), height, radius * std::cos(a)));
        // Has to follow SetPosition, as the direction depends on where the camera now stands. It
        // aims 0.7 m above the road rather than at the ground.
        transform()->LookAt(target + Vector3(0.0f, 0.7f, 0.0f));
    }
};

// The template, standing still at `at` with its behaviours off and its bodies kinematic, and a
// camera of its own circling it. Empty, or what went wrong.
std::string ShowTemplate(const std::string& name, const Vector3& at, int stickerSet) {
    engine::LoadResult result;
    // A null result is a failure; its lines are passed on, with a plain message in their place
    // when there are none.
    GameObject* original = engine::ContentLibrary::Template(name, result);
    if (!original) {
        std::string problems;
        for (const std::string& line : result.Lines()) problems += line + "\n";
        return problems.empty() ? "there is no template '" + name + "'\n" : problems;
    }
    GameObject* shown = engine::Runtime::Current().Instantiate(*original, at, engine::Quaternion::identity());
    // Done before SetActive, so that no behaviour is still enabled when the copy becomes active
    // and starts moving it.
    for (engine::MonoBehaviour* b : shown->GetComponentsInChildren<engine::MonoBehaviour>(true)) b->SetEnabled(false);
    // Kinematic bodies aren't moved by gravity or contacts, so the template stays where it was
    // put.
    for (engine::Rigidbody* body : shown->GetComponentsInChildren<engine::Rigidbody>(true)) body->SetIsKinematic(true);
    shown->SetActive(true);
    // Behaviours are off, so the chosen set is laid here rather than when it is shown.
    const std::vector<game::StickerSet*> sets = shown->GetComponentsInChildren<game::StickerSet>(true);
    // The number chosen is the position in this list, counted from 0. All other sets are hidden,
    // so two never overlap.
    for (size_t i = 0; i < sets.size(); ++i) {
        const bool chosen = static_cast<int>(i) == stickerSet;
        sets[i]->SetActive(chosen);
        if (chosen) sets[i]->BuildStickers();
    }
    // Set 0 is accepted even when the template has no sets, so templates without stickers can be
    // shown by default. With three sets, 2 is the highest number accepted.
    if (stickerSet > 0 && static_cast<size_t>(stickerSet) >= sets.size())
        return "'" + name + "' has no sticker set " + std::to_string(stickerSet) + "\n";

    const std::vector<engine::Camera*> others = engine::Camera::allCameras();  // disabling changes the list
    // Leaves the circling camera as the only enabled one; the road's own camera would otherwise
    // still draw.
    for (engine::Camera* other : others) other->SetEnabled(false);
    GameObject* cameraObject = GameObject::Create("Template Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = ViewScene::CAMERA_FOV;
    camera->nearClipPlane = ViewScene::CAMERA_NEAR;
    camera->farClipPlane = ViewScene::CAMERA_FAR;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    auto* orbit = cameraObject->AddComponent<TemplateOrbit>();
    orbit->target = at;
    // Called once by hand so the camera has its place and direction from the start instead of
    // sitting at the origin.
    orbit->LateUpdate();
    return {};
}

}  // namespace

// Returns the camera object, which carries the ViewFlyer that RunView looks up on it. A Runtime
// has to exist already, since objects are created in it.
engine::GameObject* SetUpViewScene(const ViewOptions& options, ViewResources& keep) {
    // The fixed seed keeps the trees the same from one run to the next.
    engine::RandomStream random(7);

    // Sky, fog and light.
    Material* sky = keep.NewMaterial("Sky", "Skybox", Color::white());
    sky->SetColor(Material::SKY_TOP_ID, ViewScene::SKY_TOP);
    sky->SetColor(Material::SKY_HORIZON_ID, ViewScene::SKY_HORIZON);
    sky->SetColor(Material::SKY_BOTTOM_ID, ViewScene::SKY_BOTTOM);
    sky->SetFloat("_Clouds", 0.55f);
    GameObject* sunObject = GameObject::Create("Sun");
    sunObject->transform()->SetEulerAngles({42.0f, -40.0f, 0.0f});
    auto* sun = sunObject->AddComponent<engine::Light>();
    sun->color = Color(1.0f, 0.96f, 0.88f);
    sun->intensity = 1.0f;

    engine::RenderSettingsData env;
    env.skybox = sky;
    env.ambientMode = engine::AmbientMode::Trilight;
    env.ambientLight = Color(0.55f, 0.62f, 0.72f);
    env.ambientEquatorColor = Color(0.46f, 0.48f, 0.50f);
    env.ambientGroundColor = Color(0.26f, 0.25f, 0.22f);
    env.fog = true;
    env.fogMode = engine::FogMode::Linear;
    env.fogColor = ViewScene::FOG_COLOR;
    env.fogStartDistance = ViewScene::FOG_START;
    // A recycled segment appears 384 - 48 - 10 = 326 m ahead of the camera, so the fog must be
    // full before that distance to hide its arrival.
    env.fogEndDistance = ViewScene::FOG_END;
    env.sun = sun;
    env.Apply();

    // Road segments: asphalt, grass beside it, rails and lamps, trees.
    Material* road = keep.NewMaterial("Road", "Standard", Color::white());
    road->SetMainTexture(MakeRoadTexture(keep));
    road->SetFloat("_Glossiness", 0.0f);
    Material* grass = keep.NewMaterial("Grass", "Standard", Color::white());
    grass->SetMainTexture(MakeGrassTexture(keep));
    grass->SetFloat("_Glossiness", 0.0f);
    Material* painted = keep.NewMaterial("Painted", "Vertex Colored", Color::white());
    Mesh* roadMesh = MakeRoadMesh(keep);
    Mesh* groundMesh = MakeGroundMesh(keep);
    Mesh* furniture = MakeFurnitureMesh(keep);

    GameObject* streamerObject = GameObject::Create("Streamer");
    auto* streamer = streamerObject->AddComponent<ViewStreamer>();
    for (int i = 0; i < SEGMENT_COUNT; ++i) {
        GameObject* segment = GameObject::Create(fmt::format("Segment{}", i));
        segment->transform()->SetPosition({0.0f, 0.0f, static_cast<float>(i) * SEGMENT_LENGTH});
        // The road is a flat sheet near the ground with nothing beneath it to shade, so drawing it
        // into the shadow map would be wasted work.
        MakeRenderer("Road", roadMesh, road, segment)->GetComponent<engine::MeshRenderer>()->shadowCastingMode =
            engine::ShadowCastingMode::Off;
        MakeRenderer("Ground", groundMesh, grass, segment);
        MakeRenderer("Furniture", furniture, painted, segment);
        // Unlike the shared road, ground and furniture meshes, each segment gets its own nine
        // trees, so the pattern repeats only after all segments have passed.
        MakeRenderer("Trees", MakeTreesMesh(keep, random, 9), painted, segment);
        streamer->segments.push_back(segment->transform());
    }

    // Sign gantries over the road.
    Mesh* board = nullptr;
    Mesh* gantryMesh = MakeGantryMesh(keep, board);
    Material* sign = keep.NewMaterial("Sign", "Standard", ViewScene::SIGN_COLOR);
    for (float z : {ViewScene::GANTRY_NEAR_Z, ViewScene::GANTRY_FAR_Z}) {
        GameObject* gantry = MakeRenderer("Gantry", gantryMesh, painted);
        gantry->transform()->SetPosition({0.0f, 0.0f, z});
        MakeRenderer("Sign", board, sign, gantry)->GetComponent<engine::MeshRenderer>()->shadowCastingMode =
            engine::ShadowCastingMode::Off;
        streamer->gantries.push_back(gantry->transform());
    }

    // Traffic in the four lanes beside the camera's.
    Mesh* body = MakeCarBody(keep);
    Mesh* details = MakeCarDetails(keep);
    Material* detailMaterial = keep.NewMaterial("CarDetails", "Vertex Colored", Color::white());
    const Color paints[] = {{0.75f, 0.08f, 0.07f}, {0.95f, 0.95f, 0.93f}, {0.10f, 0.22f, 0.60f}, {0.95f, 0.70f, 0.10f},
                            {0.15f, 0.15f, 0.16f}, {0.20f, 0.50f, 0.25f}, {0.60f, 0.62f, 0.66f}};
    std::vector<Material*> paintMaterials;
    for (const Color& c : paints) paintMaterials.push_back(keep.NewMaterial("Paint", "Standard", c));
    for (int i = 0; i < TRAFFIC_COUNT; ++i) {
        // The seven paints are used in turn, so the fourteen cars show each colour twice.
        GameObject* car = MakeRenderer("Car", body, paintMaterials[static_cast<size_t>(i) % paintMaterials.size()]);
        MakeRenderer("Details", details, detailMaterial, car);
        // The car joins the list before Respawn because Respawn tells it from the others by its
        // address there. Lane 0 is only a placeholder until then.
        streamer->cars.push_back({car->transform(), 0});
        // Asked-for places run from 35 to 35 + 13 * 22 = 321 m; Respawn may push a car further on
        // to find room.
        streamer->Respawn(streamer->cars.back(), 35.0f + static_cast<float>(i) * 22.0f);
    }

    // The camera, flying down the middle lane.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // The middle lane is the one TRAFFIC_LANES leaves out, so the camera never runs into a car.
    cameraObject->transform()->SetPosition({ViewScene::LANES[2], ViewScene::CAMERA_HEIGHT, 0.0f});
    cameraObject->transform()->SetEulerAngles({ViewScene::CAMERA_PITCH, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = ViewScene::CAMERA_FOV;
    camera->nearClipPlane = ViewScene::CAMERA_NEAR;
    camera->farClipPlane = ViewScene::CAMERA_FAR;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    auto* flyer = cameraObject->AddComponent<ViewFlyer>();
    flyer->speed = static_cast<float>(options.speed);
    flyer->sky = sky;
    streamer->camera = cameraObject->transform();
    return cameraObject;
}

namespace {

// The number of worlds in an assets folder's game configuration, 0 when it cannot be read; the
// road itself reports a world the content lacks.
int WorldsInContent(const std::string& assets) {
    std::ifstream in(std::filesystem::path(assets) / "GameConfigs.json", std::ios::binary);
    if (!in) return 0;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json;
    std::string pointer;
    std::string problem;
    // A file that doesn't parse or isn't an object counts as no worlds: this number only serves
    // the help text and must not stop the command.
    if (!engine::JsonText::Parse(text.str(), json, pointer, problem) || !json.is_object()) return 0;
    const auto worlds = json.find("worldInfo");
    return worlds != json.end() && worlds->is_array() ? static_cast<int>(worlds->size()) : 0;
}

}  // namespace

void AddViewOptions(CLI::App& command, ViewOptions& options) {
    AddWindowOptions(command, options.window);
    AddNumberOption(command, "--speed", options.speed, "Speed of the camera along the road, m/s", 0.0, 200.0);
    command.add_flag("--bench", options.bench, "Fly without frame pacing and print frame time figures as one JSON line");
    AddNumberOption(command, "--bench-seconds", options.benchSeconds, "Length of the --bench flight, seconds", 1.0,
                    3600.0);
    // The leading ! makes this a negated flag: giving it sets overlay to false.
    command.add_flag("!--no-overlay", options.overlay, "Hide the frame time overlay");
    // Runs while the options are still being declared, so it counts the worlds of the default
    // folder even if --assets later names another. Hence --world has no upper limit here.
    const int worlds = WorldsInContent(InstallLayout::AssetsFolder());
    const std::string worldHelp =
        worlds > 0 ? fmt::format("World whose road is streamed: 0 to {} in the game's content", worlds - 1)
                   : std::string("World whose road is streamed (0 is the first)");
    AddNumberOption(command, "--world", options.world, worldHelp, 0);
    command.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    command.add_flag("--test-road", options.testRoad, "Fly down the fixed test road instead of a world");
    command.add_option("--template", options.templateName,
                       "Show one template (e.g. Traffic/Bus) standing on the road, the camera circling it");
    AddNumberOption(command, "--sticker", options.sticker, "Sticker set shown on the --template car (0: bare paint)", 0);
}

int RunView(const ViewOptions& options) {
    // Returns 2 for bad options or content and 1 when the window can't be opened; otherwise the
    // status of the run.
    if (!CheckWindowOptions(options.window)) return 2;
    std::string why = desktop::Window::DisplayProblem();
    if (!why.empty()) return ReportNoDisplay(why);

    desktop::WindowSettings settings;
    settings.title = "Traffic Racer - view";
    settings.width = options.window.width;
    settings.height = options.window.height;
    // A bench run ignores full screen and keeps the window size asked for.
    settings.fullScreen = options.window.fullScreen && !options.bench;
    settings.msaaSamples = options.window.msaa;

    desktop::DesktopApp app;
    std::string error;
    if (!app.Open(settings, error)) {
        // The display can also turn out to be missing while opening, even though the check above
        // passed, and it gets the same report.
        if (app.window().displayMissing()) return ReportNoDisplay(error);
        std::fprintf(stderr, "traffic-racer view: %s\n", error.c_str());
        return 1;
    }

    // A picture taken after N frames is the same on every machine: fixed frame time, no pacing.
    bool fixedFrames = !options.window.screenshot.empty();
    std::unique_ptr<engine::Clock> clock;
    if (fixedFrames)
        clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
    else
        clock = std::make_unique<engine::SystemClock>();
    // Takes over the clock, which is empty from here on. Objects are created in this runtime, so
    // it comes before any scene building.
    engine::Runtime runtime(std::move(clock));
    // A fixed seed, the other half of making pictures repeatable besides the fixed frame time.
    engine::Random::InitState(1);
    engine::Application::SetTargetFrameRate(60);
    app.Attach(runtime);
    desktop::OpenAlOutput::Install(runtime);

    ViewResources keep;
    // Stays null unless the test road is built. The overlay and the closing report use that to
    // decide whether distance comes from the flyer or from road.
    ViewFlyer* flyer = nullptr;
    RoadView road;
    if (options.testRoad) {
        flyer = SetUpViewScene(options, keep)->GetComponent<ViewFlyer>();
    } else {
        const bool standing = !options.templateName.empty();
        // A template is viewed standing still, so the road gets speed 0 and --speed is ignored.
        road = RoadView::Open(options.assets.empty() ? InstallLayout::AssetsFolder() : options.assets, options.world,
                              standing ? 0.0f : static_cast<float>(options.speed));
        // Tried only once the road has opened, so its problems are reported first and not
        // overwritten.
        if (road.problems.empty() && standing) road.problems = ShowTemplate(options.templateName, {0.0f, 0.0f, 30.0f}, options.sticker);
        if (!road.problems.empty()) {
            std::fprintf(stderr, "%s", road.problems.c_str());
            // Leaving early still has to detach, as Attach has been called by now.
            app.Detach();
            return 2;
        }
    }

    if (options.overlay)
        app.ui().AddPanel([&app, flyer, &road, &options]() {
            ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
            ImGui::SetNextWindowBgAlpha(0.45f);
            const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
            if (ImGui::Begin("##view-stats", nullptr, flags)) {
                double frame = app.recentFrameSeconds();
                // Before a frame time is known it is 0, and the check avoids dividing by it.
                ImGui::Text("%.0f fps   %.2f ms", frame > 0.0 ? 1.0 / frame : 0.0, frame * 1000.0);
                // Speed is converted from m/s, so 40 shows as 144 km/h; with a template it shows
                // 0.
                ImGui::Text("%.0f m   %.0f km/h", flyer ? flyer->Distance() : road.Distance(),
                            options.templateName.empty() ? options.speed * 3.6 : 0.0);
                if (!flyer) ImGui::Text("world %d   ambient %s", options.world, road.AmbientName().c_str());
                const desktop::SceneRenderer::FrameCounts& c = app.renderer().lastFrame();
                ImGui::Text("%d draws   %d triangles   %d shadows", c.drawCalls, c.triangles, c.shadows);
            }
            // ImGui wants End after every Begin, also when Begin returned false, so this stays
            // outside the if.
            ImGui::End();
        });

    desktop::RunSettings run;
    run.frames = options.window.frames;
    run.screenshot = options.window.screenshot;
    // Pacing would only slow down a fixed-frame run and would hide the real frame times in a
    // bench.
    run.pace = !fixedFrames && !options.bench;
    if (options.bench) {
        run.seconds = options.benchSeconds;
        run.recordFrames = true;
        run.warmupFrames = 30;
    }
    // The status is kept while the reports are printed and returned at the end.
    int status = app.Run(run);
    // With a picture asked for, say where the flight ended, so tests can tell what it shows.
    if (!options.window.screenshot.empty())
        std::printf("%s\n", fmt::format(R"({{"distance":{:.1f},"world":{},"ambient":"{}"}})",
                                        flyer ? flyer->Distance() : road.Distance(), options.world,
                                        flyer ? "test road" : road.AmbientName())
                                .c_str());

    // Built from the app's recorded frames, so it comes after the run and before Detach.
    if (options.bench) std::printf("%s\n", FrameBenchJson("view", app, "").c_str());
    app.Detach();
    return status;
}
