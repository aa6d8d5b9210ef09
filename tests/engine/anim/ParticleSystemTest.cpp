/*
 * Drives ParticleSystem frame by frame in a headless scene and checks emission counts, lifetimes,
 * playback state, simulation space, spawn shapes, allocations, registry listing and loading from
 * JSON. The usual path is to configure a system while its object is inactive, activate it, advance
 * with Frames, then read counts and particles back. The expected numbers rest on a frame of 1/60 s
 * and on a particle not being aged in the frame it is born, so one from the first frame is n - 1
 * steps old after n frames. The registry is shared static state, so tests that loop over cases
 * destroy each object before building the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

using Configure = std::function<void(ParticleSystem&)>;

class ParticleSystemTest : public testsupport::HeadlessTest {
protected:
    // The registry is reached through static functions and outlives a single test. A fatal failure
    // here makes GoogleTest skip the test body, so the exact registry sizes expected further down
    // are not compared against leftovers.
    void SetUp() override { ASSERT_TRUE(ParticleRegistry::Systems().empty()) << "an earlier test left systems listed"; }

    // A system configured before its object wakes: long-lived particles flying along +z from
    // its centre, emitting nothing unless the configuration says so, playing on awake.
    ParticleSystem* System(const Configure& configure, GameObject* parent = nullptr, const char* name = "Effect") {
        GameObject* go = Make(name, parent);
        // Inactive before the component is added, so activation happens only after the
        // configuration is complete. Otherwise playOnAwake, maxParticles or the bursts could be
        // set too late to count for the first activation.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Far longer than the runs in these tests, so unless a test shortens it nothing dies and
        // the live count equals the number emitted.
        ps->startLifetime = 100.0f;
        ps->rateOverTime = 0.0f;
        ps->shape.enabled = false;
        // Runs after the defaults above, so a test can override them, and before activation.
        configure(*ps);
        go->SetActive(true);
        return ps;
    }
};

// Burst initialisers read as time, minimum count, maximum count, repeats, interval between repeats
// and probability. Equal minimum and maximum counts make the result exact.
TEST_F(ParticleSystemTest, EmissionCountsForRatesAndBursts) {
    using B = ParticleSystem::Burst;
    struct Case {
        const char* name;
        Configure configure;
        int frames;
        // Live particles after the given frames. With 100 s lifetimes this is the total emitted,
        // for example 59 frames at 10 per second give 9.83, of which 9 whole particles exist.
        int32_t expected;
    };
    const Case cases[] = {
        {"10 per second for a second", [](ParticleSystem& p) { p.rateOverTime = 10; }, 60, 10},
        {"10 per second short of a second", [](ParticleSystem& p) { p.rateOverTime = 10; }, 59, 9},
        {"a burst at the start",
         [](ParticleSystem& p) {
             p.bursts = {B{0, 25, 25, 1, 0.01f, 1}};
         },
         1, 25},
        {"a burst in every cycle of a looping system",
         [](ParticleSystem& p) {
             // 90 frames are 1.5 s, so with a duration of 1 s the burst at time 0 fires at 0 s and
             // again at 1 s: 2 x 25 = 50.
             p.duration = 1;
             p.bursts = {B{0, 25, 25, 1, 0.01f, 1}};
         },
         90, 50},
        {"a one-shot system bursts once",
         [](ParticleSystem& p) {
             p.duration = 1;
             // 150 frames would span two and a half cycles, so a system that wrapped round would
             // show more than 25.
             p.looping = false;
             p.bursts = {B{0, 25, 25, 1, 0.01f, 1}};
         },
         150, 25},
        {"a repeated burst",
         [](ParticleSystem& p) {
             // Fires at 0.2, 0.3 and 0.4 s, 4 particles each time, and then no more although the
             // second runs on: 12.
             p.bursts = {B{0.2f, 4, 4, 3, 0.1f, 1}};
         },
         60, 12},
        {"a burst not reached yet",
         [](ParticleSystem& p) {
             // 29 frames reach 0.483 s, just short of the burst at 0.5 s.
             p.bursts = {B{0.5f, 4, 4, 1, 0.01f, 1}};
         },
         29, 0},
        {"a burst that never fires",
         [](ParticleSystem& p) {
             // A probability of 0 suppresses the burst even though its time is reached.
             p.bursts = {B{0, 4, 4, 1, 0.01f, 0}};
         },
         60, 0},
        {"rate and burst together",
         [](ParticleSystem& p) {
             // Half a second at 20 per second gives 10, and the burst adds 5.
             p.rateOverTime = 20;
             p.bursts = {B{0, 5, 5, 1, 0.01f, 1}};
         },
         30, 15},
        {"after the start delay",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             // The delay uses up the first half of the 60 frames, which leaves 0.5 s x 10 = 5.
             p.startDelay = 0.5f;
         },
         60, 5},
        {"capped by maxParticles",
         [](ParticleSystem& p) {
             p.rateOverTime = 100;
             // The rate alone would give 100 in this second; emission beyond the cap is dropped.
             p.maxParticles = 7;
         },
         60, 7},
        {"at twice the simulation speed",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             // 30 frames are 0.5 s of game time but 1 s of simulated time, hence 10 and not 5.
             p.simulationSpeed = 2;
         },
         30, 10},
        {"emission switched off",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             p.emissionEnabled = false;
         },
         60, 0},
        {"not playing on awake",
         [](ParticleSystem& p) {
             p.rateOverTime = 10;
             p.playOnAwake = false;
         },
         60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = System(c.configure);
        Frames(c.frames);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Removes the system at once, so later cases do not simulate it as well and the registry
        // does not fill up.
        Object::DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, SeededRunsRepeatAndOtherSeedsDiffer) {
    // Seeds the shared generator, lets a system with randomised start values run, and flattens its
    // particles into floats so that two runs can be compared as plain vectors. The seed has to be
    // set before the system is built, because the burst may already draw from the generator in the
    // first frame.
    auto run = [this](uint32_t seed) {
        Random::InitState(seed);
        ParticleSystem* ps = System([](ParticleSystem& p) {
            p.shape.enabled = true;
            p.shape.shapeType = ParticleSystem::ShapeType::Sphere;
            p.startSpeed = {1, 4};
            p.startSize = {0.5f, 2};
            p.startRotation = {0, 360};
            p.startColor = {Color::red(), Color::blue()};
            // The count is random too, from 5 to 15, so two runs can differ in length as well as
            // in values.
            p.bursts = {ParticleSystem::Burst{0, 5, 15, 1, 0.01f, 1}};
        });
        Frames(10);
        std::vector<float> state;
        for (int32_t i = 0; i < ps->particleCount(); ++i) {
            const ParticleSystem::Particle& q = ps->particles()[i];
            // Six floats per particle; the division by 6 further down depends on this number. The
            // red channel stands for the colour draw, since it varies between the red and blue
            // ends.
            state.insert(state.end(), {q.position.x, q.position.y, q.position.z, q.size, q.rotation, q.startColor.r});
        }
        Object::DestroyImmediate(ps->gameObject());
        return state;
    };
    // The repeat with seed 7 also shows that nothing left by the first run leaks into the second.
    std::vector<float> a = run(7), b = run(7), c = run(8);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Turns the float count back into a particle count, to check it against the burst's limits.
    size_t count = a.size() / 6;
    EXPECT_GE(count, 5u);
    EXPECT_LE(count, 15u);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = System([](ParticleSystem& p) {
        p.startLifetime = 0.5f;
        p.bursts = {ParticleSystem::Burst{0, 10, 10, 1, 0.01f, 1}};
    });
    Frames(29);  // born in the first frame, 28 steps old
    EXPECT_EQ(ps->particleCount(), 10);
    // 28 steps of 1/60 s are 0.467 s, so about 0.033 s of the 0.5 s remain.
    EXPECT_NEAR(ps->particles()[0].remainingLifetime, 0.5f - 28.0f / 60.0f, 1e-4f);
    // The particles are now 32 steps old, past the 30 that make up 0.5 s. The two spare steps keep
    // rounding at the exact boundary from deciding the result.
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "a looping system keeps playing without particles";

    // Random lifetimes end one by one.
    ParticleSystem* spread = System(
        [](ParticleSystem& p) {
            p.startLifetime = {0.2f, 1.0f};
            p.bursts = {ParticleSystem::Burst{0, 40, 40, 1, 0.01f, 1}};
        },
        nullptr, "Spread");
    // The burst is 29 steps old, about 0.48 s, which lies inside the 0.2 to 1.0 s range. Some
    // lifetimes should have ended and others not, so only a count strictly between 0 and 40 is
    // expected.
    Frames(30);
    EXPECT_GT(spread->particleCount(), 0);
    EXPECT_LT(spread->particleCount(), 40);
}

// A one-shot system passes through three states: emitting, playing without emitting while
// particles remain, and stopped. Playing therefore outlasts emitting by up to one lifetime, here
// from 0.5 s to 0.75 s.
TEST_F(ParticleSystemTest, AOneShotSystemStopsOnceItsLastParticleDiesAndALoopingOneGoesOn) {
    struct Case {
        bool looping;
        int frames;
        bool playing;
        bool emitting;
        bool stopped;
    };
    const Case cases[] = {
        {false, 20, true, true, false},   // emitting, 0.33 s of 0.5
        {false, 40, true, false, false},  // emission over, particles left
        {false, 50, false, false, true},  // the last one died at 0.75 s
        {true, 180, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.looping ? "looping, " : "one-shot, ") + std::to_string(c.frames) + " frames");
        ParticleSystem* ps = System([&](ParticleSystem& p) {
            p.looping = c.looping;
            p.duration = 0.5f;
            p.startLifetime = 0.25f;
            p.rateOverTime = 20;
        });
        Frames(c.frames);
        EXPECT_EQ(ps->isPlaying(), c.playing);
        EXPECT_EQ(ps->isEmitting(), c.emitting);
        EXPECT_EQ(ps->isStopped(), c.stopped);
        // A single system without children counts as alive exactly until it is stopped, so the two
        // flags must be opposites in each case.
        EXPECT_EQ(ps->IsAlive(), !c.stopped);
        Object::DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndPlayStartsOver) {
    ParticleSystem* ps = System([](ParticleSystem& p) {
        p.startLifetime = 1.0f;
        // One particle per frame, so ages are spread evenly from 0 to 29 steps after the first 30
        // frames.
        p.rateOverTime = 60;
    });
    Frames(30);
    int32_t alive = ps->particleCount();
    EXPECT_EQ(alive, 30);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "until the last particle has died";
    // The oldest particle reaches 39 steps, still below its lifetime of 60, so a drop in the count
    // could only come from Stop itself.
    Frames(10);
    EXPECT_EQ(ps->particleCount(), alive) << "no new particles, none old enough to die";
    // Even the youngest particle is now 70 steps old, so the last one has died and the system has
    // gone from playing to stopped by itself.
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 30) << "the clock starts over";
    // Time restarts at 0 on Play after a stop: 30 frames give 0.5 s. A clock that carried on would
    // read more.
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, ClearEmptiesAndStopWithClearEndsAtOnce) {
    ParticleSystem* ps = System([](ParticleSystem& p) { p.rateOverTime = 30; });
    Frames(30);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "clearing does not stop a playing system";
    Frames(30);
    EXPECT_GT(ps->particleCount(), 0);

    // Unlike the plain Stop, this does not wait for particles to die, so the system is stopped
    // before another frame runs.
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0);

    // A pooled effect replayed at once after its emission ended: cleared, played, it bursts again.
    ParticleSystem* shot = System(
        [](ParticleSystem& p) {
            p.looping = false;
            p.duration = 0.1f;
            p.bursts = {ParticleSystem::Burst{0, 8, 8, 1, 0.01f, 1}};
        },
        nullptr, "Shot");
    // Emission lasted only 0.1 s, about 6 frames, but the long-lived particles keep the system
    // playing. That is the state needed here: Play is called on a system that still counts as
    // playing, and it must restart rather than do nothing.
    Frames(20);
    ASSERT_EQ(shot->particleCount(), 8);
    ASSERT_TRUE(shot->isPlaying());
    shot->Clear();
    shot->Play();
    Frames(1);
    // The old 8 were cleared, so these come from a second firing of the burst at time 0.
    EXPECT_EQ(shot->particleCount(), 8);
    EXPECT_TRUE(shot->isEmitting());
}

TEST_F(ParticleSystemTest, PauseHoldsEverythingAndPlayResumes) {
    ParticleSystem* ps = System([](ParticleSystem& p) { p.rateOverTime = 30; });
    Frames(20);
    ps->Pause();
    int32_t n = ps->particleCount();
    float t = ps->time();
    Frames(20);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), n);
    // Compared exactly, without a tolerance, because a paused clock must not be advanced at all.
    EXPECT_EQ(ps->time(), t);
    ps->Play();
    Frames(20);
    // Only the 20 frames before and the 20 after the pause count: 40/60 s x 30 = 20. Emitting
    // through the pause would give 30, and starting over as after Stop would not continue from the
    // 10 already there.
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesUnlessUnscaled) {
    ParticleSystem* scaled = System([](ParticleSystem& p) { p.rateOverTime = 30; });
    ParticleSystem* unscaled = System(
        [](ParticleSystem& p) {
            p.rateOverTime = 30;
            p.useUnscaledTime = true;
        },
        nullptr, "UI effect");
    Frames(10);
    Time::SetTimeScale(0.0f);
    int32_t n = scaled->particleCount();
    // A copy, not a reference, so the later comparison is against the position before the freeze.
    Vector3 where = scaled->particles()[0].position;
    int32_t m = unscaled->particleCount();
    Frames(30);
    EXPECT_EQ(scaled->particleCount(), n);
    EXPECT_EQ(scaled->particles()[0].position, where);
    EXPECT_GT(unscaled->particleCount(), m);
    Time::SetTimeScale(0.5f);
    Frames(20);
    // Ten frames' worth of time at 30 per second adds 5.
    EXPECT_EQ(scaled->particleCount(), n + 5) << "half speed: 20 frames emit as 10";
}

TEST_F(ParticleSystemTest, ParticlesMoveWithSpeedAndGravityInTheirSpace) {
    GameObject* carrier = Make("Carrier");
    carrier->transform()->SetPosition({10, 0, 0});
    // A single particle per system, so index 0 is the one followed throughout.
    auto burst = std::vector<ParticleSystem::Burst>{ParticleSystem::Burst{0, 1, 1, 1, 0.01f, 1}};
    ParticleSystem* world = System(
        [&](ParticleSystem& p) {
            p.simulationSpace = ParticleSystem::SimulationSpace::World;
            p.startSpeed = 5;
            p.gravityModifier = 1;
            p.bursts = burst;
        },
        carrier, "World");
    // Sets no simulation space, so the checks below also depend on local being the default.
    ParticleSystem* local = System(
        [&](ParticleSystem& p) {
            p.startSpeed = 5;
            p.bursts = burst;
        },
        carrier, "Local");
    Frames(31);  // born in the first frame, then 30 steps: half a second
    const ParticleSystem::Particle& w = world->particles()[0];
    // Gravity acts on the velocity over 30 steps, which is half a second, while the start speed
    // along z stays untouched.
    EXPECT_NEAR(w.velocity.y, -ParticleSystem::GRAVITY * 0.5f, 1e-3f);
    EXPECT_NEAR(w.velocity.z, 5.0f, 1e-5f);
    // A world-space particle stores its world position, so it is born at the carrier's x of 10.
    // The local one stores an offset from its system and stays at 0.
    EXPECT_NEAR(w.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(w.position.z, 2.5f, 1e-3f);
    // Kept loose because the distance fallen depends on how the steps are summed; only a clear
    // drop matters here.
    EXPECT_LT(w.position.y, -1.0f);

    carrier->transform()->SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_NEAR(world->particles()[0].position.x, 10.0f, 1e-5f) << "world particles stay where they were";
    EXPECT_EQ(world->ParticlesToWorld(), Matrix4x4::identity());
    EXPECT_NEAR(local->particles()[0].position.x, 0.0f, 1e-5f) << "local particles move with the system";
    // Stored positions become world positions only through this matrix. For the local system it
    // follows the carrier to x = 20; for the world system it is the identity, so a moved carrier
    // cannot drag its particles along.
    Vector3 drawn = local->ParticlesToWorld().MultiplyPoint3x4(local->particles()[0].position);
    EXPECT_NEAR(drawn.x, 20.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ShapesPlaceParticlesInsideThem) {
    using S = ParticleSystem::ShapeType;
    struct Case {
        S shape;
        // Receives the position and velocity of a newly born particle and tells whether both fit
        // the shape. The small margins absorb float rounding at the edges.
        std::function<bool(const Vector3& p, const Vector3& v)> inside;
    };
    const Case cases[] = {
        {S::Sphere, [](const Vector3& p, const Vector3&) { return p.magnitude() <= 2.0f + 1e-4f; }},
        {S::Hemisphere, [](const Vector3& p, const Vector3& v) { return p.magnitude() <= 2.0f + 1e-4f && v.z >= 0; }},
        {S::Cone,
         [](const Vector3& p, const Vector3& v) {
             float angle = Vector3::Angle(Vector3::forward(), v);
             // Particles start on a flat disc of radius 2 at z = 0, and their directions spread up
             // to 30 degrees away from +z.
             return std::fabs(p.z) < 1e-5f && std::hypot(p.x, p.y) <= 2.0f + 1e-4f && angle <= 30.0f + 0.01f;
         }},
        {S::Box,
         [](const Vector3& p, const Vector3& v) {
             // boxSize gives full edge lengths, so 2, 3 and 1 allow half of each to either side of
             // the centre. Directions do not spread but point along +z.
             return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.5f && std::fabs(p.z) <= 0.5f &&
                    v.normalized().z > 0.99f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ParticleSystem* ps = System([&](ParticleSystem& p) {
            p.shape.enabled = true;
            p.shape.shapeType = c.shape;
            p.shape.radius = 2;
            p.shape.angle = 30;
            p.shape.boxSize = {2, 3, 1};
            // Small enough to leave the spawn position practically unchanged, but not zero,
            // because the velocity must keep a direction for the checks to read.
            p.startSpeed = 0.001f;
            p.bursts = {ParticleSystem::Burst{0, 200, 200, 1, 0.01f, 1}};
        });
        Frames(1);
        ASSERT_EQ(ps->particleCount(), 200);
        for (int32_t i = 0; i < ps->particleCount(); ++i) {
            const ParticleSystem::Particle& q = ps->particles()[i];
            // A fatal assertion, so a wrong shape reports its first bad particle instead of up to
            // 200 of them.
            ASSERT_TRUE(c.inside(q.position, q.velocity)) << i;
        }
        Object::DestroyImmediate(ps->gameObject());
    }
}

// The modules multiply the start values instead of replacing them: red times white stays red,
// while the alpha fades from 1 to 0 and the size shrinks from 2 x 1 to 2 x 0.
TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirLifetimeModules) {
    ParticleSystem* ps = System([](ParticleSystem& p) {
        p.startLifetime = 1;
        p.startColor = Color::red();
        p.startSize = 2;
        p.colorOverLifetime = {true, Color::white(), Color(1, 1, 1, 0)};
        p.sizeOverLifetime = {true, 1, 0};
        p.bursts = {ParticleSystem::Burst{0, 1, 1, 1, 0.01f, 1}};
    });
    Frames(1);
    // Born in this frame, so the age is 0 and both modules are still at their start values.
    EXPECT_EQ(ps->particles()[0].color, Color32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 2.0f);
    Frames(30);
    const ParticleSystem::Particle& q = ps->particles()[0];
    // 30 of 60 steps is half the lifetime: the alpha is 255 x 0.5 = 127.5, which may round either
    // way, and the size is 2 x 0.5 = 1.
    EXPECT_NEAR(q.color.a, 128, 1);
    EXPECT_EQ(q.color.r, 255);
    EXPECT_NEAR(q.size, 1.0f, 0.01f);
}

TEST_F(ParticleSystemTest, NothingIsAllocatedPerFrameOncePlaying) {
    ParticleSystem* ps = System([](ParticleSystem& p) {
        p.maxParticles = 50;
        p.startLifetime = 0.3f;
        // 200 per second over a 0.3 s lifetime would keep about 60 alive, more than the cap of 50,
        // so the full-buffer path is exercised along with births and deaths.
        p.rateOverTime = 200;
        // A cycle is 15 frames, so the 120 measured frames wrap round several times and cover the
        // restart of the bursts too.
        p.duration = 0.25f;
        p.bursts = {ParticleSystem::Burst{0, 20, 30, 0, 0.05f, 0.5f}};
        p.colorOverLifetime.enabled = true;
    });
    Frames(5);
    // Opened after a few frames, so that building and first starting the system are not counted.
    testsupport::AllocationScope scope;
    Frames(120);
    ps->Stop();
    // Half a second exceeds the 0.3 s lifetime, so the system empties and the following Play
    // refills it within the same measurement.
    Frames(30);
    ps->Play();
    Frames(30);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(ps->particleCount(), 50) << "the buffer was full all along";
}

// An effect that waits for gameplay (a pickup's sparkle) has its buffer from the scene's load.
TEST_F(ParticleSystemTest, AFirstPlayLongAfterEnablingAllocatesNothing) {
    ParticleSystem* ps = System([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.maxParticles = 40;
        p.bursts = {ParticleSystem::Burst{0, 25, 25, 1, 0.01f, 1.0f}};
    });
    Frames(5);
    ASSERT_EQ(ps->particleCount(), 0);
    // Opened before the first Play, so the count would include a buffer created on demand. The cap
    // of 40 leaves room for the burst of 25.
    testsupport::AllocationScope scope;
    ps->Play();
    Frames(5);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleSystemTest, TheRegistryListsEnabledSystemsOnActiveObjects) {
    // Compares addresses only and never dereferences the pointer, so it can still be asked about a
    // system that has been destroyed.
    auto listed = [](ParticleSystem* ps) {
        const auto& all = ParticleRegistry::Systems();
        return std::find(all.begin(), all.end(), ps) != all.end();
    };
    ParticleSystem* a = System([](ParticleSystem& p) { p.rateOverTime = 30; }, nullptr, "A");
    ParticleSystem* b = System([](ParticleSystem&) {}, nullptr, "B");
    ParticleSystem* c = System([](ParticleSystem&) {}, nullptr, "C");
    // An exact size is possible because SetUp requires an empty registry.
    EXPECT_EQ(ParticleRegistry::Systems().size(), 3u);
    EXPECT_TRUE(a->isDrawn());

    Frames(10);
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(listed(a));
    EXPECT_EQ(a->particleCount(), 0) << "hiding the object clears it";
    EXPECT_TRUE(a->isStopped());
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(listed(a));
    EXPECT_TRUE(a->isPlaying()) << "shown again, it plays on awake";

    // Disables the component while its object stays active, the other way to leave the list
    // besides hiding the object.
    b->SetEnabled(false);
    EXPECT_FALSE(listed(b));
    // Read after the other changes, so the increase checked below can only come from destroying
    // the third system.
    uint64_t version = ParticleRegistry::version();
    Object::DestroyImmediate(c->gameObject());
    EXPECT_FALSE(listed(c));
    EXPECT_GT(ParticleRegistry::version(), version);
    // Only the first system is left: the second is disabled and the third destroyed.
    EXPECT_EQ(ParticleRegistry::Systems().size(), 1u);

    GameObject* tpl = MakeTemplate("Sparks");
    tpl->AddComponent<ParticleSystem>();
    EXPECT_EQ(ParticleRegistry::Systems().size(), 1u) << "templates are never drawn";
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheSystemsBelow) {
    auto quiet = [](ParticleSystem& p) {
        // Nothing plays by itself, so a playing child must have been reached by the Play call on
        // the root.
        p.playOnAwake = false;
        p.rateOverTime = 30;
    };
    ParticleSystem* root = System(quiet, nullptr, "Root");
    ParticleSystem* child = System(quiet, root->gameObject(), "Child");
    ParticleSystem* grandchild = System(quiet, child->gameObject(), "Grandchild");
    root->Play();
    for (ParticleSystem* ps : {root, child, grandchild}) EXPECT_TRUE(ps->isPlaying()) << ps->name();
    Frames(10);
    // The argument decides whether descendants are included. The plain Play above reached them by
    // default.
    root->Stop(false);
    EXPECT_FALSE(root->isEmitting());
    EXPECT_TRUE(child->isEmitting()) << "only the root was asked";
    root->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root->IsAlive());
    // Puts particles into a child whose emission is stopped, so the root's own state and that of
    // its subtree now differ, which the two IsAlive calls tell apart.
    child->Emit(3);
    EXPECT_TRUE(root->IsAlive(true));
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_EQ(child->particleCount(), 3) << "Emit works on a stopped system";
    Frames(5);
    // Had Emit restarted emission, 5 frames at 30 per second would have added 2 more. The exact 3
    // rules that out.
    EXPECT_EQ(child->particleCount(), 3) << "and its particles live on";
}

// Covers the accepted spellings: a range as a number, a pair or a min/max object, a colour as a
// hex string or an array, enums by name, and nested objects and lists.
TEST_F(ParticleSystemTest, ASystemIsReadFromContent) {
    LoadResult result;
    GameObject* go = animtest::BuildFromJson(R"({
        "name": "Smoke",
        "components": [{"type": "ParticleSystem", "fields": {
            "duration": 2, "looping": false, "playOnAwake": false,
            "startLifetime": [1, 2], "startSpeed": {"min": 3, "max": 4}, "startSize": 0.5,
            "startColor": {"min": "#FF0000", "max": [0, 0, 1]},
            "gravityModifier": 0.5, "simulationSpace": "World", "maxParticles": 64,
            "rateOverTime": 0,
            "bursts": [{"time": 0, "minCount": 6, "maxCount": 6}],
            "shape": {"shapeType": "Sphere", "radius": 2, "emitFromShell": true},
            "sizeOverLifetime": {"enabled": true, "start": 1, "end": 3},
            "sortingOrder": 5
        }}]})",
                                             result);
    // Must come before the component lookup, since the builder returns null on an error.
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list when loading succeeds.
    ASSERT_TRUE(result.ok()) << result.Lines().front();
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->startLifetime, ParticleSystem::MinMaxCurve(1, 2));
    EXPECT_EQ(ps->startSpeed, ParticleSystem::MinMaxCurve(3, 4));
    // A single number is a range whose two ends are equal.
    EXPECT_EQ(ps->startSize, ParticleSystem::MinMaxCurve(0.5f));
    EXPECT_EQ(ps->startColor.min, Color::red());
    EXPECT_EQ(ps->startColor.max, Color::blue());
    EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::World);
    EXPECT_EQ(ps->shape.shapeType, ParticleSystem::ShapeType::Sphere);
    EXPECT_EQ(ps->sortingOrder, 5);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Frames(1);
    // The JSON burst gives only a time and counts, so this also shows that the defaults of the
    // remaining burst fields let it fire.
    EXPECT_EQ(ps->particleCount(), 6);
    // With emitFromShell the particles start on the surface, not inside, so their distance from
    // the centre is the radius of 2.
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(ps->particles()[i].position.magnitude(), 2.0f, 0.1f);

    // Copied while the source is playing with 6 live particles: the configuration comes along, the
    // running state does not.
    GameObject* copy = runtime().Instantiate(*go);
    auto* copied = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->bursts.size(), 1u);
    EXPECT_EQ(copied->particleCount(), 0) << "a copy starts without particles";

    struct Bad {
        const char* fields;
        // The full message, with the path down to the offending field or list index, so a change
        // to the wording or the path breaks these cases on purpose.
        const char* error;
    };
    const Bad bad[] = {
        {R"({"simulationSpace": "Galaxy"})",
         "test.json: /components/0/fields/simulationSpace: expected one of \"Local\", \"World\""},
        {R"({"startSpeed": [1, 2, 3]})",
         "test.json: /components/0/fields/startSpeed: expected a number, [min, max] or {\"min\": number, \"max\": "
         "number}"},
        {R"({"startColor": {"min": "#FF0000"}})",
         "test.json: /components/0/fields/startColor: expected a colour or {\"min\": colour, \"max\": colour}"},
        {R"({"shape": {"shapeType": 9}})", "test.json: /components/0/fields/shape/shapeType: 9 is no valid value"},
        {R"({"bursts": [{"count": 3}]})",
         "test.json: /components/0/fields/bursts/0/count: unknown field 'count' of ParticleSystem.Burst"},
    };
    for (const Bad& b : bad) {
        LoadResult r;
        std::string json = std::string(R"({"components": [{"type": "ParticleSystem", "fields": )") + b.fields + "}]}";
        EXPECT_EQ(animtest::BuildFromJson(json, r), nullptr) << b.fields;
        // If the expected message is missing there may be no error at all, so ok() is checked
        // before the first line is read.
        EXPECT_TRUE(r.Contains(b.error)) << (r.ok() ? std::string("no error") : r.Lines().front());
    }
}

}  // namespace
