/*
 * Covers how colliders, rigidbodies and transforms fit together in the scene, and how contacts
 * reach components. The first tests change the hierarchy, by parenting, destroying, moving,
 * deactivating or disabling, then step and look at the number of simulated objects, the attached
 * body or a raycast. The middle ones attach a ContactLog and check who hears which event, with
 * what data and how often. The rest cover bounds, centre of mass, changes made from inside
 * callbacks, worlds created after their scene, and copying through Instantiate.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using physicstest::ContactLog;

namespace {

class HierarchyTest : public physicstest::PhysicsTest {};

TEST_F(HierarchyTest, ChildCollidersBelongToTheNearestBodyAbove) {
    GameObject* car = Make("car");
    car->transform()->SetPosition(Vector3(0, 5, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(true);
    GameObject* front = StaticBox("front", Vector3(0, 5, 3), Vector3(1, 1, 1), car);
    // mid has no body of its own, so the search upwards from the rear box has to pass through it
    // to reach the car.
    GameObject* mid = Make("mid", car);
    GameObject* rear = StaticBox("rear", Vector3(0, 5, -1), Vector3(1, 1, 3), mid);
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), 1) << "one body of two boxes";
    EXPECT_EQ(front->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(rear->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Volumes 1 and 3 m^3 at z = 3 and z = -1: the centre of mass is at z = 0.
    EXPECT_NEAR(rb->centerOfMass().z, 0.0f, 1e-5f);
    // With the step above this is half a second of falling, about 1.2 m, well beyond the 0.5 m
    // asked for.
    Step(24);
    EXPECT_LT(rb->position().y, 5.0f - 0.5f);
    EXPECT_NEAR(front->transform()->position().y, rb->position().y, 1e-4f) << "children ride along";
    EXPECT_NEAR(rear->transform()->position().z, -1.0f, 1e-4f);
}

// Collider first or body first, either way the two must end up joined; if the order mattered, one
// of the objects would count as a loose collider and a body without a shape.
TEST_F(HierarchyTest, ComponentOrderDoesNotMatter) {
    GameObject* a = Make("a");
    a->AddComponent<BoxCollider>();
    a->AddComponent<Rigidbody>();
    GameObject* b = Make("b");
    b->transform()->SetPosition(Vector3(5, 0, 0));
    b->AddComponent<Rigidbody>();
    b->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), 2);
    EXPECT_NE(a->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NE(b->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(HierarchyTest, AColliderMovedUnderABodyJoinsIt) {
    Rigidbody* rb = BodyBox("car", Vector3(0, 0, 0), Vector3::one());
    GameObject* loose = StaticBox("loose", Vector3(0, 0, 3), Vector3::one());
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), 2);
    // Passing true keeps the world pose, so the box stays at z = 3 and does not jump by its new
    // parent's position.
    loose->transform()->SetParent(rb->transform(), true);
    rb->SetVelocity(Vector3(1, 0, 0));
    Step(10);
    // Before the move there were two objects, a body and a static box; now the box is a second
    // shape of that body and no longer counts by itself.
    EXPECT_EQ(world().SimulatedObjectCount(), 1);
    EXPECT_EQ(loose->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_NEAR(loose->transform()->position().x, rb->position().x, 1e-4f);
    EXPECT_NEAR(loose->transform()->position().z, 3.0f, 1e-4f);
}

TEST_F(HierarchyTest, DestroyingTheBodyLeavesItsCollidersStatic) {
    Rigidbody* rb = BodyBox("platform", Vector3(0, 0, 0), Vector3(4, 1, 4));
    Step();
    BoxCollider* box = rb->gameObject()->GetComponent<BoxCollider>();
    // Only the Rigidbody component is destroyed. The game object and its collider live on, which
    // is why box can still be used below.
    Object::DestroyImmediate(rb);
    Rigidbody* falling = BodyBox("falling", Vector3(0, 3, 0), Vector3::one(), 1.0f, true);
    Step(60);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // The platform is 1 m high, so its top is at 0.5, and the falling box adds its own half
    // height: 0.5 + 0.5 = 1.
    EXPECT_NEAR(falling->position().y, 1.0f, 0.05f) << "lands on the now static box";
}

TEST_F(HierarchyTest, StaticColliderFollowsItsTransform) {
    GameObject* block = Make("block");
    GameObject* ground = StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), block);
    Step();
    // The parent is moved, not the object with the collider, so the change has to be noticed
    // through the hierarchy.
    block->transform()->SetPosition(Vector3(0, 0, 100));  // a streamer moving a road block ahead
    Rigidbody* rb = BodyBox("rb", Vector3(0, 2, 100), Vector3::one(), 1.0f, true);
    Step(60);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // Now centred on z = 100, the ground spans z 95 to 105 and x -5 to 5. The ray at (3, 104) hits
    // it while passing clear of the box that landed at (0, 100).
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 104), Vector3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    // z = 4 lies inside the old span of -5 to 5, so a shape left at the old place would be hit
    // here.
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 5, 4), Vector3(0, -1, 0), hit, 10.0f)) << "nothing left behind";
    ground->transform()->SetLocalScale(Vector3(2, 1, 1));
    // Brings the new scale into the physics world without a step. The ground's half width grows
    // from 5 to 10, so a ray at x = 8, which would have missed before, now hits.
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast(Vector3(8, 5, 100), Vector3(0, -1, 0), hit, 10.0f)) << "scale follows too";
}

TEST_F(HierarchyTest, DeactivationRemovesABodyAndReactivationRestoresIt) {
    Rigidbody* rb = BodyBox("car", Vector3(0, 0, 0), Vector3(2, 2, 2));
    rb->SetVelocity(Vector3(0, 0, 1));
    Step(10);
    int before = world().SimulatedObjectCount();
    // Taken before the deactivation, to compare with the place the body comes back to.
    Vector3 where = rb->position();
    rb->gameObject()->SetActive(false);
    Step();
    // The count is compared with the one taken earlier, so the test does not depend on what else
    // is in the world.
    EXPECT_EQ(world().SimulatedObjectCount(), before - 1);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -10), Vector3(0, 0, 1), 20.0f));
    Step(10);
    rb->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(world().SimulatedObjectCount(), before);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -10), Vector3(0, 0, 1), 20.0f));
    // One step at 1 m/s moves it 0.02 m. Had it kept moving during the eleven steps away, it would
    // be another 0.22 m further on.
    EXPECT_NEAR(rb->position().z, where.z + 0.02f, 1e-3f) << "it did not move while away, and keeps its velocity";
}

TEST_F(HierarchyTest, DisabledColliderTakesNoPart) {
    GameObject* wall = StaticBox("wall", Vector3(0, 0, 5), Vector3(4, 4, 1));
    Step();
    auto* box = wall->GetComponent<BoxCollider>();
    // No step follows the switch, so the raycast below also shows that queries see it at once.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 20.0f));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 20.0f));
}

TEST_F(HierarchyTest, CallbacksNameTheOtherColliderAndReachTheColliderAndItsBody) {
    Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3(2, 1, 4));
    car->gameObject()->SetTag("Player");
    car->gameObject()->SetLayer(10);
    // The bumper reaches from z = 2 to 2.5, in front of the car's own box, which ends at 2. The
    // wall's face is at 5.5, so the bumper hits after 3 m of travel with the car's box still 0.5 m
    // short.
    GameObject* bumper = StaticBox("bumper", Vector3(0, 0, 2.25f), Vector3(2, 0.5f, 0.5f), car->gameObject());
    GameObject* wall = StaticBox("wall", Vector3(0, 0, 6), Vector3(10, 4, 1));
    wall->SetTag("Obstacle");
    wall->SetLayer(11);
    auto* carLog = car->gameObject()->AddComponent<ContactLog>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    auto* wallLog = wall->AddComponent<ContactLog>();
    car->SetVelocity(Vector3(0, 0, 10));
    // At 10 m/s the 3 m take about 15 steps, so the hit falls within these 20.
    Step(20);
    EXPECT_EQ(bumperLog->Count("CollisionEnter", "wall"), 1);
    EXPECT_EQ(carLog->Count("CollisionEnter", "wall"), 1) << "the body's object hears its child's hit";
    EXPECT_EQ(carLog->lastTag, "Obstacle");
    EXPECT_EQ(carLog->lastLayer, 11);
    EXPECT_EQ(carLog->lastCollider, wall->GetComponent<BoxCollider>());
    // The wall is a plain collider without a body, so there is none to report.
    EXPECT_EQ(carLog->lastRigidbody, nullptr);
    EXPECT_EQ(wallLog->Count("CollisionEnter", "bumper"), 1);
    // Seen from the wall, the collider is the bumper but the body is the car it belongs to:
    // collider and body may sit on different objects.
    EXPECT_EQ(wallLog->lastRigidbody, car);
    EXPECT_EQ(wallLog->lastTag, "Untagged") << "the bumper's own tag, not the body's";
    EXPECT_EQ(wallLog->Count("CollisionEnter", "car"), 0) << "the car's own box never reached the wall";
}

TEST_F(HierarchyTest, CollisionCarriesVelocityNormalsAndImpulse) {
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* rb = BodyBox("rb", Vector3(0, 2, 0), Vector3::one(), 2.0f, true);
    rb->SetVelocity(Vector3(0, -5, 0));
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    // Stops right after the step with the first contact, so the log holds the data of the hit
    // itself and not of later resting contact. The cap of 30 keeps a missed contact from looping
    // forever; the 1.5 m drop takes less than 0.3 s, or 15 steps.
    for (int i = 0; i < 30 && log->Count("CollisionEnter") == 0; ++i) Step();
    ASSERT_EQ(log->Count("CollisionEnter", "ground"), 1);
    // Gravity adds to the starting 5 m/s on the way down, so the value lies strictly below -5. Its
    // sign is that of the body's motion relative to the ground.
    EXPECT_LT(log->lastRelativeVelocity.y, -5.0f) << "falling onto the ground";
    // Without this check an empty list would skip the loop below and pass unnoticed.
    ASSERT_FALSE(log->lastContacts.empty());
    for (const ContactPoint& cp : log->lastContacts) {
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f) << "from the ground towards the body";
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
        EXPECT_EQ(cp.thisCollider, rb->gameObject()->GetComponent<BoxCollider>());
    }
    // Stopping 2 kg that arrives at over 5 m/s takes an impulse of more than 10, directed upwards.
    EXPECT_GT(log->lastImpulse.y, 2.0f * 5.0f) << "at least the momentum it brought";
}

TEST_F(HierarchyTest, ContactsEnterStayAndExitOnce) {
    StaticBox("ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0.5f, 0), Vector3::one(), 1.0f, true);
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    Step(10);
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    // Of the ten steps the first reports the enter and the other nine a stay; one step does not
    // report both.
    EXPECT_EQ(log->Count("CollisionStay"), 9);
    rb->SetPosition(Vector3(0, 5, 0));
    // In two steps the box falls only a fraction of a centimetre from y = 5, so it cannot land
    // again and add a second enter.
    Step(2);
    EXPECT_EQ(log->Count("CollisionExit", "ground"), 1);
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
}

TEST_F(HierarchyTest, ShapesACoupleOfCentimetresApartDoNotTouch) {
    // A convex hull, which Bullet reports at a small distance already (boxes only when touching).
    Mesh cube("cube");
    // The three low bits of i pick the signs of x, y and z: i = 5 (binary 101) gives (0.5, -0.5,
    // 0.5). The triangle indices below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        cube.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    cube.triangles = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                      2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    cube.RecalculateBounds();
    // The gaps run from clearly apart to slightly overlapping. What counts as touching is read
    // from TOUCH_DISTANCE in the check, so the expectation follows if that constant changes.
    for (float gap : {0.03f, 0.005f, -0.005f}) {
        GameObject* floor = StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
        GameObject* go = Make("hull");
        go->transform()->SetPosition(Vector3(0, 0.5f + gap, 0));
        auto* mc = go->AddComponent<MeshCollider>();
        // The mesh is a local passed by address; the hull that uses it is destroyed at the end of
        // the pass, before the mesh goes out of scope.
        mc->SetSharedMesh(&cube);
        mc->SetConvex(true);
        // Without gravity the hull keeps the gap it was given during the three steps.
        go->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto* log = go->AddComponent<ContactLog>();
        Step(3);
        EXPECT_EQ(log->Count("CollisionEnter", "floor"), gap < PhysicsWorld::TOUCH_DISTANCE ? 1 : 0) << gap;
        Object::DestroyImmediate(floor);
        Object::DestroyImmediate(go);
    }
}

TEST_F(HierarchyTest, LiftingARestingBoxPastTheTouchDistanceEndsTheContact) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* rb = BodyBox("rb", Vector3(0, 0.5f, 0), Vector3::one(), 1.0f, true);
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    Step(5);
    ASSERT_EQ(log->Count("CollisionEnter", "floor"), 1);
    // With gravity off and the velocity cleared, the lift below is the only thing that changes the
    // distance; otherwise the box could sink back during the step.
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3());
    // Measured from where the box really came to rest, which may be slightly off 0.5. Half a touch
    // distance to spare makes up for a small overlap at rest.
    rb->SetPosition(rb->position() + Vector3(0, 1.5f * PhysicsWorld::TOUCH_DISTANCE, 0));
    Step();
    EXPECT_EQ(log->Count("CollisionExit", "floor"), 1) << "Bullet may keep the old contact a little longer; we do not";
}

TEST_F(HierarchyTest, BoundsFollowTheTransform) {
    GameObject* go = Make("box");
    go->transform()->SetPosition(Vector3(1, 2, 3));
    go->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(Vector3(2, 1, 4));
    box->SetCenter(Vector3(0, 0, 1));  // local forward, world right
    // Asked for without any step, so the bounds must come from the current transform. The local
    // offset of 1 along z becomes 1 along world x, giving a centre x of 1 + 1 = 2, and the sizes 2
    // and 4 trade places.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center.z, 3.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 4.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
}

TEST_F(HierarchyTest, ASetCentreOfMassMakesAPushAtTheOriginTurnTheBody) {
    // The first pass, with the default centre, is the control: the same push must then cause no
    // spin.
    for (bool custom : {false, true}) {
        Rigidbody* rb = BodyBox("rb", Vector3(0, 0, 0), Vector3::one());
        if (custom) rb->SetCenterOfMass(Vector3(0, 0, 1));
        Step();
        EXPECT_NEAR(rb->worldCenterOfMass().z, custom ? 1.0f : 0.0f, 1e-5f);
        EXPECT_EQ(rb->position(), Vector3(0, 0, 0)) << "the object stays where it was";
        // With the centre of mass at z = 1, the lever from it to the origin is (0, 0, -1). Crossed
        // with the push (1, 0, 0) this gives (0, -1, 0), so the body turns negatively about y.
        rb->AddForceAtPosition(Vector3(1, 0, 0), Vector3(0, 0, 0), ForceMode::Impulse);
        Step();
        if (custom)
            EXPECT_LT(rb->angularVelocity().y, -0.1f);
        else
            EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-6f);
        if (custom) {
            rb->ResetCenterOfMass();
            Step();
            EXPECT_NEAR(rb->centerOfMass().z, 0.0f, 1e-6f);
        }
        Object::DestroyImmediate(rb->gameObject());
    }
}

// Acts on what it meets, from inside the callback.
class Grabber : public MonoBehaviour {
public:
    // DestroyOther takes effect within the callback, while DestroyOtherLater only marks the object
    // and leaves it to the end of the frame. The two Deactivate actions keep the object alive.
    enum class Action : int32_t { DeactivateOther, DestroyOther, DestroyOtherLater, DeactivateSelf };
    void OnTriggerEnter(Collider* other) override {
        // Counted before acting, so a call that switches off its own object is still seen.
        ++calls;
        switch (action) {
            case Action::DeactivateOther:
                other->gameObject()->SetActive(false);
                break;
            case Action::DestroyOther:
                Object::DestroyImmediate(other->gameObject());
                break;
            case Action::DestroyOtherLater:
                Object::Destroy(other->gameObject());
                break;
            case Action::DeactivateSelf:
                gameObject()->SetActive(false);
                break;
        }
    }
    Action action = Action::DeactivateOther;
    int calls = 0;
};

TEST_F(HierarchyTest, ChangesMadeInCallbacksWaitAndSkipTheRest) {
    const Grabber::Action actions[] = {Grabber::Action::DeactivateOther, Grabber::Action::DestroyOther,
                                       Grabber::Action::DestroyOtherLater, Grabber::Action::DeactivateSelf};
    for (Grabber::Action action : actions) {
        Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3::one());
        auto* grabber = car->gameObject()->AddComponent<Grabber>();
        // Set before the first step, since the callbacks read it during that step.
        grabber->action = action;
        // Three coins in a row, all overlapping the car at once.
        std::vector<Handle<GameObject>> coins;
        std::vector<ContactLog*> logs;
        for (int i = 0; i < 3; ++i) {
            // The coins stand at z = 0, 0.2 and 0.4. The last one spans 0.15 to 0.65 and so still
            // reaches into the car, which ends at 0.5.
            GameObject* coin =
                StaticBox("coin" + std::to_string(i), Vector3(0, 0, 0.2f * i), Vector3(0.5f, 0.5f, 0.5f));
            coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
            logs.push_back(coin->AddComponent<ContactLog>());
            coins.emplace_back(coin);
        }
        Step();
        // Once the car has deactivated itself in the first call, the two remaining enters for it
        // are dropped. In the other cases it stays active and meets all three coins.
        int expectedCalls = action == Grabber::Action::DeactivateSelf ? 1 : 3;
        EXPECT_EQ(grabber->calls, expectedCalls) << "action " << static_cast<int>(action);
        for (int i = 0; i < 3; ++i) {
            // In the DestroyOther case the coin is gone together with its log, so there is nothing
            // left to ask.
            if (!coins[i]) continue;
            // The car, lower in order, acted before the coin would have heard: the coin hears nothing.
            EXPECT_EQ(logs[i]->Count("TriggerEnter"), 0) << "action " << static_cast<int>(action) << " coin " << i;
        }
        runtime().Frame();  // deferred destruction
        Step(3);
        EXPECT_EQ(grabber->calls, expectedCalls) << "nothing more: removed ones are gone, no exits either";
        // Removes the car and whichever coins survived, then steps once so that the next action
        // starts in an empty world.
        Object::DestroyImmediate(car->gameObject());
        for (auto& c : coins)
            if (c) Object::DestroyImmediate(c.Get());
        Step();
    }
}

TEST_F(HierarchyTest, AReactivatedTriggerIsEnteredAgain) {
    GameObject* coin = StaticBox("coin", Vector3(0, 0, 0), Vector3::one());
    coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Rigidbody* car = BodyBox("car", Vector3(0, 0, 0), Vector3::one());
    auto* log = car->gameObject()->AddComponent<ContactLog>();
    Step();
    coin->SetActive(false);
    // These steps with the coin away let the world forget the old overlap, so its return counts as
    // a new enter.
    Step(2);
    coin->SetActive(true);
    Step();
    EXPECT_EQ(log->Count("TriggerEnter", "coin"), 2);
    EXPECT_EQ(log->Count("TriggerExit", "coin"), 0) << "leaving by deactivation is silent";
}

TEST_F(HierarchyTest, AWorldCreatedLaterTakesTheExistingScene) {
    PhysicsWorld* first = &world();
    (void)first;
    // A second runtime beside the fixture's. The object below is complete before a world exists
    // for it, so that world has to pick up what is already there.
    Runtime rt;
    GameObject* go = GameObject::Create("late");
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>()->SetUseGravity(true);
    PhysicsWorld late(rt);
    EXPECT_EQ(PhysicsWorld::Current(), &late);
    // Stepped directly, because the fixture's Step and world() belong to the first world.
    late.FixedStep(0.02f);
    EXPECT_EQ(late.SimulatedObjectCount(), 1);
    EXPECT_LT(go->GetComponent<Rigidbody>()->velocity().y, 0.0f);
}

TEST_F(HierarchyTest, InstantiateCopiesTheRegisteredFields) {
    // The values set below differ from one another, so that fields mixed up in the copy would
    // show.
    GameObject* prefab = MakeTemplate("prefab");
    auto* box = prefab->AddComponent<BoxCollider>();
    box->SetSize(Vector3(2, 3, 4));
    box->SetIsTrigger(true);
    auto* rb = prefab->AddComponent<Rigidbody>();
    rb->SetMass(1200.0f);
    rb->SetDrag(0.5f);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    GameObject* copy = runtime().Instantiate(*prefab);
    copy->SetActive(true);
    Step();
    auto* copyBox = copy->GetComponent<BoxCollider>();
    auto* copyRb = copy->GetComponent<Rigidbody>();
    EXPECT_EQ(copyBox->size(), Vector3(2, 3, 4));
    EXPECT_TRUE(copyBox->isTrigger());
    EXPECT_EQ(copyRb->mass(), 1200.0f);
    EXPECT_EQ(copyRb->drag(), 0.5f);
    EXPECT_EQ(copyRb->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(copyRb->interpolation(), RigidbodyInterpolation::Interpolate);
    // The trigger counts separately from the body on the same object, unlike the solid boxes
    // above, which merge into their body.
    EXPECT_EQ(world().SimulatedObjectCount(), 2)
        << "the copy (a body and its trigger) simulates, the template does not";

    const TypeInfo* info = TypeRegistry::Find("BoxCollider");
    // An ASSERT and not an EXPECT, because the next lines dereference the pointer and would crash
    // on null.
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->FindField("size"), nullptr);
    EXPECT_NE(info->FindField("isTrigger"), nullptr);
    EXPECT_NE(info->FindField("enabled"), nullptr);
    ASSERT_NE(TypeRegistry::Find("MeshCollider"), nullptr);
    EXPECT_NE(TypeRegistry::Find("MeshCollider")->FindField("sharedMesh"), nullptr);
    ASSERT_NE(TypeRegistry::Find("Rigidbody"), nullptr);
    EXPECT_NE(TypeRegistry::Find("Rigidbody")->FindField("collisionDetectionMode"), nullptr);
}

}  // namespace
