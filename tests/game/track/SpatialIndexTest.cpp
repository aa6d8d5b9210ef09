/*
 * Builds a quad tree over a 1000 by 1000 world and checks where objects land in it, how category
 * and mask counts follow their changes, and what box, category and mask queries return. The
 * fixture sets the world box but leaves the tree unbuilt, so a test calls Initialize on the
 * manager first unless it checks the state before that or builds cells by hand. Place then adds an
 * object, initializes it and gives it a box, which settles its cell. Init messages are recorded in
 * a journal shared by the whole process. The last two tests leave the tree aside and check dates
 * kept as tick strings in PlayerPrefs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/BoundsG.h"
#include "game/foundation/GameMessages.h"
#include "game/foundation/MathC.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelManager.h"
#include "game/track/LevelObject.h"
#include "game/track/MovingLevelObject.h"
#include "game/track/StoredDate.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessFixture.h"

namespace spatialtest {

using namespace engine;
using game::BoundsG;
using game::LevelCell;
using game::LevelManager;
using game::LevelObject;
using game::MathC;
using game::MovingLevelObject;
using game::StoredDate;
using game::Vector3G;

// The list is a function-local static, so entries would carry over from one test to the next if
// SetUp did not clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Notes the level messages its object receives.
class InitRecorder : public MonoBehaviour {
public:
    void OnInit() { Journal().push_back(name() + ":init"); }
    void OnPostInit() { Journal().push_back(name() + ":post"); }
};

// Binds the two messages to the recorder's methods, so the journal gets one entry per object and
// message in the order of delivery.
TR_REGISTER_TYPE(InitRecorder, MonoBehaviour) {
    t.Handler<&InitRecorder::OnInit>(game::msg::OnInit);
    t.Handler<&InitRecorder::OnPostInit>(game::msg::OnPostInit);
}

// Stores the corners as given and does not order them, so the smaller value of each axis must come
// first.
BoundsG Box(Vector3G min, Vector3G max) {
    BoundsG b;
    b.min = min;
    b.max = max;
    return b;
}

// Counts the cell itself plus its whole subtree, so a leaf gives 1. The cell must not be null.
int CountCells(const LevelCell* cell) {
    int n = 1;
    for (const auto& child : cell->Children()) n += CountCells(child.get());
    return n;
}

// Counts the steps up to the root through the parent links: the root gives 0 and a leaf of the
// five-level tree gives 4.
int Depth(const LevelCell* cell) {
    int d = 0;
    for (const LevelCell* c = cell->Parent(); c; c = c->Parent()) ++d;
    return d;
}

class SpatialIndexTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        Journal().clear();
        level = Make("level");
        manager = level->AddComponent<LevelManager>();
        // The box has to be set before Initialize, because the root cell takes exactly these
        // corners.
        manager->worldBoundsMin = Vector3(-500.0f, -5.0f, -500.0f);
        manager->worldBoundsMax = Vector3(500.0f, 5.0f, 500.0f);
    }
    // A level object whose box is set after the tree is built.
    LevelObject* Place(const std::string& name, const BoundsG& box, const std::string& category = "", int mask = 0) {
        LevelObject* obj = Make(name, level)->AddComponent<LevelObject>();
        // Category and mask are written as plain fields while the object is still detached. Once
        // it sits in a cell, changes go through the setters, which also correct the counts.
        obj->category = category;
        obj->layersMask = mask;
        obj->Initialize();
        // Replaces the box that Initialize worked out and moves the object to the cell that fits
        // the new one.
        obj->SetBounds(box);
        return obj;
    }
    // Orders by address, which is enough to compare two lists as sets. Duplicates are kept, so an
    // object returned twice still fails the comparison.
    static std::vector<LevelObject*> Sorted(std::vector<LevelObject*> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    GameObject* level = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(SpatialIndexTest, TreeHasFiveLevelsOfCellsMadeUpFront) {
    manager->Initialize();
    const LevelCell* root = manager->RootCell();
    ASSERT_NE(root, nullptr);
    // Every cell above the leaves has four children: 1 + 4 + 16 + 64 + 256 = 341.
    EXPECT_EQ(CountCells(root), 341);
    EXPECT_EQ(root->Bounds(), Box({-500, -5, -500}, {500, 5, 500}));
    EXPECT_EQ(manager->WorldBounds(), root->Bounds());
    EXPECT_EQ(manager->Root(), level->transform());

    std::vector<BoundsG> firstLevel;
    for (const auto& child : root->Children()) firstLevel.push_back(child->Bounds());
    // The children go round the centre: low x and low z, high x and low z, high x and high z, then
    // low x and high z. Y is not split. Other tests pick a quadrant by this index.
    EXPECT_EQ(firstLevel, (std::vector<BoundsG>{Box({-500, -5, -500}, {0, 5, 0}), Box({0, -5, -500}, {500, 5, 0}),
                                                Box({0, -5, 0}, {500, 5, 500}), Box({-500, -5, 0}, {0, 5, 500})}));
    const LevelCell* leaf = root;
    while (!leaf->Children().empty()) leaf = leaf->Children().front().get();
    EXPECT_EQ(Depth(leaf), 4);
    // Four halvings bring 1000 down to 62.5 in x and z, while y keeps its full 10. Following the
    // first child each time ends in the low corner.
    EXPECT_EQ(leaf->Bounds().size(), Vector3G(62.5f, 10.0f, 62.5f));
    EXPECT_EQ(leaf->Bounds().min, Vector3G(-500.0f, -5.0f, -500.0f));
}

TEST_F(SpatialIndexTest, BuildingWithoutYUpSplitsXAndY) {
    // With the flag off the split runs along x and y, and z stays 0 to 2. The depth counts the
    // root, so 2 means one layer of children.
    auto root = manager->BuildQuadTree(Box({0, 0, 0}, {8, 4, 2}), 2, false);
    ASSERT_EQ(root->Children().size(), 4u);
    std::vector<BoundsG> cells;
    for (const auto& child : root->Children()) cells.push_back(child->Bounds());
    EXPECT_EQ(cells, (std::vector<BoundsG>{Box({0, 0, 0}, {4, 2, 2}), Box({4, 0, 0}, {8, 2, 2}),
                                           Box({4, 2, 0}, {8, 4, 2}), Box({0, 2, 0}, {4, 4, 2})}));
    EXPECT_EQ(root->Children()[2]->Parent(), root.get());
    // A depth of 1 is the root alone, and zero or a negative depth gives the same single cell.
    for (int depth : {1, 0, -3}) {
        auto single = manager->BuildQuadTree(Box({0, 0, 0}, {8, 4, 2}), depth, true);
        EXPECT_TRUE(single->Children().empty()) << depth;
    }
}

TEST_F(SpatialIndexTest, SettingACellsParentMovesItBetweenChildLists) {
    auto first = LevelCell::Create(Box({0, 0, 0}, {1, 1, 1}));
    auto second = LevelCell::Create(Box({0, 0, 0}, {1, 1, 1}));
    auto cell = LevelCell::Create(Box({0, 0, 0}, {1, 1, 1}));
    cell->SetParent(first.get());
    EXPECT_EQ(cell->Parent(), first.get());
    ASSERT_EQ(first->Children().size(), 1u);
    // The move has to take the cell out of the old parent's list too, or it would hang in two
    // subtrees at once.
    cell->SetParent(second.get());
    EXPECT_TRUE(first->Children().empty());
    ASSERT_EQ(second->Children().size(), 1u);
    EXPECT_EQ(second->Children()[0], cell);
    cell->SetParent(nullptr);
    EXPECT_TRUE(second->Children().empty());
    EXPECT_EQ(cell->Parent(), nullptr);
}

TEST_F(SpatialIndexTest, ObjectsAttachToTheDeepestCellThatContainsThem) {
    manager->Initialize();
    struct Case {
        const char* what;
        BoundsG box;
        int depth;
    };
    // Leaves are 62.5 wide, so 10 to 20 fits the one from 0 to 62.5. A box across x = 0 fits no
    // child of the root and stays there, as do boxes outside the world. Cells at depth 3 are 125
    // wide, so 120 to 130 crosses the line at 125 and stops in the 250 wide cell at depth 2.
    // Touching a cell's low face counts as outside, touching its high face as inside.
    const Case cases[] = {
        {"inside one leaf", Box({10, 0, 10}, {20, 1, 20}), 4},
        {"straddles the root's centre lines", Box({-1, 0, 100}, {1, 1, 110}), 0},
        {"larger than the world", Box({-600, -6, -600}, {600, 6, 600}), 0},
        {"outside the world", Box({700, 0, 700}, {710, 1, 710}), 0},
        {"on the world's min face (containment is strict there)", Box({-500, 0, -400}, {-490, 1, -390}), 0},
        {"on a leaf's max face", Box({50, 0, 50}, {62.5f, 1, 62.5f}), 4},
        {"inside a level-2 cell, across a level-3 line", Box({120, 0, 10}, {130, 1, 20}), 2},
    };
    for (const Case& test : cases) {
        // Objects of earlier rows stay in the tree, so each row looks only at its own object's
        // cell.
        LevelObject* obj = Place(test.what, test.box);
        ASSERT_NE(obj->Cell(), nullptr) << test.what;
        EXPECT_EQ(Depth(obj->Cell()), test.depth) << test.what;
        const auto& held = obj->Cell()->Objects();
        EXPECT_NE(std::find(held.begin(), held.end(), obj), held.end()) << test.what;
    }
}

TEST_F(SpatialIndexTest, CountsFollowAttachMovesAndChanges) {
    manager->Initialize();
    LevelCell* root = manager->RootCell();
    LevelObject* obj = Place("obj", Box({10, 0, 10}, {20, 1, 20}), "cars", 0b101);
    LevelCell* leaf = obj->Cell();
    EXPECT_EQ(root->GetNumObjectsOfCategory("cars"), 1);
    EXPECT_EQ(leaf->GetNumObjectsOfCategory("cars"), 1);
    // One shared bit is enough to count: 0b101 meets 0b001 and 0b100 but not 0b010.
    EXPECT_EQ(root->GetNumObjectsWithMask(0b001), 1);
    EXPECT_EQ(root->GetNumObjectsWithMask(0b100), 1);
    EXPECT_EQ(root->GetNumObjectsWithMask(0b010), 0);
    // Child 1 covers high x and low z, while the object lies at positive x and z. Counts rise only
    // on the path from the object's cell up to the root.
    EXPECT_EQ(root->Children()[1]->GetNumObjectsOfCategory("cars"), 0);

    // The setters must take the old value out of every cell on the path and add the new one,
    // without moving the object.
    obj->SetCategory("coins");
    obj->SetLayersMask(0b010);
    EXPECT_EQ(obj->Cell(), leaf) << "changes keep the cell";
    EXPECT_EQ(root->GetNumObjectsOfCategory("cars"), 0);
    EXPECT_EQ(leaf->GetNumObjectsOfCategory("coins"), 1);
    EXPECT_EQ(root->GetNumObjectsWithMask(0b101), 0);
    EXPECT_EQ(leaf->Parent()->GetNumObjectsWithMask(0b010), 1);

    // 300 to 310 lies in the leaf from 250 to 312.5. The old leaf loses the object, while the
    // root, which is on both paths, still counts it once.
    obj->SetBounds(Box({300, 0, 300}, {310, 1, 310}));
    EXPECT_NE(obj->Cell(), leaf);
    EXPECT_EQ(leaf->GetNumObjectsOfCategory("coins"), 0);
    EXPECT_TRUE(leaf->Objects().empty());
    EXPECT_EQ(root->GetNumObjectsOfCategory("coins"), 1);

    // An empty category and a zero mask are not counted.
    Place("plain", Box({10, 0, 10}, {20, 1, 20}));
    EXPECT_EQ(root->GetNumObjectsOfCategory(""), 0);
    // Mask -1 has every bit set, so it counts each object whose mask is not zero. Here that is obj
    // but not plain.
    EXPECT_EQ(root->GetNumObjectsWithMask(-1), 1);

    // Destroying the object must take it off its cell's list and out of the counts. The plain
    // object stays but adds to neither count, so both fall to 0.
    Object::DestroyImmediate(obj->gameObject());
    EXPECT_EQ(root->GetNumObjectsOfCategory("coins"), 0);
    EXPECT_EQ(root->GetNumObjectsWithMask(-1), 0);
    EXPECT_TRUE(manager->Query("coins").empty());
}

TEST_F(SpatialIndexTest, QueriesFilterByBoxCategoryAndMask) {
    manager->Initialize();
    LevelObject* car = Place("car", Box({10, 0, 10}, {12, 1, 14}), "cars", 0b01);
    LevelObject* coin = Place("coin", Box({11, 0, 11}, {11.5f, 1, 11.5f}), "coins", 0b10);
    LevelObject* far = Place("far", Box({400, 0, 400}, {402, 1, 402}), "cars", 0b11);
    LevelObject* wide = Place("wide", Box({-100, 0, 100}, {100, 1, 110}), "walls", 0b100);
    const BoundsG nearBox = Box({0, -1, 0}, {50, 2, 50});

    // The near box ends at 50 in x and z, while wide begins at z = 100 and far at 400. The order
    // of the result is not part of the check.
    EXPECT_EQ(Sorted(manager->Query(nearBox)), Sorted({car, coin}));
    EXPECT_EQ(manager->Query(nearBox, "cars"), (std::vector<LevelObject*>{car}));
    EXPECT_EQ(manager->Query(nearBox, 0b10), (std::vector<LevelObject*>{coin}));
    // Both filters must pass: the car lacks the bit, and the coin has it but is in another
    // category.
    EXPECT_EQ(manager->Query(nearBox, "cars", 0b10), (std::vector<LevelObject*>{}));
    EXPECT_EQ(Sorted(manager->Query("cars")), Sorted({car, far}));
    EXPECT_EQ(Sorted(manager->Query(0b01)), Sorted({car, far}));
    EXPECT_EQ(manager->Query(0b100), (std::vector<LevelObject*>{wide}));
    EXPECT_TRUE(manager->Query(nearBox, "trees").empty());
    // Mask 0 shares no bit with anything, so it matches nothing. It is -1 that switches the mask
    // test off.
    EXPECT_TRUE(manager->Query(0).empty());
    EXPECT_EQ(manager->Query(Box({11.2f, 0.5f, 11.2f}, {11.2f, 0.5f, 11.2f})).size(), 2u) << "a point in both";
    // The query's low corner is exactly the car's high corner (12, 1, 14), and the coin already
    // ends at 11.5.
    EXPECT_EQ(manager->Query(Box({12, 1, 14}, {13, 2, 15})), (std::vector<LevelObject*>{car})) << "touching counts";
    // Tree order: the root's own objects come before the deeper ones.
    EXPECT_EQ(manager->Query(Box({-500, -5, -500}, {500, 5, 500}), 0b101).front(), wide);
}

TEST_F(SpatialIndexTest, AQueryBoxEqualToACellStillTestsItsObjects) {
    manager->Initialize();
    // Attached to the root, since the root does not contain it.
    LevelObject* outside = Place("outside", Box({600, 0, 600}, {610, 1, 610}), "x", 1);
    const BoundsG world = manager->RootCell()->Bounds();
    // Equal boxes count as overlapping, not as one inside the other, so the shortcut that skips
    // the object tests does not apply.
    EXPECT_EQ(MathC::GetClipStatus(world, world), MathC::ClipStatus::Overlapping);
    EXPECT_TRUE(manager->Query(world).empty()) << "the root is not inside the query, so each object is tested";
    // A query by category alone also leaves out an object that lies beyond the world box, although
    // the root holds it.
    EXPECT_TRUE(manager->Query("x").empty());
    // A query box that contains the whole root passes every object of the tree untested.
    EXPECT_EQ(manager->Query(Box({-501, -6, -501}, {501, 6, 501})), (std::vector<LevelObject*>{outside}));
}

TEST_F(SpatialIndexTest, EveryQueryIsEmptyBeforeTheTreeExists) {
    LevelObject* obj = Make("obj", level)->AddComponent<LevelObject>();
    obj->category = "cars";
    obj->Initialize();
    // With no tree there is no cell to attach to, so Initialize leaves the object detached.
    EXPECT_EQ(obj->Cell(), nullptr);
    EXPECT_EQ(manager->RootCell(), nullptr);
    const BoundsG everything = Box({-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f});
    EXPECT_TRUE(manager->Query("cars").empty());
    EXPECT_TRUE(manager->Query(-1).empty());
    EXPECT_TRUE(manager->Query(everything).empty());
    EXPECT_TRUE(manager->Query(everything, "cars", -1).empty());
    // The list starts with an entry to show that a query clears it even without a tree, so a
    // reused list keeps no stale results.
    std::vector<LevelObject*> out{obj};
    manager->Query(everything, "cars", -1, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(SpatialIndexTest, InitializeAttachesInactiveObjectsTooAndSendsInitThenPostInit) {
    GameObject* first = Make("first", level);
    LevelObject* firstObject = first->AddComponent<LevelObject>();
    firstObject->category = "a";
    first->AddComponent<InitRecorder>();
    GameObject* hidden = Make("hidden", level);
    hidden->SetActive(false);
    LevelObject* hiddenObject = hidden->AddComponent<LevelObject>();
    GameObject* second = Make("second", first);
    second->transform()->SetPosition(Vector3(100.0f, 0.0f, 100.0f));
    LevelObject* secondObject = second->AddComponent<LevelObject>();
    second->AddComponent<InitRecorder>();
    LevelObject* stray = Make("stray")->AddComponent<LevelObject>();

    manager->Initialize();
    // Every init comes before the first post, so a post handler can count on the recorders before
    // it having had their init. The hidden object has no recorder and leaves no entry.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first:init", "second:init", "first:post", "second:post"}));
    EXPECT_NE(hiddenObject->Cell(), nullptr);
    EXPECT_EQ(stray->Cell(), nullptr) << "outside the level";
    // Without a renderer or a collider the box shrinks to a point at the object's position, which
    // still fits a leaf.
    EXPECT_EQ(secondObject->Bounds(), BoundsG(Vector3G(100.0f, 0.0f, 100.0f), Vector3G::zero()));
    EXPECT_EQ(Depth(secondObject->Cell()), 4);
    EXPECT_FALSE(log().ContainsSubstring(LogLevel::Error, "no receiver"));

    // A second initialization rebuilds the tree and attaches everything again, once.
    manager->Initialize();
    // The count is 1 and not 2, so the new tree starts from empty counts.
    EXPECT_EQ(manager->RootCell()->GetNumObjectsOfCategory("a"), 1);
    EXPECT_EQ(manager->Query("a"), (std::vector<LevelObject*>{firstObject}));
    // The change must reach the new tree, which shows that the object no longer points at a cell
    // of the old one.
    secondObject->SetCategory("late");
    EXPECT_EQ(manager->Query("late"), (std::vector<LevelObject*>{secondObject}));
}

TEST_F(SpatialIndexTest, BoundsComeFromTheRendererElseTheCollider) {
    Mesh mesh;
    mesh.vertices = {Vector3(-1.0f, 0.0f, -2.0f), Vector3(1.0f, 3.0f, 2.0f)};
    mesh.RecalculateBounds();
    GameObject* drawn = Make("drawn", level);
    drawn->transform()->SetPosition(Vector3(50.0f, 0.0f, 50.0f));
    drawn->AddComponent<MeshFilter>()->SetSharedMesh(&mesh);
    drawn->AddComponent<MeshRenderer>();
    // A collider of size 10 would give 45 to 55 in x, so the expected 49 to 51 can only come from
    // the renderer.
    drawn->AddComponent<BoxCollider>()->SetSize(Vector3(10.0f, 10.0f, 10.0f));
    LevelObject* drawnObject = drawn->AddComponent<LevelObject>();

    GameObject* solid = Make("solid", level);
    solid->transform()->SetPosition(Vector3(-50.0f, 0.0f, 50.0f));
    solid->AddComponent<BoxCollider>()->SetSize(Vector3(4.0f, 2.0f, 6.0f));
    LevelObject* solidObject = solid->AddComponent<LevelObject>();

    manager->Initialize();
    EXPECT_EQ(drawnObject->Bounds(), Box({49, 0, 48}, {51, 3, 52}));
    // Half of the size 4, 2, 6 on either side of (-50, 0, 50).
    EXPECT_EQ(solidObject->Bounds(), Box({-52, -1, 47}, {-48, 1, 53}));
    EXPECT_EQ(drawnObject->LocalToWorld().position(), Vector3G(50.0f, 0.0f, 50.0f));
    EXPECT_EQ(drawnObject->WorldToLocal().MultiplyPoint3x4(Vector3G(50.0f, 0.0f, 50.0f)), Vector3G::zero());
    EXPECT_EQ(drawnObject->Transform(), drawn->transform());
    EXPECT_FALSE(drawnObject->IsMovable());
}

TEST_F(SpatialIndexTest, MovingObjectsFollowTheirTransformEveryFrame) {
    manager->Initialize();
    GameObject* car = Make("car", level);
    car->transform()->SetPosition(Vector3(10.0f, 0.0f, 10.0f));
    auto* moving = car->AddComponent<MovingLevelObject>();
    moving->category = "cars";
    EXPECT_TRUE(moving->IsMovable());
    EXPECT_EQ(moving->Cell(), nullptr);

    Frames(1);  // not attached yet: joins the tree on its own
    ASSERT_NE(moving->Cell(), nullptr);
    LevelCell* before = moving->Cell();
    EXPECT_EQ(Depth(before), 4);

    car->transform()->SetPosition(Vector3(-300.0f, 0.0f, 300.0f));
    Frames(1);
    EXPECT_NE(moving->Cell(), before);
    EXPECT_TRUE(moving->Cell()->Bounds().Contains(moving->Bounds()));
    EXPECT_EQ(before->GetNumObjectsOfCategory("cars"), 0);
    EXPECT_EQ(manager->Query(Box({-310, -1, 290}, {-290, 1, 310}), "cars"), (std::vector<LevelObject*>{moving}));
    // The frame update saves the old matrix before it reads the transform, so the pair describes
    // the last move.
    EXPECT_EQ(moving->PrevLocalToWorld().position(), Vector3G(10.0f, 0.0f, 10.0f)) << "last frame's";
    EXPECT_EQ(moving->LocalToWorld().position(), Vector3G(-300.0f, 0.0f, 300.0f));

    // Initializing sets the previous matrices to the current ones, so a jump made before it does
    // not look like movement.
    moving->Initialize();
    EXPECT_EQ(moving->PrevLocalToWorld(), moving->LocalToWorld());
    EXPECT_EQ(moving->PrevWorldToLocal(), moving->WorldToLocal());
    EXPECT_EQ(manager->RootCell()->GetNumObjectsOfCategory("cars"), 1) << "initializing again does not count twice";
}

TEST_F(SpatialIndexTest, ObjectsOutliveTheirTreeSafely) {
    manager->Initialize();
    LevelObject* obj = Place("obj", Box({10, 0, 10}, {20, 1, 20}), "cars", 1);
    // The objects outlive the cells, so the manager's end has to clear each object's cell. The
    // changes and the destruction below would otherwise reach into a tree that is gone.
    Object::DestroyImmediate(manager);
    EXPECT_EQ(obj->Cell(), nullptr);
    obj->SetBounds(Box({30, 0, 30}, {40, 1, 40}));
    obj->SetCategory("coins");
    EXPECT_EQ(obj->Cell(), nullptr);
    Object::DestroyImmediate(obj->gameObject());
}

TEST_F(SpatialIndexTest, QueriesAgreeWithABruteForceScan) {
    manager->Initialize();
    // The fixed seed gives the same boxes and queries on each run, so a failing query number can
    // be found again.
    RandomStream rng(2024);
    const char* categories[] = {"", "cars", "coins", "tokens"};
    std::vector<LevelObject*> all;
    for (int i = 0; i < 600; ++i) {
        Vector3G centre(rng.Range(-495.0f, 495.0f), rng.Range(-2.0f, 2.0f), rng.Range(-495.0f, 495.0f));
        // Mostly small boxes, some spanning several cells.
        float extent = rng.value() < 0.9f ? rng.Range(0.0f, 8.0f) : rng.Range(8.0f, 150.0f);
        Vector3G half(extent, rng.Range(0.0f, 2.0f), rng.Range(0.0f, extent + 1.0f));
        all.push_back(Place("o" + std::to_string(i), Box(centre - half, centre + half), categories[rng.Range(0, 4)],
                            rng.Range(0, 16)));
    }
    int nonEmpty = 0;
    std::vector<LevelObject*> result;
    for (int q = 0; q < 300; ++q) {
        Vector3G centre(rng.Range(-520.0f, 520.0f), rng.Range(-3.0f, 3.0f), rng.Range(-520.0f, 520.0f));
        // Half sizes stop at 120, so a query never contains the root. That matters because a
        // contained cell passes its objects untested, and the root may hold boxes that stick out
        // of the world.
        Vector3G half(rng.Range(0.0f, 120.0f), rng.Range(0.0f, 4.0f), rng.Range(0.0f, 120.0f));
        const BoundsG box = Box(centre - half, centre + half);
        const char* category = categories[rng.Range(0, 4)];
        // About four in ten queries drop the mask filter with -1. The others draw 0 to 15, where 0
        // must match nothing.
        const int mask = rng.value() < 0.4f ? -1 : rng.Range(0, 16);
        manager->Query(box, category, mask, result);

        std::vector<LevelObject*> expected;
        for (LevelObject* obj : all) {
            if (mask != -1 && (obj->LayersMask() & mask) == 0) continue;
            // An empty category in the query means no category filter, so it also finds objects
            // that have a category.
            if (*category && obj->Category() != category) continue;
            if (!box.Intersect(obj->Bounds())) continue;
            expected.push_back(obj);
        }
        if (!expected.empty()) ++nonEmpty;
        EXPECT_EQ(Sorted(result), Sorted(expected))
            << "query " << q << " " << box.ToString() << " '" << category << "' " << mask;
    }
    EXPECT_GT(nonEmpty, 100) << "the queries must find something to compare";
}

TEST_F(SpatialIndexTest, RepeatedQueriesAllocateNothing) {
    manager->Initialize();
    for (int i = 0; i < 50; ++i)
        Place("o" + std::to_string(i), Box({i * 10.0f - 250, 0, 5}, {i * 10.0f - 245, 1, 8}), "cars", 1);
    std::vector<LevelObject*> out;
    const BoundsG box = Box({-300, -1, 0}, {300, 2, 10});
    // This first query grows the list to 50 entries before counting starts. The queries below
    // match the same 50 objects and so fit into that storage.
    manager->Query(box, "cars", -1, out);
    ASSERT_EQ(out.size(), 50u);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 20; ++i) {
        manager->Query(box, "cars", 1, out);
        manager->Query("cars", out);
        manager->Query(1, out);
    }
    EXPECT_EQ(scope.Count(), 0u);
}

// --- Stored dates --------------------------------------------------------------------------------

TEST(StoredDateTest, DatesRoundTripAsTickCounts) {
    const DateTime date = DateTime::FromEpochSeconds(1'700'000'000, 250);
    StoredDate::SetUtcDate("test_stored_date", date);
    // A tick is 100 ns, counted from the first day of year 1: (62,135,596,800 + 1,700,000,000)
    // seconds times 10,000,000, plus 250 ms times 10,000.
    EXPECT_EQ(PlayerPrefs::GetString("test_stored_date"), "638355968002500000");
    const DateTime back = StoredDate::GetUtcDate("test_stored_date");
    EXPECT_EQ(back.epochSeconds, date.epochSeconds);
    EXPECT_EQ(back.millisecond, 250);
    EXPECT_EQ(StoredDate::Ticks(DateTime::FromEpochSeconds(0)), 621'355'968'000'000'000);
    // PlayerPrefs is shared by the tests, so the key is removed again.
    PlayerPrefs::DeleteKey("test_stored_date");
}

TEST(StoredDateTest, MissingOrBadValuesGiveTheFirstDay) {
    // The text must be digits from end to end, so a sign, a leading space or trailing letters
    // spoil it. The run of nines does not fit into 64 bits, and the last value is one tick past
    // the end of year 9999.
    const char* values[] = {"", "abc", "12abc", " 12", "-5", "99999999999999999999", "3155378976000000000"};
    for (const char* value : values) {
        PlayerPrefs::SetString("test_stored_date", value);
        const DateTime date = StoredDate::GetUtcDate("test_stored_date");
        EXPECT_EQ(date.year, 1) << "'" << value << "'";
        EXPECT_EQ(date.month, 1);
        EXPECT_EQ(date.day, 1);
        EXPECT_EQ(date.hour, 0);
        EXPECT_EQ(StoredDate::Ticks(date), 0) << "'" << value << "'";
    }
    PlayerPrefs::DeleteKey("test_stored_date");
    // A missing key gives the same first day as a bad value, so callers cannot tell the two apart
    // from the date.
    EXPECT_EQ(StoredDate::GetUtcDate("test_stored_date").year, 1);
    EXPECT_EQ(StoredDate::GetString("test_stored_date", "fallback"), "fallback");
    PlayerPrefs::SetString("test_stored_date", "kept");
    EXPECT_EQ(StoredDate::GetString("test_stored_date", "fallback"), "kept");
    PlayerPrefs::DeleteKey("test_stored_date");
}

}  // namespace spatialtest
