/*
 * Checks how a reader learns that a transform moved: it keeps a stamp from the global change clock
 * and later asks the transform whether it changed since. A change must show on the transform
 * itself and on those below it, but not on its parent or siblings, and asking must not use the
 * answer up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

// grandparent / parent / child, and a sibling of the parent.
class TransformChangeTest : public testsupport::HeadlessTest {
public:
    TransformChangeTest() {
        grandparent = Make("grandparent")->transform();
        parent = Make("parent", grandparent->gameObject())->transform();
        child = Make("child", parent->gameObject())->transform();
        uncle = Make("uncle", grandparent->gameObject())->transform();
        // Read last, so that building the tree does not count as a change.
        seen = Transform::ChangeClock();
    }
    Transform* grandparent = nullptr;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* uncle = nullptr;
    uint64_t seen = 0;
};

struct ChangeCase {
    const char* name;
    // Handed the whole fixture, so a row can move any of the four transforms; that is why the
    // fixture's members are public.
    std::function<void(TransformChangeTest&)> change;
    bool childChanged;
    bool parentChanged;
};

TEST_F(TransformChangeTest, AChangeShowsOnTheTransformAndEverythingBelowIt) {
    const ChangeCase cases[] = {
        {"own position", [](TransformChangeTest& t) { t.child->SetLocalPosition(Vector3(1, 0, 0)); }, true, false},
        {"own rotation", [](TransformChangeTest& t) { t.child->SetRotation(Quaternion::Euler(0, 30, 0)); }, true,
         false},
        {"own scale", [](TransformChangeTest& t) { t.child->SetLocalScale(Vector3(2, 2, 2)); }, true, false},
        {"the parent's position", [](TransformChangeTest& t) { t.parent->SetPosition(Vector3(0, 0, 5)); }, true, true},
        {"the grandparent's, twice", [](TransformChangeTest& t) {
             // Two moves with no read between them: the second meets descendants already out of
             // date and must still leave them marked.
             t.grandparent->Translate(Vector3(1, 0, 0));
             t.grandparent->Translate(Vector3(1, 0, 0));
         }, true, true},
        {"moved to another parent", [](TransformChangeTest& t) { t.child->SetParent(t.uncle); }, true, false},
        {"an uncle's move", [](TransformChangeTest& t) { t.uncle->SetPosition(Vector3(3, 0, 0)); }, false, false},
        {"only read", [](TransformChangeTest& t) {
             (void)t.child->position();
             (void)t.child->localToWorldMatrix();
             (void)t.parent->lossyScale();
         }, false, false},
        {"a new sibling index", [](TransformChangeTest& t) { t.uncle->SetSiblingIndex(0); }, false, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stamp for each row leaves behind the changes of earlier rows and the reparenting
        // at the end of the loop.
        seen = Transform::ChangeClock();
        c.change(*this);
        EXPECT_EQ(child->ChangedSince(seen), c.childChanged);
        EXPECT_EQ(parent->ChangedSince(seen), c.parentChanged);
        // A reader that looks again now sees nothing new until the next change.
        const uint64_t again = Transform::ChangeClock();
        EXPECT_FALSE(child->ChangedSince(again));
        // Undoes the row that moved the child under the uncle; otherwise later rows would test
        // another tree. Positions are not put back, as only the stamps are compared.
        child->SetParent(parent);
    }
}

TEST_F(TransformChangeTest, EachReaderKeepsItsOwnStamp) {
    const uint64_t early = Transform::ChangeClock();
    child->SetLocalPosition(Vector3(0, 1, 0));
    const uint64_t late = Transform::ChangeClock();
    EXPECT_TRUE(child->ChangedSince(early));
    EXPECT_FALSE(child->ChangedSince(late)) << "one reader catching up does not hide it from another";
    // Asked a second time, after a reader with a later stamp got a no: the answer depends only on
    // the stamp passed in.
    EXPECT_TRUE(child->ChangedSince(early));
    // Nothing has moved it yet; being created after the stamp is enough.
    EXPECT_TRUE(Make("new")->transform()->ChangedSince(late)) << "a new transform is news to everyone";
}

}  // namespace
