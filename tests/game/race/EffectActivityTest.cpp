/*
 * Follows pooled effects from request to release. The fixture fills one pool with smoke that has a
 * particle system and one with sparks that have none, and the tests request effects on a car or at
 * a point, then look at the pooled object and its free flag. Release is covered both by running
 * time and by the gameover message. Since each pool holds a single object, a request can only be
 * served again after the earlier use has been released.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ParticleSystem.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/ObjectsPool.h"
#include "game/race/EffectActivity.h"
#include "support/HeadlessFixture.h"

namespace {

using namespace engine;
using game::EffectActivity;
using game::ObjectsPool;
using Type = ObjectsPool::ObjectType;

// Pools of smoke with a one-second particle system, of sparks without particles, and a car to
// put them on. At 60 frames per second one second is 60 frames.
class EffectActivityTest : public testsupport::HeadlessTest {
protected:
    EffectActivityTest() {
        pools = Make("Pools")->AddComponent<ObjectsPool>();
        GameObject* smoke = MakeTemplate("SmokeFx");
        auto* particles = smoke->AddComponent<ParticleSystem>();
        particles->duration = 1.0f;
        particles->looping = false;
        particles->rateOverTime = 20.0f;
        AddRow(Type::Smoke, smoke);
        AddRow(Type::Sparks, MakeTemplate("SparksFx"));
        pools->FillPools();
        car = Make("Car");
        car->transform()->SetPositionAndRotation(Vector3(3, 0, 40), Quaternion::Euler(0, 90, 0));
    }
    // Runs before the base fixture's destructor, so the pools and their objects are gone before
    // the rest of the scene is torn down.
    ~EffectActivityTest() override { Object::DestroyImmediate(pools->gameObject()); }

    void AddRow(Type type, GameObject* t) {
        ObjectsPool::PoolData row;
        row.objType = type;
        row.quantity = 1;
        row.obj_Prefab.emplace_back(t);
        pools->poolList.push_back(std::move(row));
    }
    // Index 0 is enough because every row is filled with a quantity of one.
    GameObject* Pooled(Type type) const { return pools->PoolByType(type)->Objects()[0].Object(); }
    bool IsFree(Type type) const { return pools->PoolByType(type)->Objects()[0].isFree; }

    ObjectsPool* pools = nullptr;
    GameObject* car = nullptr;
};

TEST_F(EffectActivityTest, ASpawnedEffectSitsAtItsObjectAndPlays) {
    GameObject* smoke = Pooled(Type::Smoke);
    EXPECT_FALSE(smoke->GetComponent<ParticleSystem>()->isPlaying()) << "stopped while it waits in the pool";

    // The offset is added along the world axes although the car is turned by 90 degrees: z = 40 +
    // 2 = 42. Turned with the car, it would have moved the smoke along x instead.
    pools->RequestEffect(car->transform(), Vector3(0, 0, 2), Type::Smoke, true);
    auto* effect = smoke->GetComponent<EffectActivity>();
    EXPECT_EQ(effect->pSys.Get(), smoke->GetComponent<ParticleSystem>());
    EXPECT_EQ(smoke->transform()->position(), Vector3(3, 1, 42)) << "smoke is raised 1 m by the pool";
    EXPECT_TRUE(Quaternion::Angle(smoke->transform()->rotation(), car->transform()->rotation()) < 0.01f);
    EXPECT_EQ(smoke->transform()->parent(), car->transform());
    EXPECT_TRUE(effect->pSys->isPlaying());

    // Not attached: placed once and left there.
    GameObject* sparks = Pooled(Type::Sparks);
    pools->RequestEffect(car->transform(), Vector3(1, 0, 0), Type::Sparks, false);
    EXPECT_EQ(sparks->transform()->parent(), nullptr);
    EXPECT_EQ(sparks->transform()->position(), Vector3(4, 0, 40));
    // Moving the car away shows that the unattached sparks do not follow it.
    car->transform()->SetPosition(Vector3(0, 0, 100));
    EXPECT_EQ(sparks->transform()->position(), Vector3(4, 0, 40));
}

// One request and the two frame counts, both measured from the request, between which the effect
// must disappear.
struct ReleaseCase {
    const char* name;
    Type type;
    bool inPoint;
    int stillShownAt;  // frames
    int goneBy;        // frames
};

TEST_F(EffectActivityTest, EffectsGoBackToThePoolWhenTheyAreDone) {
    // Particles: their duration and half a second more; without particles: two seconds.
    const ReleaseCase cases[] = {
        {"smoke on the car", Type::Smoke, false, 85, 95},
        {"smoke at a point", Type::Smoke, true, 85, 95},
        {"sparks on the car", Type::Sparks, false, 115, 125},
        {"sparks at a point", Type::Sparks, true, 115, 125},
    };
    // Smoke is due after 1 + 0.5 s, which is frame 90, and sparks after 2 s, frame 120; each is
    // checked five frames before and after. The cases share the two pooled objects, so a later
    // case also proves that the earlier one gave its object back ready for use.
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* fx = Pooled(c.type);
        if (c.inPoint)
            pools->RequestEffectInPoint(Vector3(1, 2, 3), Vector3(), c.type);
        else
            pools->RequestEffect(car->transform(), Vector3(), c.type, true);
        if (c.inPoint) {
            EXPECT_EQ(fx->transform()->position(), Vector3(1, 2, 3));
        }
        Frames(c.stillShownAt);
        EXPECT_TRUE(fx->activeSelf());
        EXPECT_FALSE(IsFree(c.type));
        Frames(c.goneBy - c.stillShownAt);
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_TRUE(IsFree(c.type));
        // A released effect must let go of the car, or it would keep moving with it and be
        // destroyed along with it.
        EXPECT_EQ(fx->transform()->parent(), nullptr);
        if (auto* particles = fx->GetComponent<ParticleSystem>()) {
            EXPECT_FALSE(particles->isEmitting());
        }
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(EffectActivityTest, GameoverReturnsEffectsAtOnce) {
    pools->RequestEffect(car->transform(), Vector3(), Type::Smoke, true);
    pools->RequestEffect(car->transform(), Vector3(), Type::Sparks, true);
    Frames(10);
    // The broadcast goes to the car and reaches the effects because both were attached as its
    // children. No frame runs before the checks, so the release has to happen within the call.
    car->BroadcastMessage(game::msg::OnGameover, {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(IsFree(Type::Smoke));
    EXPECT_TRUE(IsFree(Type::Sparks));
    EXPECT_EQ(car->transform()->childCount(), 0);

    // Taken again soon after, an effect runs its full time: the old release died with the old use.
    Frames(30);
    pools->RequestEffect(car->transform(), Vector3(), Type::Sparks, true);
    // The sparks were first taken 40 frames before this second request, so their old release would
    // fall 80 frames after it. At 100 that moment is past and the effect must still show; at 125
    // its own 120 frames are over.
    Frames(100);  // past the old release moment, short of two seconds
    EXPECT_TRUE(Pooled(Type::Sparks)->activeSelf());
    Frames(25);
    EXPECT_FALSE(Pooled(Type::Sparks)->activeSelf());
}

}  // namespace
