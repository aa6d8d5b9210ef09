#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace engine;
using physicstest::ContactLog;

namespace {

// Cars are 2 m wide and 4.5 m long, 1200 kg. At 0.02 s a step, closing at 125 m/s is 2.5 m a
// step: whether a plain step sees the hit depends on where in a step the gap closes, so every
// case runs from a range of starting gaps.
class TunnellingTest : public physicstest::PhysicsTest {
protected:
    struct Outcome {
        bool hit = false;          // both cars heard OnCollisionEnter
        bool ordered = false;      // the hitting car is still behind (along its motion)
        float hitterSpeed = 0.0f;  // along the hitter's motion, after the hit
        float targetSpeed = 0.0f;
        float momentumError = 0.0f;  // relative to the hitter's momentum
    };

    Outcome Run(const Vector3& hitterStart, const Vector3& hitterVelocity, const Quaternion& targetRotation,
                const Vector3& targetVelocity, bool onGround,
                CollisionDetectionMode mode = CollisionDetectionMode::Discrete) {
        Rigidbody* target = Car("target", Vector3(0, 0, 0));
        target->SetRotation(targetRotation);
        target->SetVelocity(targetVelocity);
        Rigidbody* hitter = Car("hitter", hitterStart);
        hitter->SetVelocity(hitterVelocity);
        target->SetCollisionDetectionMode(mode);
        hitter->SetCollisionDetectionMode(mode);
        GameObject* ground = nullptr;
        if (onGround) {
            // As the game drives them: on a road, height and rotations frozen.
            ground = StaticBox("ground", Vector3(0, -1.25f, 0), Vector3(60, 1, 400));
            for (Rigidbody* rb : {target, hitter}) {
                rb->SetUseGravity(true);
                rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            }
        }
        auto* hitterLog = hitter->gameObject()->AddComponent<ContactLog>();
        auto* targetLog = target->gameObject()->AddComponent<ContactLog>();
        Vector3 dir = hitterVelocity.normalized();
        float p0 = Vector3::Dot(hitterVelocity + targetVelocity, dir) * 1200.0f;
        Step(40);
        Outcome o;
        o.hit = hitterLog->Count("CollisionEnter", "target") >= 1 && targetLog->Count("CollisionEnter", "hitter") >= 1;
        o.ordered = Vector3::Dot(hitter->position() - target->position(), dir) < 0.0f;
        o.hitterSpeed = Vector3::Dot(hitter->velocity(), dir);
        o.targetSpeed = Vector3::Dot(target->velocity(), dir);
        float p1 = (o.hitterSpeed + o.targetSpeed) * 1200.0f;
        o.momentumError = std::fabs(p1 - p0) / (1200.0f * hitterVelocity.magnitude());
        Object::DestroyImmediate(hitter->gameObject());
        Object::DestroyImmediate(target->gameObject());
        if (ground) Object::DestroyImmediate(ground);
        return o;
    }
};

struct HitCase {
    const char* name;
    Vector3 hitterVelocity;
    Vector3 targetVelocity;
    Quaternion targetRotation;
    Vector3 startDirection;  // where the hitter starts, from the target, per metre of gap
    float contactDistance;   // centre distance at first touch
};

const HitCase HIT_CASES[] = {
    {"rear-end, closing at 125 m/s", {0, 0, 150}, {0, 0, 25}, Quaternion::identity(), {0, 0, -1}, 4.5f},
    {"side hit at 150 m/s", {150, 0, 0}, {0, 0, 0}, Quaternion::identity(), {-1, 0, 0}, 2.0f},
    {"head-on, closing at 190 m/s", {0, 0, 150}, {0, 0, -40}, Quaternion::identity(), {0, 0, -1}, 4.5f},
    {"head-on, closing at 300 m/s", {0, 0, 150}, {0, 0, -150}, Quaternion::identity(), {0, 0, -1}, 4.5f},
    {"side hit on a turned car", {150, 0, 0}, {0, 0, 0}, Quaternion::Euler(0, 30, 0), {-1, 0, 0}, 2.5f},
};

const CollisionDetectionMode MODES[] = {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous};

TEST_F(TunnellingTest, FastHitsAtTopSpeedCollideAndExchangeMomentum) {
    for (CollisionDetectionMode mode : MODES)
        for (const HitCase& c : HIT_CASES) {
            for (bool onGround : {false, true}) {
                for (int k = 0; k < 14; ++k) {
                    float gap = 4.0f + 0.23f * static_cast<float>(k);  // spans more than one step of closing
                    Vector3 start = c.startDirection * (c.contactDistance + gap);
                    Outcome o = Run(start, c.hitterVelocity, c.targetRotation, c.targetVelocity, onGround, mode);
                    std::string what = std::string(c.name) + (onGround ? ", on the road" : ", free") + ", gap " +
                                       std::to_string(gap) +
                                       (mode == CollisionDetectionMode::Discrete ? ", discrete" : ", continuous");
                    EXPECT_TRUE(o.hit) << what;
                    EXPECT_TRUE(o.ordered) << what << ": the hitter must stay behind";
                    EXPECT_LT(o.hitterSpeed, Vector3::Dot(c.hitterVelocity, c.hitterVelocity.normalized()) * 0.7f)
                        << what;
                    EXPECT_GT(o.targetSpeed, Vector3::Dot(c.targetVelocity, c.hitterVelocity.normalized()) + 30.0f)
                        << what;
                    EXPECT_LT(o.momentumError, 0.03f) << what;
                }
            }
        }
}

TEST_F(TunnellingTest, WithoutSubStepsTheRearEndPassesThrough) {
    // Shows the cases above are hard ones: a single 0.02 s step misses some of them.
    world().SetMaxSubsteps(1);
    int missed = 0;
    for (int k = 0; k < 12; ++k) {
        float gap = 4.0f + 0.23f * static_cast<float>(k);
        Outcome o =
            Run(Vector3(0, 0, -(4.5f + gap)), Vector3(0, 0, 150), Quaternion::identity(), Vector3(0, 0, 25), false);
        if (!o.ordered) ++missed;
    }
    EXPECT_GT(missed, 0);
}

TEST_F(TunnellingTest, SubStepsFollowTheFastestBody) {
    Rigidbody* slow = BodyBox("slow", Vector3(0, 0, 0), Vector3::one());
    slow->SetVelocity(Vector3(0, 0, 10));  // 0.2 m a step
    Step();
    EXPECT_EQ(world().LastSubsteps(), 1);
    Rigidbody* fast = BodyBox("fast", Vector3(10, 0, 0), Vector3::one());
    fast->SetVelocity(Vector3(0, 0, 150));  // 3 m a step
    Step();
    EXPECT_EQ(world().LastSubsteps(), 6);
    fast->SetVelocity(Vector3(0, 0, 1000));
    Step();
    EXPECT_EQ(world().LastSubsteps(), PhysicsWorld::DEFAULT_MAX_SUBSTEPS) << "capped";
    Object::DestroyImmediate(fast->gameObject());

    // A swept body leaves its contacts to Bullet's sweep and its triggers to the swept trigger
    // test: no sub-steps, whichever way it goes.
    Rigidbody* car = Car("car", Vector3(-10, 0, 0));
    car->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    car->SetVelocity(Vector3(0, 0, 150));  // 3 m a step, 4.5 m long
    Step();
    EXPECT_EQ(world().LastSubsteps(), 1);
    car->SetVelocity(Vector3(150, 0, 0));  // 3 m a step sideways, 2 m wide
    Step();
    EXPECT_EQ(world().LastSubsteps(), 1);
    StaticBox("bumper", Vector3(-10, 0, 2.5f), Vector3(2, 1, 0.5f), car->gameObject());
    car->SetVelocity(Vector3(0, 0, 150));
    Step();
    EXPECT_EQ(world().LastSubsteps(), 6) << "two colliders: not swept, the discrete rule again";
    Object::DestroyImmediate(car->gameObject());

    // A body that carries nothing but a trigger (a pickup) never needs them either.
    Rigidbody* pickup = BodyBox("pickup", Vector3(20, 0, 0), Vector3::one());
    pickup->GetComponent<BoxCollider>()->SetIsTrigger(true);
    pickup->SetVelocity(Vector3(0, 0, 150));
    Step();
    EXPECT_EQ(world().LastSubsteps(), 1);
    pickup->GetComponent<BoxCollider>()->SetIsTrigger(false);
    Step();
    EXPECT_EQ(world().LastSubsteps(), 6) << "solid again";
}

TEST_F(TunnellingTest, PassingBesideACarTouchesNothing) {
    for (CollisionDetectionMode mode : MODES) {
        Rigidbody* slow = Car("slow", Vector3(3.375f, 0, 0));
        slow->SetVelocity(Vector3(0, 0, 25));
        Rigidbody* fast = Car("fast", Vector3(0, 0, -20));
        fast->SetVelocity(Vector3(0, 0, 150));
        slow->SetCollisionDetectionMode(mode);
        fast->SetCollisionDetectionMode(mode);
        auto* log = fast->gameObject()->AddComponent<ContactLog>();
        Step(20);
        EXPECT_TRUE(log->events.empty());
        EXPECT_FLOAT_EQ(fast->velocity().z, 150.0f);
        EXPECT_FLOAT_EQ(slow->velocity().z, 25.0f);
        EXPECT_NEAR(fast->position().z, -20.0f + 150.0f * 20 * physicstest::DT, 1e-3f);
        Object::DestroyImmediate(slow->gameObject());
        Object::DestroyImmediate(fast->gameObject());
    }
}

TEST_F(TunnellingTest, TailgatingAtTheSameSpeedIsNotAHit) {
    // Bullet's sweep must not stop a car that only comes close to where the car ahead was.
    Rigidbody* front = Car("front", Vector3(0, 0, 0));
    Rigidbody* rear = Car("rear", Vector3(0, 0, -5.0f));
    for (Rigidbody* rb : {front, rear}) {
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        rb->SetVelocity(Vector3(0, 0, 150));
    }
    world().SetMaxSubsteps(1);
    Step(50);
    EXPECT_NEAR(rear->position().z - front->position().z, -5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rear->velocity().z, 150.0f);
}

TEST_F(TunnellingTest, ContinuousModeStopsASmallFastBodyBeyondTheSubStepCap) {
    StaticBox("wall", Vector3(0, 0, 0), Vector3(10, 10, 0.2f));
    world().SetMaxSubsteps(1);
    Rigidbody* pellet = BodyBox("pellet", Vector3(0, 0, -5), Vector3(0.2f, 0.2f, 0.2f));
    pellet->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    pellet->SetVelocity(Vector3(0, 0, 200));  // 4 m a step against a 0.2 m wall
    Step(5);
    EXPECT_LT(pellet->position().z, 0.0f);
}

}  // namespace
