// One physics step of a race's traffic: 40 car-sized boxes (2 x 1.5 x 4.5 m, 1200 kg) in five
// lanes on a long static road box, at 20-40 m/s, held to the road as the game holds them (height
// and rotations frozen), bumping into each other within a lane. Cars that reach the end of the
// stretch go back to its start with a new speed, as a streamer would recycle them.
//   traffic             : the traffic alone, discrete (40 m/s is 0.8 m a step: two sub-steps)
//   traffic+player      : plus one car weaving through at 150 m/s, discrete (seven sub-steps)
//   continuous+player   : the same with every car in continuous mode (swept, one step)
//   single step         : the traffic with sub-steps off, for comparison
//   continuous+pickups  : continuous traffic with 15 pickups among it (bodies whose only collider
//                         is a 1.4 x 1.6 x 1.2 m trigger, at 35 m/s, as the race's coins): the
//                         triggers are swept, so the step stays one (with sub-steps for them: 2)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr float DT = 0.02f;
constexpr float STRETCH = 400.0f;  // m of road the cars cycle over
constexpr float LANES[] = {-6.75f, -3.375f, 0.0f, 3.375f, 6.75f};

class HitCounter : public MonoBehaviour {
public:
    void OnCollisionEnter(const Collision& c) override { contacts += c.contactCount(); }
    void OnCollisionStay(const Collision& c) override { contacts += c.contactCount(); }
    int64_t contacts = 0;
};

struct Race {
    Runtime runtime;
    std::unique_ptr<PhysicsWorld> world;
    std::vector<Rigidbody*> cars;
    Rigidbody* player = nullptr;
    uint32_t seed = 12345;

    float Speed() {
        seed = seed * 1664525u + 1013904223u;
        return 20.0f + 20.0f * static_cast<float>(seed >> 8) / 16777216.0f;
    }

    CollisionDetectionMode mode = CollisionDetectionMode::Discrete;

    Rigidbody* AddCar(const std::string& name, const Vector3& position, float speed) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 1.5f, 4.5f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1200.0f);
        rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        rb->SetVelocity(Vector3(0.0f, 0.0f, speed));
        rb->SetCollisionDetectionMode(mode);
        go->AddComponent<HitCounter>();
        return rb;
    }

    Rigidbody* AddPickup(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* trigger = go->AddComponent<BoxCollider>();
        trigger->SetSize(Vector3(1.4f, 1.6f, 1.2f));
        trigger->SetIsTrigger(true);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1.0f);
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        rb->SetVelocity(Vector3(0.0f, 0.0f, PICKUP_SPEED));
        return rb;
    }

    static constexpr float PICKUP_SPEED = 34.7f;  // m/s
    std::vector<Rigidbody*> pickups;

    Race(bool withPlayer, bool subSteps, CollisionDetectionMode detection, int pickupCount = 0) : mode(detection) {
        Physics::ResetSettings();
        world = std::make_unique<PhysicsWorld>(runtime);
        if (!subSteps) world->SetMaxSubsteps(1);
        GameObject* road = GameObject::Create("road");
        road->transform()->SetPosition(Vector3(0.0f, -0.5f, STRETCH * 0.5f));
        road->AddComponent<BoxCollider>()->SetSize(Vector3(20.0f, 1.0f, STRETCH + 100.0f));
        for (int i = 0; i < 40; ++i)
            cars.push_back(AddCar("car" + std::to_string(i),
                                  Vector3(LANES[i % 5], 0.75f, 10.0f * static_cast<float>(i)), Speed()));
        if (withPlayer) player = AddCar("player", Vector3(0.0f, 0.75f, -20.0f), 150.0f);
        for (int i = 0; i < pickupCount; ++i)
            pickups.push_back(AddPickup("pickup" + std::to_string(i),
                                        Vector3(LANES[(i * 2) % 5], 1.0f, 13.0f + 25.0f * static_cast<float>(i))));
        for (int i = 0; i < 100; ++i) Step();  // settle: contacts and buffers at their working size
    }

    void Step() {
        if (player) {
            // Weave between the lanes, as a player overtaking does.
            float x = player->position().x;
            float side = x > 5.0f ? -8.0f : (x < -5.0f ? 8.0f : (player->velocity().x >= 0.0f ? 8.0f : -8.0f));
            player->SetVelocity(Vector3(side, 0.0f, 150.0f));
        }
        world->FixedStep(DT);
        for (Rigidbody* rb : cars) {
            Vector3 p = rb->position();
            if (p.z > STRETCH) {
                rb->SetPosition(
                    Vector3(LANES[static_cast<int>(rb->gameObject()->name().back()) % 5], p.y, p.z - STRETCH));
                rb->SetVelocity(Vector3(0.0f, 0.0f, Speed()));
            }
        }
        if (player && player->position().z > STRETCH) player->SetPosition(player->position() - Vector3(0, 0, STRETCH));
        for (Rigidbody* rb : pickups)
            if (rb->position().z > STRETCH) rb->SetPosition(rb->position() - Vector3(0, 0, STRETCH));
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const int scenario = static_cast<int>(state.range(0));
    bool withPlayer = scenario == 1 || scenario == 2;
    bool subSteps = scenario != 3;
    bool continuous = scenario == 2 || scenario == 4;
    Race race(withPlayer, subSteps, continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete,
              scenario == 4 ? 15 : 0);
    int64_t substeps = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        testsupport::AllocationScope scope;
        race.Step();
        allocations += scope.Count();
        substeps += race.world->LastSubsteps();
    }
    int64_t contacts = 0;
    for (Rigidbody* rb : race.cars) contacts += rb->gameObject()->GetComponent<HitCounter>()->contacts;
    auto n = static_cast<double>(state.iterations());
    state.counters["substeps"] = static_cast<double>(substeps) / n;
    state.counters["contacts/step"] = static_cast<double>(contacts) / n;
    state.counters["allocs/step"] = static_cast<double>(allocations) / n;
    const char* labels[] = {"traffic", "traffic+player", "continuous+player", "single step", "continuous+pickups"};
    state.SetLabel(labels[scenario]);
}

BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
