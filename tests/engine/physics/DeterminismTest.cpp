/*
 * Runs a crowded traffic scene from scratch several times and compares one hash of its outcome, to
 * show that equal input gives bit-equal physics. RunScene builds its own runtime and world, seeds
 * the random generator, steps the frames and folds poses, velocities and logged contact events
 * into the hash through Fnv. The test expects two plain runs to agree and a run with one slightly
 * faster car to differ.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestSupport.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

class DeterminismTest : public physicstest::PhysicsTest {};

// Folds n bytes into h by xor and then multiply, so the order of the bytes matters. Feeding the
// result back in as h chains several blocks into one hash; with n = 0 it returns h unchanged.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A road with traffic in five lanes, bodies free to tumble, some on a collision course; stepped
// through the frame loop with its callbacks. Returns a hash of every pose and velocity.
uint64_t RunScene(float nudge) {
    Runtime rt;
    Physics::ResetSettings();
    PhysicsWorld world(rt);
    // Restarting the generator gives each run the same draws, provided the calls to Random below
    // keep their number and order.
    Random::InitState(7);
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->SetPosition(Vector3(0, -0.5f, 500));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 1200));
    std::vector<Rigidbody*> bodies;
    const float lanes[] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("car" + std::to_string(i));
        // Five cars to a row: i % 5 picks the lane and the integer i / 5 the row, so car 7 stands
        // in the lane at -3.375 and at z = 12.
        go->transform()->SetPosition(
            Vector3(lanes[i % 5] + Random::Range(-0.5f, 0.5f), 0.8f, 12.0f * static_cast<float>(i / 5)));
        go->transform()->SetRotation(Quaternion::Euler(0.0f, Random::Range(-10.0f, 10.0f), 0.0f));
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1.5f, 4.5f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1200.0f);
        rb->SetVelocity(
            Vector3(Random::Range(-2.0f, 2.0f), 0.0f, Random::Range(20.0f, 40.0f) + (i == 0 ? nudge : 0.0f)));
        go->AddComponent<physicstest::ContactLog>();
        bodies.push_back(rb);
    }
    rt.RunFrames(180);
    uint64_t h = 1469598103934665603ull;
    for (Rigidbody* rb : bodies) {
        Vector3 p = rb->position();
        Quaternion q = rb->rotation();
        Vector3 v = rb->velocity();
        // Raw bytes are hashed, without any tolerance, so a difference in the last bit of one
        // float already changes the result.
        h = Fnv(h, &p, sizeof p);
        h = Fnv(h, &q, sizeof q);
        h = Fnv(h, &v, sizeof v);
        // Events go in as they were logged, so a changed order of callbacks shows even where the
        // poses agree.
        for (const std::string& e : rb->gameObject()->GetComponent<physicstest::ContactLog>()->events)
            h = Fnv(h, e.data(), e.size());
    }
    return h;
}

TEST_F(DeterminismTest, TheSameSceneSteppedTwiceFromScratchGivesTheSamePoses) {
    uint64_t first = RunScene(0.0f);
    uint64_t second = RunScene(0.0f);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunScene(1e-3f)) << "the hash sees a millimetre per second on one car";
}

}  // namespace
