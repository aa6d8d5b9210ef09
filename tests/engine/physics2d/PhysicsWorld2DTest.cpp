/*
 * Runs the 2D physics world inside a headless engine and checks which contact callbacks reach
 * components on the objects involved. The fixture owns the world and builds boxes; a test adds a
 * component that logs or counts contacts, lets Frames advance the simulation, then compares what
 * was recorded. Objects are moved by setting their transforms between frames, so a contact shows
 * up after the following frames and not at the move itself. The table of silent cases takes away
 * one condition at a time from a pair that would otherwise report a contact.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

// Notes "<event>:<other object>" for every 2D contact its object receives.
class ContactLog2D : public engine::MonoBehaviour {
public:
    void OnTriggerEnter2D(Collider2D* other) override { Note("TriggerEnter", other); }
    void OnTriggerExit2D(Collider2D* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        Note("CollisionEnter", c.otherCollider);
        lastNormal = c.normal;
        // The step count is read inside the callback, because by the time the test looks the world
        // has stepped many times more.
        stepsAtEnter = engine::PhysicsWorld2D::Current()->StepCount();
    }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Note("CollisionExit", c.otherCollider); }
    void Note(const char* what, Collider2D* other) { events.push_back(std::string(what) + ":" + other->gameObject()->name()); }
    std::vector<std::string> events;
    Vector2 lastNormal;
    // Starts at -1, so a callback that never came can't be mistaken for one that came before the
    // first step.
    int64_t stepsAtEnter = -1;
};

// Counts contacts without allocating.
class ContactCount2D : public engine::MonoBehaviour {
public:
    // Plain counters, because the strings ContactLog2D builds would themselves show up in an
    // allocation count.
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

class PhysicsWorld2DTest : public testsupport::HeadlessTest {
protected:
    // The world is built on the base class's runtime and, being a member of the derived class, is
    // destroyed before it.
    PhysicsWorld2DTest() : world(std::make_unique<engine::PhysicsWorld2D>(runtime())) {}
    // The ignored layer pair is set through a static call and does not belong to this fixture's
    // world, so it is put back here, even after a test that stopped at a failed ASSERT.
    ~PhysicsWorld2DTest() override { engine::Physics::IgnoreLayerCollision(3, 4, false); }

    // A box at (x, y); with a body type it moves with that body.
    GameObject* Box(const std::string& name, Vector2 at, Vector2 size, bool trigger,
                    const Rigidbody2D::BodyType* type = nullptr) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(Vector3(at.x, at.y, 0.0f));
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        // A null type means no Rigidbody2D at all: the object is then a bare collider. With
        // gravity off, a dynamic pointer stays where it was put and the tiles' moves alone decide
        // the contacts.
        if (type) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(*type);
            rb->SetGravityScale(0.0f);
        }
        return go;
    }
    ContactLog2D* LogOn(GameObject* go) { return go->AddComponent<ContactLog2D>(); }

    // Box takes the type by address so that null can mean "no body"; this constant gives callers
    // something with static storage to point at.
    static constexpr Rigidbody2D::BodyType DYNAMIC = Rigidbody2D::BodyType::Dynamic;
    std::unique_ptr<engine::PhysicsWorld2D> world;
};

TEST_F(PhysicsWorld2DTest, ATriggerReportsWhatMovesInAndOutOfIt) {
    GameObject* pointer = Box("Pointer", {0, 0}, {0.2f, 2}, true, &DYNAMIC);
    // The half widths add up to 0.1 + 0.5 = 0.6, so centres 3 apart are clear of each other, and
    // 0.3 apart overlap.
    GameObject* tile = Box("Tile", {3, 0}, {1, 1}, false);
    ContactLog2D* pointerLog = LogOn(pointer);
    ContactLog2D* tileLog = LogOn(tile);
    Frames(3);
    EXPECT_TRUE(pointerLog->events.empty());

    tile->transform()->SetPosition(Vector3(0.3f, 0, 0));
    Frames(3);
    EXPECT_EQ(pointerLog->events, (std::vector<std::string>{"TriggerEnter:Tile"}));
    EXPECT_EQ(tileLog->events, (std::vector<std::string>{"TriggerEnter:Pointer"}));

    tile->transform()->SetPosition(Vector3(-3, 0, 0));
    Frames(3);
    EXPECT_EQ(pointerLog->events, (std::vector<std::string>{"TriggerEnter:Tile", "TriggerExit:Tile"}));
    EXPECT_FALSE(pointer->GetComponent<Rigidbody2D>()->velocity().sqrMagnitude() > 0.0f) << "a trigger pushes nothing";
}

TEST_F(PhysicsWorld2DTest, ADynamicCircleFallsOntoAStaticBoxAndTouchesIt) {
    GameObject* ground = Box("Ground", {0, 0}, {10, 1}, false);
    GameObject* ball = Make("Ball");
    // The ball's bottom starts at 2.5 and the ground's top is at 0.5, so it falls 2 units and
    // rests with its centre at 0.5 + 0.5 = 1.
    ball->transform()->SetPosition(Vector3(0, 3, 5));
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    ball->AddComponent<Rigidbody2D>();
    ContactLog2D* ballLog = LogOn(ball);
    LogOn(ground);
    Frames(120);
    // An ASSERT, since the next line reads events[0]. A bounce that broke contact would add an
    // exit and a second enter.
    ASSERT_EQ(ballLog->events.size(), 1u) << "it lands and stays";
    EXPECT_EQ(ballLog->events[0], "CollisionEnter:Ground");
    EXPECT_NEAR(ballLog->lastNormal.y, -1.0f, 1e-3f) << "from the ball towards the ground";
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f) << "resting on the box's top";
    EXPECT_FLOAT_EQ(ball->transform()->position().z, 5.0f) << "depth is left alone";
    EXPECT_GT(ballLog->stepsAtEnter, 0) << "delivered after a step";
}

// Which of these leave a trigger and a box overlapping without a word.
struct SilentCase {
    const char* name;
    // When false the pointer gets no body, and as the tile never has one, neither side of the pair
    // is dynamic.
    bool pointerDynamic;
    bool ignoreLayers;
    bool disableTile;
    bool deactivateTile;
};

class SilentContacts : public PhysicsWorld2DTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentContacts, NoContactIsReported) {
    const SilentCase& c = GetParam();
    GameObject* pointer = Box("Pointer", {0, 0}, {1, 1}, true, c.pointerDynamic ? &DYNAMIC : nullptr);
    // Centres 0.5 apart with half widths adding up to 1: the boxes overlap from the start, so
    // silence must come from the condition the case changes.
    GameObject* tile = Box("Tile", {0.5f, 0}, {1, 1}, false);
    if (c.ignoreLayers) {
        engine::Physics::IgnoreLayerCollision(3, 4);
        pointer->SetLayer(3);
        tile->SetLayer(4);
    }
    if (c.disableTile) tile->GetComponent<BoxCollider2D>()->SetEnabled(false);
    if (c.deactivateTile) tile->SetActive(false);
    ContactLog2D* log = LogOn(pointer);
    Frames(5);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(log->events.empty()) << log->events.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentContacts,
                         ::testing::Values(SilentCase{"NoDynamicBody", false, false, false, false},
                                           SilentCase{"LayersIgnoreEachOther", true, true, false, false},
                                           SilentCase{"DisabledCollider", true, false, true, false},
                                           SilentCase{"InactiveObject", true, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorld2DTest, AColliderThatLeavesEndsItsContactsWithoutAnExit) {
    GameObject* pointer = Box("Pointer", {0, 0}, {1, 1}, true, &DYNAMIC);
    GameObject* tile = Box("Tile", {0.5f, 0}, {1, 1}, false);
    ContactLog2D* log = LogOn(pointer);
    Frames(3);
    ASSERT_EQ(log->events, (std::vector<std::string>{"TriggerEnter:Tile"}));
    // Deactivating takes the tile's body out of the world, which is why the count drops to 1 and
    // the log gets no exit.
    tile->SetActive(false);
    Frames(3);
    EXPECT_EQ(log->events.size(), 1u);
    EXPECT_EQ(world->BodyCount(), 1);
    tile->SetActive(true);
    Frames(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"TriggerEnter:Tile", "TriggerEnter:Tile"})) << "back in, a new contact";
}

TEST_F(PhysicsWorld2DTest, DestroyingAColliderInItsOwnCallbackIsSafe) {
    struct SelfDestruct : engine::MonoBehaviour {
        // The component is destroyed along with its object while its own callback is still
        // running, so nothing may touch a member after this call.
        void OnTriggerEnter2D(Collider2D*) override { engine::Object::DestroyImmediate(gameObject()); }
    };
    GameObject* pointer = Box("Pointer", {0, 0}, {1, 1}, true, &DYNAMIC);
    Box("Tile", {0.5f, 0}, {1, 1}, false);
    pointer->AddComponent<SelfDestruct>();
    Frames(5);
    // The one left is the tile, which counts as a body although it has no Rigidbody2D.
    EXPECT_EQ(world->BodyCount(), 1);
}

TEST_F(PhysicsWorld2DTest, AStepOfMovingTilesAllocatesNothingOnceWarm) {
    GameObject* pointer = Box("Pointer", {0, 0}, {0.2f, 1}, true, &DYNAMIC);
    auto* count = pointer->AddComponent<ContactCount2D>();
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 8; ++i) tiles.push_back(Box("Tile" + std::to_string(i), {i * 1.2f, 0}, {1, 1}, false));
    auto slide = [&](float by) {
        for (GameObject* t : tiles) t->transform()->SetPosition(t->transform()->position() - Vector3(by, 0, 0));
    };
    // Warm-up: 60 slides of 0.1 move the row 6 units, which brings tiles 0 to 5 to the pointer, so
    // buffers can grow before anything is measured.
    for (int i = 0; i < 60; ++i) {
        slide(0.1f);
        Frames(1);
    }
    // Back to the starting places, so the measured pass repeats the same movement. The two frames
    // let the contacts caused by the jump be handled outside the measurement.
    for (GameObject* t : tiles) t->transform()->SetPosition(t->transform()->position() + Vector3(6.0f, 0, 0));
    Frames(2);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 60; ++i) {
        slide(0.1f);
        Frames(1);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // One pass brings 6 tiles to the pointer, so reaching 8 shows that contacts were still being
    // reported during the measured pass.
    EXPECT_GE(count->enters, 8) << "the tiles passed the pointer";
    EXPECT_GE(count->exits, 8);
}

}  // namespace
