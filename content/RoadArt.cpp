// The road itself, one piece per look and block length (metres along +z from 0):
//
//   road/<look>_<length>        asphalt for five lanes (17 m), dashed lane lines, solid edge lines,
//                               shoulders, the look's barriers on both sides and the ground out
//                               to the fog; <look> is city, forest, desert, snow, night or coast,
//                               <length> 60, 80, 100 or 120
//   road/night_<length>_glow    the reflectors of the night road (drawn unlit)
//   surface/sea_<length>        the sea beside the coast road (glossy "Standard" material)

#include <cmath>

#include "content/Looks.h"
#include "content/RoadsideKit.h"
#include "engine/content/ArtRegistry.h"

namespace content {

namespace road {

using L = RoadLayout;

void Asphalt(MeshBuilder& b, const LookStyle& s, float length, engine::RandomStream& rng) {
    // Lanes in 10 m patches of slightly different shade: the eye reads speed from them.
    for (float z = 0.0f; z < length; z += L::DASH_PERIOD) {
        for (int lane = 0; lane < 5; ++lane) {
            const float x0 = -L::LANE_EDGE + L::LANE_WIDTH * static_cast<float>(lane);
            b.Flat(x0, x0 + L::LANE_WIDTH, z, z + L::DASH_PERIOD, 0.0f, Shade(s.asphalt, rng.Range(0.94f, 1.06f)));
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * L::LANE_EDGE, x1 = side * L::ASPHALT_HALF;
        b.Flat(std::fmin(x0, x1), std::fmax(x0, x1), 0.0f, length, 0.0f, Shade(s.asphalt, 0.92f));
    }
}

void Markings(MeshBuilder& b, const LookStyle& s, float length) {
    const float half = L::LANE_LINE_WIDTH * 0.5f;
    for (float x : L::LANE_LINES)
        for (float z = 1.0f; z < length; z += L::DASH_PERIOD)
            b.Flat(x - half, x + half, z, z + L::DASH_LENGTH, L::MARK_Y, s.laneLine);
    const float edge = L::EDGE_LINE_WIDTH * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * L::EDGE_LINE_X;
        b.Flat(x - edge, x + edge, 0.0f, length, L::MARK_Y, s.edgeLine);
    }
}

void Barriers(MeshBuilder& body, MeshBuilder& glow, const LookStyle& s, float length) {
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * L::BARRIER_X;
        if (s.barrier == BarrierKind::Jersey) {
            static const std::vector<Vector2> PROFILE = {{-0.3f, 0.0f},  {0.3f, 0.0f},    {0.22f, 0.22f},
                                                         {0.09f, 0.85f}, {-0.09f, 0.85f}, {-0.22f, 0.22f}};
            // 5 m sections with a hair of a gap: the joints show the speed.
            int section = 0;
            for (float z = 0.0f; z < length; z += 5.0f, ++section)
                body.ExtrudeZ(PROFILE, x, z + 0.03f, z + 4.97f,
                              section % 2 ? Shade(s.barrierColor, 0.95f) : s.barrierColor);
        } else {
            for (float z = 0.0f; z < length; z += 4.0f)
                body.Box(Vector3(x + side * 0.12f, 0.38f, z + 2.0f), Vector3(0.14f, 0.76f, 0.14f), s.postColor);
            body.Box(Vector3(x, 0.62f, length * 0.5f), Vector3(0.08f, 0.34f, length), s.barrierColor);
            body.Box(Vector3(x + side * 0.06f, 0.62f, length * 0.5f), Vector3(0.04f, 0.14f, length),
                     Shade(s.barrierColor, 0.8f));
            if (s.barrierCap.a > 0.0f)
                body.Box(Vector3(x + side * 0.05f, 0.84f, length * 0.5f), Vector3(0.26f, 0.1f, length), s.barrierCap);
        }
        if (s.reflector.a > 0.0f)
            for (float z = 2.5f; z < length; z += 10.0f)
                glow.Box(Vector3(x - side * 0.2f, 0.55f, z), Vector3(0.04f, 0.1f, 0.25f), s.reflector);
    }
}

void Ground(MeshBuilder& b, const LookStyle& s, float length, engine::RandomStream& rng) {
    for (float side : {-1.0f, 1.0f}) {
        auto span = [&](float a, float c, float y, const Color& color, float z0, float z1) {
            b.Flat(std::fmin(side * a, side * c), std::fmax(side * a, side * c), z0, z1, y, color);
        };
        span(L::ASPHALT_HALF, L::SHOULDER_HALF, 0.005f, s.shoulder, 0.0f, length);
        const bool beach = s.seaOnRight && side > 0.0f;
        // The near ground in 10 m patches, the far ground in one piece out to the fog.
        for (float z = 0.0f; z < length; z += 10.0f) {
            const Color near = beach ? Color(0.92f, 0.84f, 0.64f) : s.verge;
            span(L::SHOULDER_HALF, beach ? 30.0f : L::VERGE_X, -0.02f, Shade(near, rng.Range(0.95f, 1.05f)), z,
                 z + 10.0f);
        }
        if (beach) {
            span(30.0f, 34.0f, -0.25f, Color(0.78f, 0.7f, 0.52f), 0.0f, length);
        } else {
            span(L::VERGE_X, L::FAR_X, -0.06f, s.ground, 0.0f, length);
        }
    }
}

void RoadPiece(const LookStyle& s, MeshBuilder& body, MeshBuilder& glow, float length, engine::RandomStream& rng) {
    Asphalt(body, s, length, rng);
    Markings(body, s, length);
    Barriers(body, glow, s, length);
    Ground(body, s, length, rng);
}

const bool REGISTERED = [] {
    for (int look = 0; look <= static_cast<int>(Look::Coast); ++look) {
        const LookStyle& style = StyleOf(static_cast<Look>(look));
        for (float length : PIECE_LENGTHS) {
            RegisterPiece(
                "road/" + std::string(style.name) + "_" + LengthName(length), length,
                [&style](MeshBuilder& body, MeshBuilder& glow, float len, engine::RandomStream& rng) {
                    RoadPiece(style, body, glow, len, rng);
                },
                style.reflector.a > 0.0f);
        }
    }
    for (float length : PIECE_LENGTHS) {
        RegisterPiece(
            "surface/sea_" + LengthName(length), length,
            [](MeshBuilder& body, MeshBuilder&, float len, engine::RandomStream& rng) {
                // Swells: strips of slightly different height and shade, white surf at the beach.
                body.Flat(33.0f, 36.0f, 0.0f, len, -0.3f, Color(0.9f, 0.95f, 0.97f));
                float x = 36.0f;
                while (x < L::FAR_X) {
                    const float w = rng.Range(6.0f, 14.0f);
                    body.Flat(x, x + w, 0.0f, len, -0.35f + rng.Range(-0.04f, 0.04f),
                              Shade(Color(0.82f, 0.92f, 1.0f), rng.Range(0.93f, 1.0f)));
                    x += w;
                }
            },
            false);
    }
    return true;
}();

}  // namespace road

}  // namespace content
